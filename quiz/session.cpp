/*
 * Drives the quiz one question at a time over a single quiz_state that all calls share. A question
 * is first loaded into that state and copied out, and asking it copies it back before the quiz's
 * own screens run.
 */
#include "quiz/session.hpp"

#include "console/error.hpp"
#include "quiz/driver.hpp"
#include "quiz/loading.hpp"

namespace quiz {

session::session(console::console_base& con, console::random_source& rng,
                 std::filesystem::path folder)
    : state_(con, rng, std::move(folder)) {}

void session::start() {
  start_program(state_);
}

void session::start_quiz(quiz_kind kind, char letter) {
  state_.choose_quiz(kind, letter);
  quiz::start_quiz(state_);
}

std::optional<question> session::prepare_question(const std::string& file, int slot) {
  auto& s = state_;
  if (slot < 1 || slot > 10) return std::nullopt;
  ++s.question_number;
  s.question_file_name = file;
  s.topic_title.clear();
  // A file missing from the table leaves the title empty.
  for (const auto& e : s.file_table)
    if (e.name == file) s.topic_title = e.title;
  s.question_slot = slot;
  load_question_file(s, true);
  if (slot > s.loaded_question_count) return std::nullopt;
  return question{file, s.topic_title, slot, s.slot()};
}

outcome session::ask(const question& q) {
  auto& s = state_;
  s.question_file_name = q.file;
  s.topic_title = q.title;
  s.question_slot = q.slot;
  // Putting the record back lets a prepared question be asked even after another file was loaded
  // over the set.
  s.slot() = q.loaded;
  outcome o = show_question(s);
  while (o.kind == outcome_kind::left && o.action == global_action::restart)
    o = print_question_header(s);
  if (o.kind != outcome_kind::left) end_question(s, o);
  return o;
}

int session::run() {
  return run_quiz(state_);
}

}  // namespace quiz
