#include "bankconvert/run.hpp"

#include <unistd.h>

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
#include "console/error.hpp"

namespace fs = std::filesystem;

namespace bankconvert {

namespace {

// Larger than any question collection a platform exports for one topic.
constexpr std::size_t input_limit = std::size_t{16} << 20;

// The letters of the quiz's subject menu: a title must start with one to be reachable by it.
constexpr std::string_view menu_letters = "AEFHLNP";

const char* const usage_line =
    "usage: bankconvert import FILE --topic N [--title TITLE] [--append] [--typed] [-o FOLDER]\n"
    "       bankconvert export [FOLDER] [--topic N] [-o FILE]\n";

const char* const help_text =
    "Brings questions from a learning platform's GIFT or Aiken text into the quiz's bank, and\n"
    "takes the bank out as GIFT.\n"
    "\n"
    "  import FILE --topic N    reads FILE (GIFT or Aiken, UTF-8; told by its content) and\n"
    "                           writes topic N of the bank: its question files and its record\n"
    "                           in TALVO.LST. N is an existing topic (replaced) or the next\n"
    "                           free number (added).\n"
    "    --title TITLE          the topic's title (needed for a new topic; it should start\n"
    "                           with a menu letter: A E F H L N P)\n"
    "    --append               adds the questions after those the topic already has\n"
    "    --typed                a choice question's first attempt is typed where its right\n"
    "                           answer is short and plain\n"
    "    -o FOLDER              the bank's folder (default: the current folder)\n"
    "  export [FOLDER]          prints the bank in FOLDER (default: the current folder) as GIFT\n"
    "    --topic N              only topic N\n"
    "    -o FILE                writes FILE instead of standard output\n"
    "\n"
    "Every question that cannot be brought over is reported as FILE:LINE: reason. An import\n"
    "writes nothing while any question has an error; questions of kinds the bank cannot hold\n"
    "are reported as skipped. The written topic is checked with bankcheck's rules.\n"
    "Exit status: 0 done, 1 errors (nothing written), 2 wrong arguments or no bank.\n";

struct arguments {
  std::string command;
  std::vector<std::string> operands;
  std::optional<int> topic;
  std::optional<std::string> title;
  std::optional<std::string> output;
  bool append = false;
  bool typed = false;
  bool help = false;
  bool version = false;
};

bool whole_number(const std::string& s, int& n) {
  if (s.empty() || s.size() > 3 || s.find_first_not_of("0123456789") != std::string::npos)
    return false;
  n = std::stoi(s);
  return true;
}

// False, with the reason, for arguments the program does not take.
bool parse(const std::vector<std::string>& args, arguments& a, std::string& why) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string name = arg;
    std::optional<std::string> value;
    if (arg.starts_with("--") && arg.find('=') != std::string::npos) {
      name = arg.substr(0, arg.find('='));
      value = arg.substr(arg.find('=') + 1);
    }
    const auto take_value = [&]() -> std::optional<std::string> {
      if (value) return value;
      if (i + 1 < args.size()) return args[++i];
      why = name + " needs a value";
      return std::nullopt;
    };
    if (name == "--help" && !value) {
      a.help = true;
    } else if (name == "--version" && !value) {
      a.version = true;
    } else if (name == "--append" && !value) {
      a.append = true;
    } else if (name == "--typed" && !value) {
      a.typed = true;
    } else if (name == "--topic") {
      const auto v = take_value();
      int n = 0;
      if (!v) return false;
      if (!whole_number(*v, n)) {
        why = "--topic takes a topic number";
        return false;
      }
      a.topic = n;
    } else if (name == "--title") {
      a.title = take_value();
      if (!a.title) return false;
    } else if (name == "-o" || name == "--output") {
      a.output = take_value();
      if (!a.output) return false;
    } else if (arg.starts_with("-") && arg != "-") {
      why = "unknown option " + bank::escaped(arg);
      return false;
    } else if (a.command.empty()) {
      a.command = arg;
    } else {
      a.operands.push_back(arg);
    }
  }
  if (a.help || a.version) return true;
  if (a.command == "import") {
    if (a.operands.size() != 1) {
      why = "import takes one FILE";
      return false;
    }
    if (!a.topic) {
      why = "import needs --topic N";
      return false;
    }
    return true;
  }
  if (a.command == "export") {
    if (a.operands.size() > 1) {
      why = "export takes at most one FOLDER";
      return false;
    }
    if (a.append || a.typed || a.title) {
      why = "--append, --typed and --title belong to import";
      return false;
    }
    return true;
  }
  why = a.command.empty() ? "no command given" : "unknown command " + bank::escaped(a.command);
  return false;
}

int import_file(const arguments& a, std::ostream& err) {
  const fs::path input = a.operands[0];
  const fs::path folder = a.output ? fs::path(*a.output) : fs::path(".");
  const std::string shown_input = bank::escaped(input.string());
  const std::string text = bank::read_bank_file(input, input_limit, bank::links::follow);
  const bool aiken = looks_like_aiken(text);
  const source_file source = aiken ? read_aiken(text) : read_gift(text);

  std::optional<std::string> title;
  if (a.title) {
    std::string converted;
    std::string problem;
    if (!to_cp437(*a.title, converted, problem)) {
      err << "bankconvert: the title " << problem << "\n";
      return 1;
    }
    title = converted;
    const auto first = converted.find_first_not_of(' ');
    if (first == std::string::npos ||
        menu_letters.find(static_cast<char>(
            std::toupper(static_cast<unsigned char>(converted[first])))) == std::string_view::npos)
      err << "bankconvert: warning: the title starts with no menu letter (A E F H L N P): the "
             "topic is reached only by a random quiz\n";
  }

  int errors = 0;
  int skipped = 0;
  for (const auto& p : source.problems) {
    err << shown_input << ":" << bank::escaped(p) << "\n";
    ++errors;
  }
  std::vector<bank::question_record> records;
  const import_options options{a.typed};
  for (const auto& q : source.questions) {
    const std::string where = shown_input + ":" + std::to_string(q.line) + ": ";
    const conversion c = to_record(q, options);
    for (const auto& note : c.notes) err << where << "note: " << bank::escaped(note) << "\n";
    if (c.record) {
      records.push_back(*c.record);
    } else if (c.skipped) {
      err << where << "skipped: " << bank::escaped(c.reason) << "\n";
      ++skipped;
    } else {
      err << where << "error: " << bank::escaped(c.reason) << "\n";
      ++errors;
    }
  }
  if (errors > 0) {
    err << "bankconvert: " << errors << (errors == 1 ? " error" : " errors")
        << ": nothing written\n";
    return 1;
  }
  if (records.empty()) {
    err << "bankconvert: " << shown_input << " holds no question the bank can take\n";
    return 1;
  }
  const topic_written w = write_topic(folder, {*a.topic, title, a.append}, records);
  err << "bankconvert: " << records.size() << " questions " << (aiken ? "(Aiken)" : "(GIFT)")
      << " written to topic " << *a.topic << ", now " << w.questions << " questions in " << w.files
      << (w.files == 1 ? " file" : " files");
  if (skipped > 0) err << "; " << skipped << " skipped";
  err << "\n";
  for (const auto& e : w.erased) err << "bankconvert: erased " << bank::escaped(e) << "\n";

  // What bankcheck says of the files written.
  const auto f = bankcheck::check_bank(folder);
  int check_errors = 0;
  const auto concerns_topic = [&](const std::string& line) {
    for (const auto& name : w.names)
      if (line.find(name + " ") != std::string::npos || line.find(name + ":") != std::string::npos)
        return true;
    return line.find("TALVO.LST") != std::string::npos;
  };
  for (const auto& e : f.errors)
    if (concerns_topic(e)) {
      err << "bankcheck: error: " << bank::escaped(e) << "\n";
      ++check_errors;
    }
  for (const auto& wline : f.warnings)
    if (concerns_topic(wline)) err << "bankcheck: warning: " << bank::escaped(wline) << "\n";
  return check_errors > 0 ? 1 : 0;
}

// Replaces FILE only once the whole text is on the disk.
void write_output(const fs::path& path, const std::string& text) {
  const fs::path temp = path.parent_path() / ("." + path.filename().string() + ".tmp");
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) throw console::program_error(bank::escaped(path.string()) + ": cannot be written");
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    fs::remove(temp, ec);
    throw console::program_error(bank::escaped(path.string()) + ": cannot be written");
  }
}

int export_folder(const arguments& a, std::ostream& out, std::ostream& err) {
  const fs::path folder = a.operands.empty() ? fs::path(".") : fs::path(a.operands[0]);
  const exported e = export_bank(folder, a.topic);
  if (a.output) {
    write_output(*a.output, e.gift);
  } else {
    out << e.gift;
  }
  for (const auto& m : e.messages) err << bank::escaped(m) << "\n";
  int skipped = 0;
  std::string kinds;
  for (const auto& [kind, n] : e.skipped) {
    skipped += n;
    kinds += (kinds.empty() ? "" : ", ") + bank::escaped(kind) + " " + std::to_string(n);
  }
  err << "bankconvert: " << e.questions << " questions exported, " << skipped << " skipped";
  if (!kinds.empty()) err << " (" << kinds << ")";
  err << "\n";
  return 0;
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  arguments a;
  std::string why;
  if (!parse(args, a, why)) {
    err << "bankconvert: " << why << "\n" << usage_line;
    return 2;
  }
  if (a.help) {
    out << usage_line << "\n" << help_text;
    return 0;
  }
  if (a.version) {
    out << "bankconvert 1.0\n";
    return 0;
  }
  try {
    return a.command == "import" ? import_file(a, err) : export_folder(a, out, err);
  } catch (const bankcheck::cannot_run& e) {
    err << "bankconvert: " << bank::escaped(e.what()) << "\n";
  } catch (const console::program_error& e) {
    err << "bankconvert: " << bank::escaped(e.what()) << "\n";
  }
  return 2;
}

}  // namespace bankconvert
