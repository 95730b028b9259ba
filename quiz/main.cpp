/*
 * Turns the command line into one run of the quiz and returns its exit status. Arguments are
 * parsed and checked first, then the bank folder is found, then the optional record and review
 * objects are built. Only after that does the terminal start, and the quiz state made inside its
 * callback borrows those objects until run_quiz returns.
 */
#include <filesystem>
#include <iostream>
#include <memory>

#include "cli/arguments.hpp"
#include "cli/installed.hpp"
#include "console/random.hpp"
#include "console/terminal_console.hpp"
#include "quiz/driver.hpp"
#include "record/record.hpp"
#include "record/review.hpp"

// The quiz on the real terminal, with the bank in FOLDER or the current folder.
int main(int argc, char** argv) {
  cli::arguments args("quiz", "[OPTION]... [FOLDER]",
                      "Drill-and-practice biochemistry quiz on the question bank in FOLDER\n"
                      "(default: the current folder).");
  std::optional<std::string> folder;
  args.operand("FOLDER", folder);
  std::optional<std::string> sound;
  args.option("sound", 0, "WHERE",
              "where tones go: the sound device, the terminal's bell (one ring for a run of "
              "tones) or nowhere; by default the bell in an SSH session or when no sound "
              "device opens, else the sound device",
              sound, {"speaker", "bell", "off"});
  std::optional<std::string> record_file;
  args.option("record", 0, "FILE",
              "add every counted question and every quiz to the SQLite record FILE "
              "(created readable by you only when missing)",
              record_file);
  bool review = false;
  args.flag("review", 0,
            "with --record: R and the subject letters ask only questions the record "
            "shows missed, most recent first",
            review);
  args.epilogue(
      "Reads the subject index TALVO.LST and the question files TALVOQ<topic>.<part>;\n"
      "writes no file unless --record is given.\n" +
      cli::installed_files_text());
  if (const auto status = args.parse(argc, argv, std::cout, std::cerr)) return *status;
  const auto bank = cli::bank_folder("quiz", folder, std::cerr);
  if (!bank) return 2;
  // Checked before the recorder is built, so this usage mistake ends with status 2 and leaves the
  // record file alone.
  if (review && !record_file) {
    std::cerr << "quiz: --review needs --record FILE; usage: " << args.usage_line() << "\n";
    return 2;
  }
  // SQLite is loaded here, and only here: a run without a record never touches it.
  std::unique_ptr<record::recorder> recorder;
  // Declared after recorder, so it is destroyed first: it is built on *recorder.
  std::unique_ptr<record::review> chooser;
  if (record_file) {
    std::error_code ec;
    // Resolves links and dots so that one folder reached by different paths gets one name in the
    // record; if that fails, ec is set and the folder goes in as given.
    const auto where = std::filesystem::weakly_canonical(std::filesystem::absolute(*bank), ec);
    recorder = std::make_unique<record::recorder>(*record_file, record::login_name(),
                                                  ec ? *bank : where.string());
    if (review) chooser = std::make_unique<record::review>(*recorder, *bank);
  }
  // No --sound means automatic; the last branch needs no test because the option lists just three
  // values.
  const console::sound_output tones = !sound                ? console::sound_output::automatic
                                      : *sound == "speaker" ? console::sound_output::speaker
                                      : *sound == "bell"    ? console::sound_output::bell
                                                            : console::sound_output::off;
  return console::run_on_terminal(
      [&](console::console_base& con) {
        console::system_random rng(con.time_of_day());
        quiz::quiz_state state(con, rng, std::filesystem::path(*bank));
        state.sample_bank_folder = cli::installed_sample_bank().string();
        // Either pointer may be null, and the quiz tests for that. With --record alone the watcher
        // is set and the chooser null, so questions are recorded but still drawn at random.
        state.watcher = recorder.get();
        state.chooser = chooser.get();
        return quiz::run_quiz(state);
      },
      tones);
}
