#include <filesystem>

#include "console/random.hpp"
#include "console/terminal_console.hpp"
#include "quiz/driver.hpp"

// The quiz on the real terminal, with the bank in the current folder.
int main() {
  return console::run_on_terminal([](console::console_base& con) {
    console::system_random rng(con.time_of_day());
    quiz::quiz_state state(con, rng, std::filesystem::path("."));
    return quiz::run_quiz(state);
  });
}
