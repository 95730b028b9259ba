// bankconvert against real bank folders: the shipped bank out to GIFT and back, and an import
// that either writes a whole topic or leaves the folder as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "bank/question_file.hpp"
#include "bank_fixture.hpp"
#include "bankconvert/export.hpp"
#include "bankconvert/run.hpp"
#include "bankconvert/topic_writer.hpp"
#include "console/text.hpp"

namespace bank {
// Failures show the record's items, not its bytes in memory.
void PrintTo(const question_record& r, std::ostream* os) {
  *os << '"' << r.slot_type << "\" \"" << r.slot_text << '"';
  // An empty field still prints as "", so the position of a difference can be read off by
  // counting.
  for (const auto& c : r.slot_choice) *os << " \"" << c << '"';
  *os << " \"" << r.slot_answer << '"';
}
}  // namespace bank

namespace {

namespace fs = std::filesystem;
using bank_test::temp_bank;

// The tests only read this folder. Whatever is written goes to temporary banks.
const fs::path shipped_bank = fs::path(QUIZ_SOURCE_DIR) / "data";

struct run_result {
  int status;
  std::string out;
  std::string err;
};

// Runs the tool inside the test process with string streams for its two outputs, so a test can
// tell the GIFT text from the messages.
run_result convert(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = bankconvert::run(args, out, err);
  return {status, out.str(), err.str()};
}

// One or two blanks count as no choice, just like an empty field. Anything longer, even three
// blanks, counts as a choice.
bool absent(const std::string& c) {
  return c.empty() || c == " " || c == "  ";
}

// Brings blanks to one form: none at either end, single ones between words. A blank is kept only
// after a character that is not itself a blank, so "  a   b " becomes "a b". Tabs are left as they
// are.
std::string folded(const std::string& s) {
  std::string out;
  for (const char c : s)
    if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// What a record comes back as after GIFT, which cannot carry everything. The differences:
// - the type: GIFT has no typed first attempt and no drop mark, so every choice question comes
//   back as "mc NON" (N the choices actually offered), every true/false one as "T/F";
// - the question text: its label gone (GIFT names a question its own way), its first letter a
// capital, as the quiz shows it; the keyword questions
//   written out as the quiz words them (wit, stfs and wotf);
// - choices: absent ones left out and the rest numbered on; "!" alternatives as their first
//   alternative; "*2" and "*3" as the words the quiz shows;
// - explanation lines: only those the quiz shows (3 bytes or more), in the first free fields.
bank::question_record after_round_trip(bank::question_record r) {
  // The mark has to go first: the code below reads the number of choices at index 3, which fits
  // "mc 3ON" but not "*mc 3ON".
  if (r.slot_type.starts_with("*")) r.slot_type.erase(0, 1);
  bank::question_record out;
  std::string text = r.slot_text;
  // A label shows by a colon as second character and takes 13 characters, or 14 when index 12
  // holds a colon too. The length test keeps text[12] and substr(14) within range; a text of
  // exactly 14 characters can leave an empty rest.
  if (text.size() > 13 && text[1] == ':') text = text.substr(text[12] == ':' ? 14 : 13);
  // This follows the label's removal, so it reaches the question's own first letter. It also lets
  // the keyword tests below match "wit" as well as "Wit". Only a to z change.
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = char(text[0] - 'a' + 'A');
  // Fields 1 and 2 stand for true and false here, so explanations start at 3. The branch for
  // choice questions sets its own value.
  std::size_t first_free = 3;
  if (r.slot_type.starts_with("T/F")) {
    out.slot_type = "T/F";
    out.slot_text = folded(text);
    out.slot_answer = r.slot_answer;
  } else {
    // The single digit after "mc " is the number of fields the type offers, absent ones included:
    // 3 for "mc 3ON".
    const auto count =
        std::size_t(console::to_int(console::number_value(r.slot_type.substr(3, 1))));
    // "Wit" must be the whole text, while the other two match as prefixes. "Wotf" keeps what
    // follows it: "Wotfis an acid" becomes "Which of these is an acid". No question mark is added,
    // because import drops the one GIFT carries.
    if (text == "Wit")
      text = "Which of these is true";
    else if (text.starts_with("Stfs"))
      text = "Which of these is false";
    else if (text.starts_with("Wotf"))
      text = "Which of these " + text.substr(4);
    out.slot_text = folded(text);
    std::size_t n = 0;
    // Here f is the field in the bank and n the number after absent choices are left out. With
    // "a", "", "c" and answer "3", "c" becomes choice 2 and the answer becomes "2".
    for (std::size_t f = 1; f <= count; ++f) {
      std::string c = r.slot_choice[f];
      if (absent(c)) continue;
      if (c.starts_with("!")) {
        const auto comma = c.find(',');
        // The length is comma - 1 because the "!" is skipped: "!x,y" has its comma at 2 and gives
        // the one character "x". Without a comma all the rest is taken.
        c = comma == std::string::npos ? c.substr(1) : c.substr(1, comma - 1);
      }
      // Other starred choices, such as "*a" and "*n", stay as they are here: export words them,
      // and they are expected back as marks.
      if (c == "*2") c = "Two of these";
      if (c == "*3") c = "Three of these";
      out.slot_choice[++n] = folded(c);
      // The answer is compared with the old field number, then stored as the new one. If it names
      // no kept choice, it stays empty.
      if (std::to_string(f) == r.slot_answer) out.slot_answer = std::to_string(n);
    }
    out.slot_type = "mc " + std::to_string(n) + "ON";
    // Explanations follow directly after the last kept choice, so no gap is left where an absent
    // choice was.
    first_free = n + 1;
    r.slot_type = "mc " + std::to_string(count);
  }
  // This is the number of fields the record offered before renumbering, since the explanations are
  // still read from their old places.
  const std::size_t offered =
      out.slot_type == "T/F"
          ? 2
          : std::size_t(console::to_int(console::number_value(r.slot_type.substr(3, 1))));
  // Example: "mc 3ON" with "a", "", "c" and "Because" in field 4 keeps two choices, so "Because"
  // moves to field 3. The length is measured before blanks are folded.
  for (std::size_t f = offered + 1; f <= 6; ++f)
    if (r.slot_choice[f].size() >= 3) out.slot_choice[first_free++] = folded(r.slot_choice[f]);
  return out;
}

// Each topic is exported, imported into an empty bank and read back, then compared record by
// record with what after_round_trip predicts. The comparison goes by position, so both lists must
// be built in file and slot order.
TEST(bankconvert_round_trip, shipped_bank_comes_back_up_to_what_gift_cannot_carry) {
  const auto topics = bankconvert::topics_of(shipped_bank);
  ASSERT_FALSE(topics.empty());
  int compared = 0;
  for (const auto& t : topics) {
    // What export takes, in bank order.
    std::vector<bank::question_record> expected;
    for (int p = 1; p <= t.files; ++p) {
      const auto file =
          shipped_bank / ("TALVOQ" + std::to_string(t.number) + "." + std::to_string(p));
      for (const auto& [slot, record] : bankconvert::questions_of(file)) {
        std::string kind;
        std::string reason;
        // gift_of serves only as a filter here: its text is dropped, and a record it refuses is
        // not expected back. The reasons for refusing are tested in the table further down.
        if (bankconvert::gift_of(record, "x", kind, reason))
          expected.push_back(after_round_trip(record));
      }
    }
    // A new folder for each topic means that every import meets an empty bank, where topic 1 is
    // the next free one whatever number the topic had.
    const temp_bank scratch;
    const auto gift_file = scratch.path() / "topic.gift";
    ASSERT_EQ(convert({"export", shipped_bank.string(), "--topic", std::to_string(t.number), "-o",
                       gift_file.string()})
                  .status,
              0);
    const fs::path bank_dir = scratch.path() / "bank";
    fs::create_directory(bank_dir);
    const auto imported = convert({"import", gift_file.string(), "--topic", "1", "--title", t.title,
                                   "-o", bank_dir.string()});
    ASSERT_EQ(imported.status, 0) << t.title << "\n" << imported.err;
    std::vector<bank::question_record> got;
    // The import may split its questions over files in its own way, so the parts are read from 1
    // up to the first one missing.
    for (int p = 1; p <= 10; ++p) {
      const auto file = bank_dir / ("TALVOQ1." + std::to_string(p));
      if (!fs::exists(file)) break;
      for (const auto& [slot, record] : bankconvert::questions_of(file)) got.push_back(record);
    }
    // This must stop the test when it fails, because the loop below indexes both lists by the same
    // i.
    ASSERT_EQ(got.size(), expected.size()) << t.title;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i], expected[i])
          << t.title << " question " << i + 1 << ": " << got[i].slot_text;
      ++compared;
    }
  }
  // Without this the test would also pass if export took next to nothing and the loops compared
  // empty lists.
  EXPECT_GT(compared, 200);
}

const char* const two_questions =
    "::a::Which base pairs with adenine in DNA? {=thymine ~uracil ~guanine}\n\n"
    "::b::Uracil occurs in DNA. {F}\n";

// A bank of two topics: one file for topic 1, two for topic 2.
void two_topics(const temp_bank& b) {
  // Each entry is title, topic number and number of files. These must agree with the question
  // files written below.
  b.write("TALVO.LST",
          bank_test::index_bytes({{"Amino Acids", "1", "1"}, {"Nucleic Acids", "2", "2"}}));
  b.write("TALVOQ1.1",
          bank_test::question_file({R"("T/F","Glycine is chiral.","","","","","","","2")"}));
  b.write("TALVOQ2.1",
          bank_test::question_file({R"("T/F","DNA holds thymine.","","","","","","","1")"}));
  b.write("TALVOQ2.2",
          bank_test::question_file({R"("T/F","RNA holds uracil.","","","","","","","1")"}));
  // The input lies inside the bank folder, next to the bank's own files.
  b.write("in.gift", two_questions);
}

std::vector<std::string> texts_of(const fs::path& file) {
  std::vector<std::string> out;
  for (const auto& [slot, record] : bankconvert::questions_of(file))
    out.push_back(record.slot_text);
  return out;
}

// With two topics present, 3 is the next free number, the highest an import may name. The new
// topic needs a title.
TEST(bankconvert_import, adds_a_new_topic_last_and_leaves_the_others_alone) {
  const temp_bank b;
  two_topics(b);
  const auto before = b.files();
  const auto r = convert({"import", (b.path() / "in.gift").string(), "--topic", "3", "--title",
                          "Nucleotides", "-o", b.path().string()});
  ASSERT_EQ(r.status, 0) << r.err;
  auto after = b.files();
  EXPECT_EQ(after["TALVOQ1.1"], before.at("TALVOQ1.1"));
  EXPECT_EQ(after["TALVOQ2.2"], before.at("TALVOQ2.2"));
  const std::string index = after["TALVO.LST"];
  // The index is one leading record and then one for each topic, so three topics make four records
  // of 64 bytes.
  ASSERT_EQ(index.size(), 4 * bank::record_size);
  // The leading record carries the number of topics, padded with blanks to three characters.
  EXPECT_EQ(bank::parse_record(index.substr(0, 64)).number, "3  ");
  // Bytes 64 to 191 are the records of topics 1 and 2, which must not change.
  EXPECT_EQ(index.substr(64, 128), before.at("TALVO.LST").substr(64, 128));
  // The title is taken from the record itself, so this line checks only the number and the file
  // count. The next one checks the title without its padding.
  EXPECT_EQ(bank::parse_record(index.substr(192)),
            (bank::index_record{bank::parse_record(index.substr(192)).title, "3  ", "1"}));
  EXPECT_EQ(bank::trim_trailing_blanks(bank::parse_record(index.substr(192)).title), "Nucleotides");
  EXPECT_EQ(
      texts_of(b.path() / "TALVOQ3.1"),
      (std::vector<std::string>{"Which base pairs with adenine in DNA", "Uracil occurs in DNA."}));
  // The shuffler's own form: one line, ten records.
  EXPECT_EQ(std::count(after["TALVOQ3.1"].begin(), after["TALVOQ3.1"].end(), '\n'), 1);
  // No work file may stay behind under this name once the import is done.
  EXPECT_FALSE(b.has(".bankconvert-TALVOQ3.1"));
  EXPECT_NE(r.err.find("2 questions (GIFT) written to topic 3"), std::string::npos) << r.err;
}

TEST(bankconvert_import, replaces_or_appends_to_an_existing_topic) {
  {
    const temp_bank b;
    two_topics(b);
    const auto r = convert(
        {"import", (b.path() / "in.gift").string(), "--topic", "2", "-o", b.path().string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // The two new questions fit in one file, so the topic's second file must go, and the index
    // count drops from 2 to 1. A file left over would no longer match the index.
    EXPECT_FALSE(b.has("TALVOQ2.2"));
    EXPECT_NE(r.err.find("erased TALVOQ2.2"), std::string::npos) << r.err;
    EXPECT_EQ(texts_of(b.path() / "TALVOQ2.1").size(), 2u);
    // Topic 2 is the third record, at 2 * 64 = 128. No --title was given, so the old title has to
    // survive.
    EXPECT_EQ(b.read("TALVO.LST").substr(128, 64),
              bank::format_record({"Nucleic Acids", "2", "1"}));
  }
  {
    const temp_bank b;
    two_topics(b);
    const auto r = convert({"import", (b.path() / "in.gift").string(), "--topic", "2", "--append",
                            "-o", b.path().string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // Appending gathers the old questions from both files in order and puts the new ones after
    // them. All four fit in the first file, so the second goes here too.
    EXPECT_EQ(texts_of(b.path() / "TALVOQ2.1"),
              (std::vector<std::string>{"DNA holds thymine.", "RNA holds uracil.",
                                        "Which base pairs with adenine in DNA",
                                        "Uracil occurs in DNA."}));
    EXPECT_FALSE(b.has("TALVOQ2.2"));
  }
}

// Every refusal leaves the folder byte for byte as it was.
struct refusal {
  // This is more than a label: the test compares it with one case's wording to decide whether to
  // remove write permission. Change both together.
  const char* what;
  std::vector<std::string> args;  // after "import in.gift", FOLDER appended as -o
  const char* gift;               // the input; two_questions when null
  // In the table, 2 goes with a request or a folder the tool cannot act on, 1 with input or a
  // title the bank cannot take.
  int status;
  const char* message;
};

// Failures and test lists name the case, not its bytes in memory.
void PrintTo(const refusal& c, std::ostream* os) {
  *os << c.what;
}

class bankconvert_refusals : public testing::TestWithParam<refusal> {};

// Builds the two-topic bank, prepares the case, and compares the folder's files before and after
// the refused import. Status and message are checked too, so a case cannot pass by failing for
// another reason.
TEST_P(bankconvert_refusals, change_nothing) {
  const auto& c = GetParam();
  const temp_bank b;
  two_topics(b);
  if (c.gift) b.write("in.gift", c.gift);
  if (std::string(c.what) == "a file without write permission")
    ::chmod((b.path() / "TALVOQ2.1").c_str(), 0444);
  // Taken after all the setup, so the case's own input is part of what must stay the same.
  const auto before = b.files();
  std::vector<std::string> args{"import", (b.path() / "in.gift").string()};
  args.insert(args.end(), c.args.begin(), c.args.end());
  args.push_back("-o");
  args.push_back(b.path().string());
  const auto r = convert(args);
  EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
  EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << "\n" << r.err;
  // The snapshot pairs file names with contents, so a file added, erased or altered shows up here.
  EXPECT_EQ(b.files(), before) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    table, bankconvert_refusals,
    testing::Values(
        refusal{"a topic beyond the next free one",
                {"--topic", "4", "--title", "Extra"},
                nullptr,
                2,
                "topic 4 is beyond the next free one, 3"},
        refusal{"a new topic without a title", {"--topic", "3"}, nullptr, 2, "needs a title"},
        refusal{"one question with an error",
                {"--topic", "3", "--title", "New"},
                "Fine? {=a ~b}\n\nR: broken? {=a ~b}\n",
                1,
                "in.gift:3: error: the question text has \":\""},
        refusal{"an unclosed brace",
                {"--topic", "3", "--title", "New"},
                "Open? {=a ~b\n",
                1,
                "in.gift:1: the answers' brace is never closed"},
        refusal{"nothing the bank can take",
                {"--topic", "3", "--title", "New"},
                "Essay {}\n",
                1,
                "holds no question the bank can take"},
        refusal{"a file without write permission",
                {"--topic", "2"},
                nullptr,
                2,
                "TALVOQ2.1: has no write permission"},
        refusal{"an unknown option",
                {"--topic", "3", "--frobnicate"},
                nullptr,
                2,
                "unknown option \"--frobnicate\""},
        refusal{"a title code page 437 lacks",
                {"--topic", "3", "--title", "Snow \xE2\x98\x83"},
                nullptr,
                1,
                "the title holds U+2603"}));

TEST(bankconvert_import, keeps_the_mode_of_a_replaced_file_and_makes_a_new_bank) {
  const temp_bank b;
  two_topics(b);
  ::chmod((b.path() / "TALVOQ1.1").c_str(), 0640);
  ASSERT_EQ(
      convert({"import", (b.path() / "in.gift").string(), "--topic", "1", "-o", b.path().string()})
          .status,
      0);
  struct stat st {};
  ASSERT_EQ(::stat((b.path() / "TALVOQ1.1").c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // This folder has no index at all, so the import must create one with topic 1 as its first
  // topic.
  const fs::path fresh = b.path() / "fresh";
  fs::create_directory(fresh);
  ASSERT_EQ(convert({"import", (b.path() / "in.gift").string(), "--topic", "1", "--title",
                     "Nucleic Acids", "-o", fresh.string()})
                .status,
            0);
  const auto topics = bankconvert::topics_of(fresh);
  ASSERT_EQ(topics.size(), 1u);
  EXPECT_EQ(topics[0].title, "Nucleic Acids");
  EXPECT_EQ(topics[0].files, 1);
}

// A question file that cannot be read makes the export fail: a GIFT file given by -o keeps
// what it held, and printed GIFT comes with the failure said.
TEST(bankconvert_export, a_question_file_it_cannot_read_fails_the_export) {
  const temp_bank b;
  // The index promises two files for the topic but only the first is written, which makes
  // TALVOQ1.2 the unreadable one.
  b.write("TALVO.LST", bank_test::index_bytes({{"Amino Acids", "1", "2"}}));
  b.write("TALVOQ1.1",
          bank_test::question_file({R"("T/F","Glycine is chiral","","","","","","","2")"}));
  const std::string gift = (b.path() / "out.gift").string();
  b.write("out.gift", "kept\n");
  // Both passes share one bank, and out.gift must hold its old text after each: the first must not
  // replace it, the second must not touch it.
  for (const bool to_file : {true, false}) {
    SCOPED_TRACE(to_file ? "-o" : "standard output");
    std::vector<std::string> args = {"export", b.path().string()};
    if (to_file) args.insert(args.end(), {"-o", gift});
    const auto r = convert(args);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("TALVOQ1.2: the file is missing"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("1 question file could not be read"), std::string::npos) << r.err;
    EXPECT_EQ(b.read("out.gift"), "kept\n");
    // Printed output still carries the questions that could be read, so only the status and the
    // messages tell that it is incomplete.
    if (!to_file) {
      EXPECT_NE(r.out.find("Glycine is chiral {FALSE}"), std::string::npos) << r.out;
    }
  }
}

TEST(bankconvert_export, reports_what_gift_cannot_hold_and_never_prints_bank_bytes_raw) {
  const temp_bank b;
  // The title holds a real escape byte and a bell byte, which a terminal would act on if they were
  // printed raw.
  b.write("TALVO.LST", bank_test::index_bytes({{"Hormones \x1b]0;x\x07", "1", "1"}}));
  b.write("TALVOQ1.1", bank_test::question_file(
                           {R"("PAGE","Read","a","b","","","","","0")",
                            R"("mc 3ON","Which is \x1b[2J?","a\x9b","b","c","","","","1")"}));
  const auto r = convert({"export", b.path().string()});
  // A question GIFT has no form for is reported and skipped without failing the export, unlike a
  // file that cannot be read, which gives 2.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("TALVOQ1.1 slot 1: skipped: GIFT has no form for PAGE questions"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("1 question exported, 1 skipped (PAGE 1)"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
  // The GIFT text is UTF-8 of the code page 437 glyphs: an escape byte shows as its glyph.
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(r.out.find('\x9b'), std::string::npos);
  // In code page 437 the escape byte's glyph is a left arrow, U+2190, and the bell byte's a
  // bullet, U+2022. The expected bytes are their UTF-8 forms.
  EXPECT_NE(r.out.find("$CATEGORY: Hormones \xE2\x86\x90]0;x\xE2\x80\xA2"), std::string::npos)
      << r.out;
}

// One record to GIFT: its question as the quiz asks it, or the kind and why GIFT cannot hold it.
TEST(bankconvert_export, one_record_to_gift_or_the_reason_it_is_left_out) {
  struct gift_case {
    bank::question_record record;
    std::string gift;  // "" when refused
    std::string kind;
    std::string reason;
  };
  // Builds records of every type, not only choice questions. The list counts from 0 and the fields
  // from 1, and fields not given stay empty.
  const auto mc = [](std::string type, std::string text, std::vector<std::string> choices,
                     std::string answer) {
    bank::question_record r{std::move(type), std::move(text), {}, std::move(answer)};
    for (std::size_t n = 1; n <= choices.size(); ++n) r.slot_choice[n] = choices[n - 1];
    return r;
  };
  // Some cases differ in one detail. "Pick one:" gets no question mark, has its colon escaped,
  // loses its blank choice and shows "!x,y" as "x". Answer "12" is refused although it begins with
  // an offered digit, and "2" is refused when field 2 is empty. PERMUTE is recognised by the
  // question text, not by the type.
  const std::vector<gift_case> cases = {
      {mc("*T/F", "enzymes are proteins", {}, "1"), "::x::Enzymes are proteins {TRUE}\n", "T/F",
       ""},
      {mc("T/F", "Lipids are polymers", {"", "", "Fatty acids are not"}, "2"),
       "::x::Lipids are polymers {FALSE\n####Fatty acids are not\n}\n", "T/F", ""},
      {mc("T/F", "Lipids are polymers", {}, "3"), "", "T/F", "its answer is neither 1 nor 2"},
      {mc("LIST", "Name them", {"a", "b", "c"}, "1"), "", "LIST",
       "GIFT has no form for LIST questions"},
      {mc("mc", "Which", {"a", "b"}, "1"), "", "mc", "its type offers no choices the quiz can ask"},
      {mc("mc 7ON", "Which", {"a", "b"}, "1"), "", "mc",
       "its type offers no choices the quiz can ask"},
      {mc("mc 3ON", "Wit", {"a", "b", "c"}, "3"), "::x::Which of these is true? {\n~a\n~b\n=c\n}\n",
       "mc", ""},
      {mc("mc 2ON", "Stfs", {"a", "b"}, "1"), "::x::Which of these is false? {\n=a\n~b\n}\n", "mc",
       ""},
      {mc("mc 2ON", "Wotfis an acid", {"*a", "*n"}, "2"),
       "::x::Which of these is an acid? {\n~All of the above\n=None of the above\n}\n", "mc", ""},
      {mc("mc 3", "Pick one:", {"a", " ", "!x,y"}, "1"), "::x::Pick one\\: {\n=a\n~x\n}\n", "mc",
       ""},
      {mc("mc 2ON", "PERMUTE", {"a", "b"}, "1"), "", "PERMUTE",
       "its statements are generated anew every time"},
      {mc("mc 3ON", "Which", {"a", "b", "c"}, "4"), "", "mc", "its answer names no offered choice"},
      {mc("mc 3ON", "Which", {"a", "", "c"}, "2"), "", "mc", "its answer names no offered choice"},
      {mc("mc 3ON", "Which", {"a", "b", "c"}, "12"), "", "mc",
       "its answer names no offered choice"},
      {mc("mc 2ON", "Which", {"a", "!#"}, "1"), "", "mc", "choice 2 is made up anew every time"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record.slot_type + " " + c.record.slot_text);
    // Declared inside the loop so that no case can pass on a value left by the one before.
    std::string kind;
    std::string reason;
    const auto gift = bankconvert::gift_of(c.record, "x", kind, reason);
    // A refusal returns no text, which value_or turns into the "" used in the table.
    EXPECT_EQ(gift.value_or(""), c.gift);
    // The kind is expected for exported records too, not only for refused ones.
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(reason, c.reason);
  }
}

TEST(bankconvert_arguments, help_version_and_refusals) {
  EXPECT_EQ(convert({"--help"}).status, 0);
  EXPECT_NE(convert({"--help"}).out.find("Usage: bankconvert import FILE --topic N"),
            std::string::npos);
  // 12 is the length of "bankconvert " with its blank, so the version number itself is left open.
  EXPECT_EQ(convert({"--version"}).out.substr(0, 12), "bankconvert ");
  // In order: no command, an unknown one, no file, two files, no topic, two folders, an import
  // option given to export, and a topic that is not a number. Each must end with status 2 and the
  // usage line among the messages.
  for (const auto& args :
       std::vector<std::vector<std::string>>{{},
                                             {"frob"},
                                             {"import"},
                                             {"import", "a", "b", "--topic", "1"},
                                             {"import", "a"},
                                             {"export", "a", "b"},
                                             {"export", "--append"},
                                             {"import", "a", "--topic", "x"}}) {
    const auto r = convert(args);
    EXPECT_EQ(r.status, 2) << testing::PrintToString(args);
    EXPECT_NE(r.err.find("usage: bankconvert"), std::string::npos) << r.err;
  }
}

}  // namespace
