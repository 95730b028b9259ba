#pragma once
// The step functions of the shuffler and the operations they share. A step function returns
// the step that follows it.
#include <string>

#include "shuffle/state.hpp"

namespace shuffler {

// The driver: runs steps from start_program until the program ends. Returns the exit status:
// 0 after the closing line, 1 after the error report.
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
