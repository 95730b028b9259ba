/*
 * Settles the folder from the command line, then runs the whole shuffle inside a terminal session,
 * on a state built from that session's console.
 */
#include <filesystem>
#include <iostream>

#include "cli/arguments.hpp"
#include "cli/installed.hpp"
#include "console/random.hpp"
#include "console/terminal_console.hpp"
#include "shuffle/operations.hpp"

// Runs on the bank in FOLDER or the current folder.
int main(int argc, char** argv) {
  cli::arguments args("shuffle", "[OPTION]... [FOLDER]",
                      "Puts every topic of the question bank in FOLDER (default: the current\n"
                      "folder) into a new random order, drops the questions marked for removal\n"
                      "and checks the records.");
  std::optional<std::string> folder;
  args.operand("FOLDER", folder);
  args.epilogue(
      "Reads and rewrites the subject index TALVO.LST and the question files\n"
      "TALVOQ<topic>.<part>; run it on a copy of the sample bank, never on the\n"
      "installed one.\n" +
      cli::installed_files_text());
  // A status here ends the program before a folder is looked for or the terminal is taken.
  if (const auto status = args.parse(argc, argv, std::cout, std::cerr)) return *status;
  const auto bank = cli::bank_folder("shuffle", folder, std::cerr);
  // Status 2 stays apart from the 1 that run_shuffle returns after its error report.
  if (!bank) return 2;
  return console::run_on_terminal([&](console::console_base& con) {
    console::system_random rng(con.time_of_day());
    shuffler::disk_files files;
    // The state keeps references to con, rng and files, so they are declared before it and must
    // outlive it.
    shuffler::shuffle_state state(con, rng, files, std::filesystem::path(*bank));
    const auto guide = cli::installed_guide();
    if (!guide.empty()) state.support = "For help see shuffle(6) and " + guide.string();
    return shuffler::run_shuffle(state);
  });
}
