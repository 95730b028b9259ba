// The one command-line reader every program uses: what it accepts, what it refuses, and that a
// refusal is one line on standard error with status 2 and nothing taken.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/arguments.hpp"

namespace {

// A program with one of each kind: a flag, an option with a short alias, an option with fixed
// choices and two operands.
struct sample_program {
  // The values here and in the four optionals below are what a test sees when the command line
  // does not mention them. An empty optional means "not given", which differs from any text that
  // was given.
  bool review = false;
  std::optional<std::string> record;
  std::optional<std::string> sound;
  std::optional<std::string> first;
  std::optional<std::string> second;
  // The name opens every error line, and the synopsis is printed as written here, both in the help
  // and after a refusal. It has to be kept in step by hand with the operands declared in the
  // constructor.
  cli::arguments args{"prog", "[OPTION]... [FIRST [SECOND]]", "Does things."};
  std::ostringstream out;
  std::ostringstream err;
  // Empty after parse means that the program may go on; a number is the status to exit with, 0
  // after help or version and 2 after a refusal.
  std::optional<int> status;

  // The declarations tie args to this object's own members, which parse fills later. A copy would
  // therefore still write to the members of the original, so use each object where it was made.
  sample_program() {
    // The order of the operand calls decides which argument goes where: the first goes to FIRST,
    // the next to SECOND. A short name of 0 means that the option has none, and the list after a
    // target holds the only values it accepts.
    args.flag("review", 'r', "replay a run", review)
        .option("record", 'o', "FILE", "write the run to FILE", record)
        .option("sound", 0, "MODE", "how tones sound", sound, {"speaker", "bell", "off"})
        .operand("FIRST", first)
        .operand("SECOND", second);
  }
  // The streams and targets keep what an earlier call left in them, so the tests make a new
  // sample_program for each command line.
  void parse(const std::vector<std::string>& a) { status = args.parse(a, out, err); }
};

TEST(cli_arguments, accepted_command_lines_fill_their_targets) {
  struct accepted {
    std::vector<std::string> args;
    bool review;
    // Four members of one type in a row: the compiler will not notice if a case below swaps two of
    // them, so keep to this order.
    std::optional<std::string> record, sound, first, second;
  };
  // Only the first "=" separates name and value, so "--record==x" gives "=x". A lone "-" is a
  // value or an operand, not an option. The first "--" ends the options and is dropped; a second
  // one is an ordinary operand, so "--", "-x", "--" gives FIRST "-x" and SECOND "--".
  const std::vector<accepted> cases = {
      {{}, false, {}, {}, {}, {}},
      {{"--review"}, true, {}, {}, {}, {}},
      {{"-r", "--review"}, true, {}, {}, {}, {}},  // a flag twice is harmless
      {{"--record=a.rec"}, false, "a.rec", {}, {}, {}},
      {{"--record", "a.rec"}, false, "a.rec", {}, {}, {}},
      {{"-o", "a.rec"}, false, "a.rec", {}, {}, {}},
      {{"-oa.rec"}, false, "a.rec", {}, {}, {}},
      {{"--record=-"}, false, "-", {}, {}, {}},
      {{"--record", "-"}, false, "-", {}, {}, {}},
      {{"--record==x"}, false, "=x", {}, {}, {}},
      {{"--sound=bell"}, false, {}, "bell", {}, {}},
      {{"one"}, false, {}, {}, "one", {}},
      {{"one", "two"}, false, {}, {}, "one", "two"},
      {{"one", "--review", "two"}, true, {}, {}, "one", "two"},
      {{"-"}, false, {}, {}, "-", {}},
      {{"--", "--review"}, false, {}, {}, "--review", {}},
      {{"--", "-x", "--"}, false, {}, {}, "-x", "--"},
      {{"dir with blanks/é"}, false, {}, {}, "dir with blanks/é", {}},
  };
  for (const auto& c : cases) {
    sample_program p;
    p.parse(c.args);
    const std::string name = ::testing::PrintToString(c.args);
    EXPECT_EQ(p.status, std::nullopt) << name;
    EXPECT_EQ(p.review, c.review) << name;
    EXPECT_EQ(p.record, c.record) << name;
    EXPECT_EQ(p.sound, c.sound) << name;
    EXPECT_EQ(p.first, c.first) << name;
    EXPECT_EQ(p.second, c.second) << name;
    // An accepted line prints nothing on either stream.
    EXPECT_EQ(p.out.str(), "") << name;
    EXPECT_EQ(p.err.str(), "") << name;
  }
}

// After the single operands, a FILE... list takes every operand left, in order, options between
// them still read as options.
TEST(cli_arguments, a_list_of_operands_takes_the_rest) {
  struct list_case {
    std::vector<std::string> args;
    std::optional<std::string> first;
    std::vector<std::string> rest;
  };
  // In the last case the first "--" ends the options, "-x" goes to FIRST, and the second "--" and
  // the "-" are left for the list.
  const std::vector<list_case> cases = {
      {{}, {}, {}},
      {{"a"}, "a", {}},
      {{"a", "b", "c"}, "a", {"b", "c"}},
      {{"a", "--review", "b"}, "a", {"b"}},
      {{"--", "-x", "--", "-"}, "-x", {"--", "-"}},
  };
  for (const auto& c : cases) {
    const std::string name = ::testing::PrintToString(c.args);
    bool review = false;
    std::optional<std::string> first;
    std::vector<std::string> rest;
    cli::arguments args{"prog", "[FIRST [FILE]...]", "Does things."};
    // The list is declared after FIRST, which is therefore served before the list gets anything:
    // "a", "b", "c" gives FIRST "a" and the list "b", "c".
    args.flag("review", 0, "replay a run", review).operand("FIRST", first).operands(rest);
    std::ostringstream out, err;
    EXPECT_EQ(args.parse(c.args, out, err), std::nullopt) << name;
    EXPECT_EQ(first, c.first) << name;
    EXPECT_EQ(rest, c.rest) << name;
    EXPECT_EQ(err.str(), "") << name;
  }
}

TEST(cli_arguments, refused_command_lines_say_why_in_one_line) {
  // Follows the reason on the same line, so "-x" gives: prog: unknown option "-x"; usage: prog
  // [OPTION]... [FIRST [SECOND]]
  const std::string usage = "; usage: prog [OPTION]... [FIRST [SECOND]]\n";
  struct refused {
    std::vector<std::string> args;
    std::string why;
  };
  // Messages name an option by its long name even if the alias was typed, so "-o" without a value
  // complains about --record. An unknown option is quoted without its value, so "--bogus=1" reads
  // as "--bogus". Control characters and bytes above 127 are shown as \x and two hex digits: the
  // two bytes of é become \xc3\xa9.
  const std::vector<refused> cases = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"--bogus=1"}, "unknown option \"--bogus\""},
      {{"-x"}, "unknown option \"-x\""},
      {{"-rr"}, "unknown option \"-rr\""},  // flags are not bundled
      {{"---review"}, "unknown option \"---review\""},
      {{"--rev"}, "unknown option \"--rev\""},  // no abbreviations
      {{"--Review"}, "unknown option \"--Review\""},
      {{"--review=yes"}, "--review takes no value"},
      {{"--help=1"}, "--help takes no value"},
      {{"--version=1"}, "--version takes no value"},
      {{"--record"}, "--record needs a FILE"},
      {{"--record="}, "--record needs a FILE"},
      {{"-o"}, "--record needs a FILE"},
      // A following option is a slip, not a file name.
      {{"--record", "--review"}, "--record needs a FILE"},
      {{"--record=a", "--record=b"}, "--record given twice"},
      {{"--sound=loud"}, "--sound takes speaker, bell or off, not \"loud\""},
      {{"--sound=Bell"}, "--sound takes speaker, bell or off, not \"Bell\""},
      {{"one", "two", "three"}, "unexpected argument \"three\""},
      // What was typed is shown, but never sent to the terminal as it is.
      {{"--\x1b]0;title\a"}, "unknown option \"--\\x1b]0;title\\x07\""},
      {{"a", "b", "caf\xc3\xa9\r"}, "unexpected argument \"caf\\xc3\\xa9\\x0d\""},
      // The first problem is the one named, and what follows it is not looked at.
      {{"--bogus", "--help"}, "unknown option \"--bogus\""},
  };
  for (const auto& c : cases) {
    sample_program p;
    p.parse(c.args);
    const std::string name = ::testing::PrintToString(c.args);
    EXPECT_EQ(p.status, 2) << name;
    EXPECT_EQ(p.out.str(), "") << name;
    EXPECT_EQ(p.err.str(), "prog: " + c.why + usage) << name;
  }
}

TEST(cli_arguments, help_and_version_print_on_standard_output_and_stop) {
  // The first element spells out its type because the compiler cannot deduce one from nested
  // braces alone. In the third, --help ends the reading before --bogus is reached, so the status
  // is 0; in the other order the refusal wins, as tested above.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"-h"}, {"one", "--help", "--bogus"}}) {
    sample_program p;
    // Must come before parse, which prints the help itself.
    p.args.epilogue("Reads nothing.");
    p.parse(args);
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.err.str(), "");
    // --help and --version are listed first although the program does not declare them. The
    // longest entry, --record=FILE, sets the column where the descriptions start, and the allowed
    // values are added to the description of --sound.
    EXPECT_EQ(p.out.str(),
              "Usage: prog [OPTION]... [FIRST [SECOND]]\n"
              "Does things.\n"
              "\n"
              "Options:\n"
              "  -h, --help         show this help and exit\n"
              "      --version      show the name and version and exit\n"
              "  -r, --review       replay a run\n"
              "  -o, --record=FILE  write the run to FILE\n"
              "      --sound=MODE   how tones sound (speaker, bell or off)\n"
              "\n"
              "Reads nothing.\n");
  }
  sample_program p;
  p.parse({"--version", "--bogus"});
  EXPECT_EQ(p.status, 0);
  // The macro is wrapped in a std::string so that + joins text and does not work on bare pointers.
  EXPECT_EQ(p.out.str(), "prog (biochem-quiz) " + std::string(QUIZ_TEST_VERSION) + "\n");
  EXPECT_EQ(p.err.str(), "");
}

TEST(cli_arguments, long_help_is_wrapped_under_its_column) {
  bool f = false;
  cli::arguments args("prog", "", "About.");
  args.flag("index", 0,
            "print the subject index for the topic list LIST (default data/tools/topics.txt) on "
            "standard output: redirect it to TALVO.LST",
            f);
  const std::string help = args.help_text();
  // The longest option here is --version, so descriptions start after 6 + 9 + 2 = 17 characters,
  // which is the indent of the continuation lines. The first line is 73 characters long, and the
  // next word would take it to 96, past the limit of 79.
  EXPECT_NE(help.find("  --index    print the subject index for the topic list LIST (default\n"
                      "                 data/tools/topics.txt) on standard output: redirect it to\n"
                      "                 TALVO.LST\n"),
            std::string::npos)
      << help;
  std::istringstream lines(help);
  // getline drops the line end, so the limit counts only what is shown, and it holds for every
  // line of the help, not just the wrapped ones.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
}

}  // namespace
