#pragma once
// The step functions of the shuffler and the operations they share. A step function returns
// the step that follows it.
#include <string>

#include "console/error.hpp"
#include "console/steps.hpp"
#include "shuffle/state.hpp"

namespace shuffler {

// Runs one named step and returns the next.
step run_step(shuffle_state& s, step st);

// Runs steps from `from`, each naming the next, until the program has finished or stop_when is
// true for the step about to run; returns that step. A failing operation or a fault goes on
// with the error report.
template <class stop_rule>
step run_steps(shuffle_state& s, step from, stop_rule&& stop_when) {
  const auto run = [&s](step st) { return run_step(s, st); };
  const auto on_failure = [&s](step at, const console::program_error& e) {
    // A failure inside the report itself ends the run at once.
    if (at == step::error_report) {
      if (s.error_reason.empty()) s.error_reason = e.what();
      return step::finished;
    }
    s.error_reason = e.what();
    if (s.journal_written)
      s.error_reason +=
          "; the next run of shuffle completes the rewrite of topic " + s.topic_number_text;
    return step::error_report;
  };
  return console::run_named_steps(from, step::finished, run, stop_when, on_failure);
}

// The whole run, from start-up until the program ends. Returns the exit status: 0 after the
// closing line, 1 after the error report.
int run_shuffle(shuffle_state& s);

// Start-up, the topic walk and the reading of a topic.
step start_program(shuffle_state& s);
step next_topic(shuffle_state& s);
step take_topic_record(shuffle_state& s);
step read_question_file(shuffle_state& s);
step process_slots(shuffle_state& s);
step collect_slots(shuffle_state& s);
step next_part(shuffle_state& s);
step error_report(shuffle_state& s);
void clear_slots(shuffle_state& s);

// The checks of one slot: returns when it passes; otherwise prints the fault's message and
// raises program_error naming the file and slot.
void check_slot(shuffle_state& s, int i);

// Shuffling and rewriting.
step shuffle_entries(shuffle_state& s);
step rewrite_topic(shuffle_state& s);
step commit_rewrite(shuffle_state& s);
step repair_index(shuffle_state& s);
step erase_surplus_files(shuffle_state& s);
step close_rewrite(shuffle_state& s);
step end_of_topic(shuffle_state& s);
step finish(shuffle_state& s);

// The name of the current topic's question file for the current part number text.
std::string current_file_name(const shuffle_state& s);
std::filesystem::path index_path(const shuffle_state& s);

// The support line that ends the error report.
extern const char* const support_line;

}  // namespace shuffler
