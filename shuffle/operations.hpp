#pragma once
// The shuffler's story: start, then each topic in turn (read every file of it, shuffle, write
// the new files, put them in place, correct the index), then the closing line. A failing file
// operation or a faulty record raises console::program_error, which ends the run through the
// error report.
#include <string>

#include "console/error.hpp"
#include "shuffle/state.hpp"

namespace shuffler {

// The whole run, from start-up until the program ends. Returns the exit status: 0 after the
// closing line, 1 after the error report.
int run_shuffle(shuffle_state& s);

// Start-up: banner, lock, recovery of a killed run, the index. True when the index lists a
// single topic, which is then looked at once on its own before the topic walk.
bool start_program(shuffle_state& s);
// Moves the topic walk on to the next topic and reads its record; false after the last topic.
bool next_topic(shuffle_state& s);
// Reads, shuffles and rewrites the current topic, and clears the working rows after it.
void work_on_topic(shuffle_state& s);

// Reading a topic.
void take_topic_record(shuffle_state& s);
void read_question_file(shuffle_state& s);  // the current part into the slots
void process_slots(shuffle_state& s);       // drop marks, trailing periods, the checks
void collect_slots(shuffle_state& s);       // the kept questions into the entry table
bool next_part(shuffle_state& s);           // false after the topic's last file
void clear_slots(shuffle_state& s);

// The checks of one slot: returns when it passes; otherwise prints the fault's message and
// raises program_error naming the file and slot.
void check_slot(shuffle_state& s, int i);

// Shuffling and rewriting. shuffle_entries is false when the topic has no question to shuffle.
bool shuffle_entries(shuffle_state& s);
void write_new_files(shuffle_state& s);  // under temporary names, the old files untouched
void put_in_place(shuffle_state& s);     // the journal, then the new files in place
bool repair_index(shuffle_state& s);     // false when the topic keeps its number of files
void erase_surplus_files(shuffle_state& s);
void close_rewrite(shuffle_state& s);
void end_of_topic(shuffle_state& s);
void finish(shuffle_state& s);
void error_report(shuffle_state& s);

// The name of the current topic's question file for the current part number text.
std::string current_file_name(const shuffle_state& s);
std::filesystem::path index_path(const shuffle_state& s);

// The support line that ends the error report where no guide is installed beside the program.
extern const char* const support_line;

}  // namespace shuffler
