#include <filesystem>

#include "console/random.hpp"
#include "console/terminal_console.hpp"
#include "shuffle/operations.hpp"

// Runs on the bank in the current folder; takes no arguments.
int main() {
  return console::run_on_terminal([](console::console_base& con) {
    console::system_random rng(con.time_of_day());
    shuffler::disk_files files;
    shuffler::shuffle_state state(con, rng, files, std::filesystem::path("."));
    return shuffler::run_shuffle(state);
  });
}
