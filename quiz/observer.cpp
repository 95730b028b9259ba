/*
 * Passes the progress of a quiz to an optional watcher; with none set, each hook returns at once.
 * The start hook must run first: it opens the quiz and saves the run's score. Picking a question
 * stores its facts and clock time, which the question's end reports with its result. The quiz's
 * end reports the score gained since the start.
 */
#include <algorithm>

#include "quiz/questions/scoring.hpp"
#include "quiz/watching.hpp"

namespace quiz {

namespace {

std::int64_t now(quiz_state& s) {
  return s.con.calendar_time();
}

// The topic number stands between the bank name's "Q" and the part's ".".
std::string topic_number_of(const quiz_state& s, const std::string& file) {
  // For bank "TALVO" and file "TALVOQ3.2", from is 6 and dot is 7, which gives "3"; a name without
  // a later dot gives an empty text.
  const std::size_t from = s.bank_name.size() + 1;
  const std::size_t dot = file.find('.', from);
  if (file.size() <= from || dot == std::string::npos) return {};
  return file.substr(from, dot - from);
}

}  // namespace

void watch_quiz_started(quiz_state& s) {
  if (s.watcher == nullptr) return;
  s.watching.quiz_open = true;
  s.watching.total_at_start = s.score_total;
  s.watching.maximum_at_start = s.score_maximum;
  s.watcher->quiz_started(s.menu_choice, now(s));
}

void watch_question_picked(quiz_state& s) {
  if (s.watcher == nullptr) return;
  auto& q = s.watching.current;
  q.file = s.question_file_name;
  q.slot = s.question_slot;
  q.topic_number = topic_number_of(s, s.question_file_name);
  q.topic_title = s.topic_title;
  q.stored = bank::slot_at(s.watching.stored_set, s.question_slot);
  s.watching.question_started_at = s.con.time_of_day();
}

void watch_question_ended(quiz_state& s, const outcome& ended) {
  if (s.watcher == nullptr || !s.watching.quiz_open) return;
  question_outcome o;
  o.asked = ended.asked();
  o.points = ended.points;
  o.full_value = o.asked ? full_points : 0;
  // Answers given: digit keys of a choice question, typed lines (a "give up" too) of a typed one.
  o.attempts = o.asked ? std::max(1, ended.attempts) : 0;
  o.given_up = ended.given_up;
  // Started at 86390 and ended at 5, the difference is -86385, which becomes 15.
  double seconds = s.con.time_of_day() - s.watching.question_started_at;
  if (seconds < 0) seconds += 86400;  // past midnight
  o.seconds = seconds;
  s.watcher->question_ended(s.watching.current, o, now(s));
}

void watch_quiz_ended(quiz_state& s) {
  if (s.watcher == nullptr || !s.watching.quiz_open) return;
  // Closing first makes a second end, or a late question end, report nothing.
  s.watching.quiz_open = false;
  s.watcher->quiz_ended(s.score_total - s.watching.total_at_start,
                        s.score_maximum - s.watching.maximum_at_start, now(s));
}

}  // namespace quiz
