#pragma once
// The driver: start-up, the menu, the quiz loop and the summary. Each operation returns where
// the program goes next; one loop in run_quiz follows them, so a run of any length uses
// constant stack.
#include <string_view>

#include "quiz/outcome.hpp"
#include "quiz/state.hpp"

namespace quiz {

// The whole program, from start-up until it ends. Returns the exit status.
int run_quiz(quiz_state& s);

// The subject letters of the menu; a subject quiz draws from the topics whose titles start with
// its letter.
inline constexpr std::string_view menu_letters = "AEFHLNP";

// Where a quiz hands back to the menu.
enum class menu_entry {
  with_score,  // return_to_menu: the run's score, then the title block
  title_only,  // show_title_and_menu: ESC left the question
};
// What the menu's key asked for.
enum class menu_key { start_quiz, summary };

// Start-up, menu, quiz loop, summary.
void start_program(quiz_state& s);
void build_file_table(quiz_state& s);
// False when the bank has no question files: the message is shown and the program ends.
bool return_to_menu(quiz_state& s);
menu_key show_title_and_menu(quiz_state& s);
// One quiz, from its start screen to the menu: pick, load, ask, score, next.
menu_entry play_quiz(quiz_state& s);
void start_quiz(quiz_state& s);
// The file-table entries the menu choice's quiz draws from, into quiz_files.
void choose_quiz_files(quiz_state& s);
// Picks and loads the next question; false when the quiz's files hold no question (said on the
// screen).
bool next_question(quiz_state& s);
// The end of a question after its handler: counting, the label, the separator.
void end_question(quiz_state& s, const outcome& o);
void end_of_question(quiz_state& s, const outcome& o);
void end_uncounted(quiz_state& s);
// True while the quiz has another question to ask.
bool check_quiz_length(quiz_state& s);
void show_summary(quiz_state& s);
void error_exit(quiz_state& s);
void end_program(quiz_state& s);

}  // namespace quiz
