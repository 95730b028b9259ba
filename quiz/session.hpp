#pragma once
// The quiz engine seen from outside (the checker, fuzz targets, tests): start it on a folder
// with a console and a random source, pick a question by file and slot, ask it, and read how it
// ended. Every screen is drawn by the quiz's own code, as in a run of the program.
#include <filesystem>
#include <optional>
#include <string>

#include "console/console.hpp"
#include "console/random.hpp"
#include "quiz/outcome.hpp"
#include "quiz/state.hpp"

namespace quiz {

// A question ready to be asked: its file, its slot and the record as the quiz loaded it.
struct question {
  std::string file;
  std::string title;
  int slot = 0;
  bank::question_record loaded;
};

class session {
 public:
  session(console::console_base& con, console::random_source& rng, std::filesystem::path folder);

  // The program's start-up: the file table from the subject index. A failing index raises
  // console::program_error, as start-up does.
  void start();
  // The start screen of a quiz: a random quiz, or a subject quiz of the letter's topics.
  void start_quiz(quiz_kind kind, char letter = 'A');
  // Loads the file and makes its slot (1 to 10) the next question, as the quiz loop does but
  // without the draws that pick them or reject a short file. Empty when the slot holds no
  // question. A file that cannot be read raises console::program_error.
  std::optional<question> prepare_question(const std::string& file, int slot);
  // Asks the prepared question to its end: its screens, keys and scoring, then the end of the
  // question (counting and separator) unless a global key left it. A colour key asks it again
  // from its header, as in the quiz.
  outcome ask(const question& q);

  // The whole program from start-up; returns its exit status.
  int run();

  quiz_state& state() { return state_; }
  const quiz_state& state() const { return state_; }

 private:
  quiz_state state_;
};

}  // namespace quiz
