// bankcheck's command line: the options, the report's form and the exit status.
#include <optional>
#include <ostream>

#include "bank/escape.hpp"
#include "bank/files.hpp"
#include "bankcheck/check.hpp"
#include "bankcheck/index_list.hpp"
#include "cli/arguments.hpp"
#include "cli/installed.hpp"
#include "console/error.hpp"

namespace bankcheck {

namespace fs = std::filesystem;

namespace {

const char* const about =
    "Checks the question bank in FOLDER (default: the current folder) by the rules quiz and\n"
    "shuffle apply, and prints every problem as PATH:LINE:COLUMN: error: slot N: reason (or\n"
    "warning:), the form editors jump to, then a summary. Nothing is written. Exit status:\n"
    "0 no errors, 1 errors, 2 the check could not run.\n"
    "With --index, makes the subject index for the topic list LIST (default\n"
    "data/tools/topics.txt): written to FILE with -o, replaced only when the list has no\n"
    "error; on standard output without.";

// Adds a plain "s" unless n is 1, so `one` must be a noun with a regular plural: 0 gives "0
// errors", 1 gives "1 error".
std::string count_text(std::size_t n, const char* one) {
  return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
}

// The index is built whole in memory before the target is touched, so an exception while the list
// is read or converted leaves an existing target as it was.
int make_index(const std::optional<std::string>& list_arg, const std::optional<std::string>& target,
               std::ostream& out) {
  const fs::path list = list_arg ? fs::path(*list_arg) : fs::path("data/tools/topics.txt");
  // The list passes the same checks as a question file: a regular file of at most 1 MiB, here with
  // links followed. A refusal is a program_error, which run() turns into status 2.
  const std::string bytes =
      bank::read_bank_file(list, bank::question_file_limit, bank::links::follow);
  const std::string index = index_from_list(bytes);
  if (!target) {
    out << index;
    // The stream is tested after the write, so output that failed gives 2 instead of passing for a
    // complete index.
    return out ? 0 : 2;
  }
  write_index_file(fs::path(*target), index);
  return 0;
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  bool index = false;
  std::optional<std::string> operand;
  std::optional<std::string> format;
  std::optional<std::string> output;
  cli::arguments command_line("bankcheck", "[--format=plain] [FOLDER] | --index [LIST] [-o FILE]",
                              about);
  command_line.option("format", 0, "FORM",
                      "compiler (PATH:LINE:COLUMN: error: ..., the default) or plain (FILE slot "
                      "N: reason under Errors: and Warnings:)",
                      format, {"compiler", "plain"});
  command_line.flag("index", 0, "make the subject index for the topic list LIST", index);
  command_line.option("output", 'o', "FILE",
                      "with --index: write the index to FILE, replaced only when the list has no "
                      "error",
                      output);
  command_line.operand("FOLDER", operand);
  command_line.epilogue(cli::installed_files_text());
  // A value here ends the run with that status; past this line the variables bound above hold what
  // the user gave.
  if (const auto status = command_line.parse(args, out, err)) return *status;
  try {
    if (index) {
      // `format` has no default value, so even an explicit --format=compiler is refused with
      // --index.
      if (format) throw cannot_run("--format is for a check, not for --index");
      // The single operand is the LIST here and the FOLDER in a check.
      return make_index(operand, output, out);
    }
    if (output) throw cannot_run("-o is for --index");
    // An empty optional compares unequal to "plain", so leaving the option out selects the
    // compiler form.
    const bool plain = format == "plain";
    const bool have_folder = operand.has_value();
    const std::string folder_arg = operand.value_or("");
    const fs::path folder = have_folder ? fs::path(folder_arg) : fs::path(".");
    const findings f = check_bank(folder);
    // Bank bytes may stand in any reason: every line is escaped as it leaves.
    if (plain) {
      if (!f.errors.empty()) out << "Errors:\n";
      for (const auto& e : f.errors) out << bank::escaped(plain_line(e)) << "\n";
      if (!f.warnings.empty()) out << "Warnings:\n";
      for (const auto& w : f.warnings) out << bank::escaped(plain_line(w)) << "\n";
    } else {
      // Without an operand the check runs in "." but the finding lines get an empty folder; a
      // typed "." is passed on as typed.
      const std::string shown_folder = have_folder ? folder_arg : "";
      for (const auto& e : f.errors) out << bank::escaped(compiler_line(e, shown_folder)) << "\n";
      for (const auto& w : f.warnings) out << bank::escaped(compiler_line(w, shown_folder)) << "\n";
    }
    out << count_text(f.errors.size(), "error") << ", " << count_text(f.warnings.size(), "warning")
        << " in " << bank::escaped(folder.string()) << "\n";
    // Warnings alone do not fail the check: 0 errors and 3 warnings return 0.
    return f.errors.empty() ? 0 : 1;
  } catch (const cannot_run& e) {
    err << "bankcheck: " << bank::escaped(e.what()) << "\n";
  } catch (const console::program_error& e) {
    err << "bankcheck: " << bank::escaped(e.what()) << "\n";
  }
  // Reached only from the two handlers above, after the reason went to `err`.
  return 2;
}

}  // namespace bankcheck
