#pragma once
// The command line of every program of the project, read one way.
//
// A program declares what it takes, then parses:
//
//   cli::arguments args("quiz", "[OPTION]... [FOLDER]", "Runs the quiz on the bank in FOLDER.");
//   std::optional<std::string> folder;
//   args.operand("FOLDER", folder);
//   bool review = false;
//   args.flag("review", 0, "replay a recorded run", review);
//   if (const auto status = args.parse(argc, argv, std::cout, std::cerr)) return *status;
//
// --help (also -h) and --version are always there: they print on `out` and parse returns 0.
// An option the program does not declare, a missing or unwanted value, a value outside its
// choices, an option with a value given twice, or one operand too many: one line on `err` naming
// the problem and the usage, and parse returns 2. Either way the program has done nothing yet,
// so a refused command line leaves every file as it was.
//
// Options are `--name`, `--name=VALUE` and `--name VALUE`; a short alias `-o` takes `-o VALUE`
// or `-oVALUE`. `--` ends the options; a lone `-` is an operand.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace cli {

class arguments {
 public:
  // `usage` follows the program's name on the usage line; `about` opens the --help text.
  arguments(std::string program, std::string usage, std::string about);

  // `--name` (and `-short_name` unless it is 0) sets `target` to true.
  arguments& flag(std::string name, char short_name, std::string help, bool& target);
  // `--name=VALUE`; when `choices` is not empty the value must be one of them.
  arguments& option(std::string name, char short_name, std::string value_name, std::string help,
                    std::optional<std::string>& target, std::vector<std::string> choices = {});
  // Operands fill in declaration order; every one is optional.
  arguments& operand(std::string name, std::optional<std::string>& target);
  // Every operand after the single ones above, in order (FILE...).
  arguments& operands(std::vector<std::string>& target);
  // Closing paragraphs of --help: files read and written, where things are installed.
  arguments& epilogue(std::string text);

  // Empty when the program goes on; else the exit status it returns at once.
  std::optional<int> parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
  std::optional<int> parse(const std::vector<std::string>& args, std::ostream& out,
                           std::ostream& err);

  std::string usage_line() const;
  std::string help_text() const;

 private:
  struct declared_option {
    std::string name;
    char short_name;
    std::string value_name;  // empty for a flag
    std::string help;
    bool* flag_target;
    std::optional<std::string>* value_target;
    std::vector<std::string> choices;
  };
  struct operand_spec {
    std::string name;
    std::optional<std::string>* target;
  };

  // An option as typed, and its value when it came attached ("--name=VALUE", "-oVALUE").
  struct named_option {
    const declared_option* declared;  // null when the program takes no such option
    std::optional<std::string> attached;
  };

  const declared_option* find_long(std::string_view name) const;
  const declared_option* find_short(char c) const;
  named_option find_option(const std::string& a) const;
  // Each returns empty when the argument was taken; else why it was refused.
  std::string take_value(const declared_option& o, const std::string& value);
  std::string take_operand(const std::string& a, std::size_t& next_operand);
  // Takes args[i], and the value after it when that is the option's: i moves past it.
  std::string take_option(const std::vector<std::string>& args, std::size_t& i);
  // --help and --version: printed, and the exit status; empty for any other argument.
  std::optional<int> print_and_stop(const std::string& a, std::ostream& out) const;

  std::string program_;
  std::string usage_;
  std::string about_;
  std::string epilogue_;
  std::vector<declared_option> options_;
  std::vector<operand_spec> operands_;
  std::vector<std::string>* more_operands_ = nullptr;
};

// The bank folder a program was given (the current one when none was): empty after one line on
// `err` when it is not a folder.
std::optional<std::string> bank_folder(const std::string& program,
                                       const std::optional<std::string>& given, std::ostream& err);

// "quiz (biochem-quiz) 1.0": the line --version prints.
std::string version_line(const std::string& program);

}  // namespace cli
