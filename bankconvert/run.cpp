/*
 * Carries out the import and export commands. run parses the arguments and calls import_file or
 * export_folder, whose result becomes the exit status. An import reads and converts the whole
 * source before write_topic is called, so that an error in any question leaves the bank as it was;
 * the written files are checked afterwards. An export builds its whole text in memory before
 * printing it or replacing a file. Reports go to `err`, which keeps them out of GIFT text printed
 * on `out`.
 */
#include "bankconvert/run.hpp"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>

#include "bank/escape.hpp"
#include "bank/files.hpp"
#include "bankcheck/check.hpp"
#include "bankconvert/convert.hpp"
#include "bankconvert/export.hpp"
#include "bankconvert/source.hpp"
#include "bankconvert/topic_writer.hpp"
#include "cli/arguments.hpp"
#include "console/error.hpp"

namespace fs = std::filesystem;

namespace bankconvert {

namespace {

// "1 question", "2 questions".
std::string count_of(std::size_t n, const char* thing) {
  return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

// Larger than any question collection a platform exports for one topic.
constexpr std::size_t input_limit = std::size_t{16} << 20;

// The letters of the quiz's subject menu: a title must start with one to be reachable by it.
constexpr std::string_view menu_letters = "AEFHLNP";

const char* const about =
    "Brings questions from a learning platform's GIFT or Aiken text into the quiz's bank, and\n"
    "takes the bank out as GIFT.\n"
    "\n"
    "  import FILE --topic N  reads FILE (GIFT or Aiken, UTF-8; told by its content) and writes\n"
    "                         topic N of the bank in the folder of -o (default: the current\n"
    "                         one): its question files and its record in TALVO.LST. N is an\n"
    "                         existing topic (replaced, or added to with --append) or the next\n"
    "                         free number (a new topic, which needs --title).\n"
    "  export [FOLDER]        prints the bank in FOLDER (default: the current folder) as GIFT,\n"
    "                         or writes it to the file of -o; --topic N takes one topic.";

const char* const epilogue =
    "Every question that cannot be brought over is reported as FILE:LINE: reason. An import\n"
    "writes nothing while any question has an error; questions of kinds the bank cannot hold\n"
    "are reported as skipped. The written topic is checked with bankcheck's rules.\n"
    "Exit status: 0 done, 1 errors (on import nothing written), 2 wrong arguments or no bank.";

// The command line as parse leaves it. The title is still as given, not yet in code page 437;
// `output` is the bank's folder for an import and the GIFT file for an export. An unset optional
// means that the option was not given.
struct arguments {
  std::string command;
  std::vector<std::string> operands;
  std::optional<int> topic;
  std::optional<std::string> title;
  std::optional<std::string> output;
  bool append = false;
  bool typed = false;
};

// With at most three digits std::stoi can neither throw nor overflow. "007" gives 7, while "-1"
// and "1000" are refused and leave `n` alone. 0 passes here; whether a topic exists is for the
// commands to find out.
bool whole_number(const std::string& s, int& n) {
  if (s.empty() || s.size() > 3 || s.find_first_not_of("0123456789") != std::string::npos)
    return false;
  n = std::stoi(s);
  return true;
}

// Empty when the program goes on; else the exit status, the reason said on `err`.
std::optional<int> parse(const std::vector<std::string>& args, arguments& a, std::ostream& out,
                         std::ostream& err) {
  // Command, path and topic go into local strings first because they still need checks; the title,
  // the flags and the output are bound straight to `a`.
  cli::arguments line("bankconvert",
                      "import FILE --topic N [OPTION]... | export [FOLDER] [OPTION]...", about);
  std::optional<std::string> command;
  std::optional<std::string> path;
  std::optional<std::string> topic;
  line.operand("COMMAND", command)
      .operand("PATH", path)
      .option("topic", 0, "N", "the topic to write (import) or to take (export)", topic)
      .option("title", 0, "TITLE",
              "the topic's title; it should start with a menu letter (A E F H L N P)", a.title)
      .flag("append", 0, "import: add to the questions the topic already has", a.append)
      .flag("typed", 0,
            "import: a choice question's first attempt is typed where its right answer is "
            "short and plain",
            a.typed)
      .option("output", 'o', "PATH", "import: the bank's folder; export: the GIFT file", a.output)
      .epilogue(epilogue);
  // Any status given by the argument parser ends the program here, before the command's own rules
  // are applied.
  if (const auto status = line.parse(args, out, err)) return status;
  const auto refuse = [&](const std::string& why) {
    err << "bankconvert: " << why << "; usage: " << line.usage_line() << "\n";
    return 2;
  };
  a.command = command.value_or("");
  // Holds one entry at most. import_file reads the first without a test and relies on the check
  // for a missing FILE below.
  if (path) a.operands.push_back(*path);
  if (topic) {
    int n = 0;
    if (!whole_number(*topic, n)) return refuse("--topic takes a topic number");
    a.topic = n;
  }
  if (a.command == "import") {
    if (!path) return refuse("import takes one FILE");
    if (!a.topic) return refuse("import needs --topic N");
    return std::nullopt;
  }
  if (a.command == "export") {
    // --topic and -o serve both commands, so only these three are turned away.
    if (a.append || a.typed || a.title)
      return refuse("--append, --typed and --title belong to import");
    return std::nullopt;
  }
  return refuse(a.command.empty() ? "no command given"
                                  : "unknown command " + bank::escaped(a.command));
}

// The title as the index holds it, in code page 437; false after a line on `err` when it has
// no such form. A title that no menu letter reaches is only warned of.
bool index_title(const std::string& given, std::optional<std::string>& title, std::ostream& err) {
  std::string converted;
  std::string problem;
  // The problem text completes the sentence that begins with "the title". No list for notes is
  // passed, so plain forms put in for typographic characters are not reported for a title.
  if (!to_cp437(given, converted, problem)) {
    err << "bankconvert: the title " << problem << "\n";
    return false;
  }
  title = converted;
  // Leading blanks are passed over and the letter is raised, so "history" is reached by H. An
  // empty title also gets the warning.
  const auto first = converted.find_first_not_of(' ');
  if (first == std::string::npos ||
      menu_letters.find(static_cast<char>(
          std::toupper(static_cast<unsigned char>(converted[first])))) == std::string_view::npos)
    err << "bankconvert: warning: the title starts with no menu letter (A E F H L N P): the "
           "topic is reached only by a random quiz\n";
  return true;
}

// The source's questions as records, each note, skip and error said on `err` at its line.
struct converted_questions {
  std::vector<bank::question_record> records;
  int errors = 0;
  int skipped = 0;
};

// Goes through every question even after an error, so that one run shows all that must be mended.
// `shown_input` must come already escaped, as it is printed unchanged.
converted_questions convert_questions(const source_file& source, const std::string& shown_input,
                                      const import_options& options, std::ostream& err) {
  converted_questions out;
  for (const auto& p : source.problems) {
    // A problem already begins with its line number, so only the file's name goes in front; the
    // questions below need theirs added.
    err << shown_input << ":" << bank::escaped(p) << "\n";
    ++out.errors;
  }
  for (const auto& q : source.questions) {
    const std::string where = shown_input + ":" + std::to_string(q.line) + ": ";
    const conversion c = to_record(q, options);
    // Notes are printed whatever becomes of the question, and ahead of its outcome.
    for (const auto& note : c.notes) err << where << "note: " << bank::escaped(note) << "\n";
    if (c.record) {
      // Records keep the order of the source.
      out.records.push_back(*c.record);
    } else if (c.skipped) {
      // A skip is not an error: it leaves the count that stops an import untouched.
      err << where << "skipped: " << bank::escaped(c.reason) << "\n";
      ++out.skipped;
    } else {
      err << where << "error: " << bank::escaped(c.reason) << "\n";
      ++out.errors;
    }
  }
  return out;
}

// What bankcheck says of the files written, and 1 when it finds an error in them. The index's
// own findings (menu letters without a topic and the like) are the bank's, not this import's.
int check_written(const fs::path& folder, const topic_written& w, std::ostream& err) {
  // The check covers the whole folder; a finding is kept only if its file is among the names
  // write_topic returned.
  const auto f = bankcheck::check_bank(folder);
  const auto concerns_topic = [&](const bankcheck::finding& found) {
    return std::find(w.names.begin(), w.names.end(), found.file) != w.names.end();
  };
  int check_errors = 0;
  for (const auto& e : f.errors)
    if (concerns_topic(e)) {
      err << bank::escaped(bankcheck::compiler_line(e, folder.string())) << "\n";
      ++check_errors;
    }
  // Warnings are shown but do not change the result.
  for (const auto& wf : f.warnings)
    if (concerns_topic(wf))
      err << bank::escaped(bankcheck::compiler_line(wf, folder.string())) << "\n";
  return check_errors > 0 ? 1 : 0;
}

int import_file(const arguments& a, std::ostream& err) {
  const fs::path input = a.operands[0];
  const fs::path folder = a.output ? fs::path(*a.output) : fs::path(".");
  const std::string shown_input = bank::escaped(input.string());
  const std::string text = bank::read_bank_file(input, input_limit, bank::links::follow);
  // The format is told from the content alone, so the file's extension plays no part.
  const bool aiken = looks_like_aiken(text);
  const source_file source = aiken ? read_aiken(text) : read_gift(text);

  std::optional<std::string> title;
  // The title comes before the questions: one that has no code page 437 form ends the import
  // before any question is converted.
  if (a.title && !index_title(*a.title, title, err)) return 1;
  const auto c = convert_questions(source, shown_input, import_options{a.typed}, err);
  // From here up nothing has been written. A single error refuses the whole import, so the bank
  // does not end up with part of a file's questions.
  if (c.errors > 0) {
    err << "bankconvert: " << c.errors << (c.errors == 1 ? " error" : " errors")
        << ": nothing written\n";
    return 1;
  }
  // Reached when the source is empty or all its questions were skipped; without this test
  // write_topic would be called with no records.
  if (c.records.empty()) {
    err << "bankconvert: " << shown_input << " holds no question the bank can take\n";
    return 1;
  }
  const topic_written w = write_topic(folder, {*a.topic, title, a.append}, c.records);
  // The first count is what this import brought, the second what the topic holds afterwards; with
  // --append the two can differ.
  err << "bankconvert: " << count_of(c.records.size(), "question") << " "
      << (aiken ? "(Aiken)" : "(GIFT)") << " written to topic " << *a.topic << ", now "
      << count_of(static_cast<std::size_t>(w.questions), "question") << " in " << w.files
      << (w.files == 1 ? " file" : " files");
  if (c.skipped > 0) err << "; " << c.skipped << " skipped";
  err << "\n";
  for (const auto& e : w.erased) err << "bankconvert: erased " << bank::escaped(e) << "\n";
  // Has to come last, since it reads the files that write_topic has just written.
  return check_written(folder, w, err);
}

// Replaces FILE only once the whole text is on the disk.
void write_output(const fs::path& path, const std::string& text) {
  // The temporary file lies in the same folder as the target, "out/.bank.gift.tmp" for
  // "out/bank.gift", because a rename cannot cross file systems.
  const fs::path temp = path.parent_path() / ("." + path.filename().string() + ".tmp");
  {
    // The inner block closes the stream before the file is renamed.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    // The text may still sit in the stream's buffer; flushing brings a write error, such as a full
    // disk, into the stream's state before the test.
    out.flush();
    if (!out) throw console::program_error(bank::escaped(path.string()) + ": cannot be written");
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    // Reuses `ec` only to keep remove from throwing; what gets reported is the failed rename.
    fs::remove(temp, ec);
    throw console::program_error(bank::escaped(path.string()) + ": cannot be written");
  }
}

int export_folder(const arguments& a, std::ostream& out, std::ostream& err) {
  const fs::path folder = a.operands.empty() ? fs::path(".") : fs::path(a.operands[0]);
  const exported e = export_bank(folder, a.topic);
  // A bank with a file that cannot be read gives only part of itself: a file of -o keeps what it
  // held rather than becoming a GIFT text that silently lacks questions.
  if (!a.output) {
    // Printed text is given even when a file could not be read; the closing message then says that
    // questions are lacking.
    out << e.gift;
  } else if (e.unreadable == 0) {
    write_output(*a.output, e.gift);
  }
  for (const auto& m : e.messages) err << bank::escaped(m) << "\n";
  int skipped = 0;
  std::string kinds;
  // The map is ordered by kind, so the list in the report comes out in the same order every time.
  for (const auto& [kind, n] : e.skipped) {
    skipped += n;
    kinds += (kinds.empty() ? "" : ", ") + bank::escaped(kind) + " " + std::to_string(n);
  }
  err << "bankconvert: " << count_of(static_cast<std::size_t>(e.questions), "question")
      << " exported, " << skipped << " skipped";
  if (!kinds.empty()) err << " (" << kinds << ")";
  err << "\n";
  // Skipped questions leave the status at 0; only a question file that could not be read raises it
  // to 2.
  if (e.unreadable > 0) {
    err << "bankconvert: " << e.unreadable
        << (e.unreadable == 1 ? " question file" : " question files") << " could not be read"
        << (a.output ? ": nothing written" : ": the GIFT text lacks its questions") << "\n";
    return 2;
  }
  return 0;
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  arguments a;
  // An empty result means that the command is "import" or "export" and its arguments fit, so the
  // choice below needs no third case.
  if (const auto status = parse(args, a, out, err)) return *status;
  try {
    return a.command == "import" ? import_file(a, err) : export_folder(a, out, err);
  } catch (const bankcheck::cannot_run& e) {
    err << "bankconvert: " << bank::escaped(e.what()) << "\n";
  } catch (const console::program_error& e) {
    err << "bankconvert: " << bank::escaped(e.what()) << "\n";
  }
  // Reached only from the two handlers: a failure thrown by either command ends as one line on
  // `err` and status 2. Other exceptions pass through to the caller.
  return 2;
}

}  // namespace bankconvert
