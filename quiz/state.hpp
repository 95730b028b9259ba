#pragma once
// The quiz program's one program-wide state: what lives from one question to the next for the
// whole run.
#include <filesystem>
#include <string>
#include <vector>

#include "bank/bank.hpp"
#include "bank/question_file.hpp"
#include "console/console.hpp"
#include "console/random.hpp"
#include "console/text.hpp"
#include "quiz/observer.hpp"

namespace quiz {

using console::number;

// The kind of quiz the menu starts. The menu's value for the random quiz is "4", as the record
// of a run stores it; a subject quiz keeps the letter as typed.
enum class quiz_kind { random, subject };
inline constexpr std::string_view random_quiz_choice = "4";

// Which keys end the answer-key wait. A count of two or more choices is a mode of its own: the
// digits 1 to that count (choice_keys).
enum class key_mode_kind : int {
  true_false = -1,
  any_key = 0,
  enter = 1,
};
constexpr key_mode_kind choice_keys(int choice_count) {
  return static_cast<key_mode_kind>(choice_count);
}

// A slot of the question set holds one record as the bank layer reads it; the set holds the
// ten slots of the file last read, from 0 (slot_at takes the slot number, 1 to 10).
using question_slot_data = bank::question_record;
using question_set_data = bank::file_slots;

constexpr int max_files = 250;

// One entry of the file table: a question file a quiz may draw from.
struct topic_entry {
  std::string name;  // empty when its topic's file count is no number
  std::string title;
  int record = 0;  // the subject index record the entry came from
};

struct quiz_state {
  quiz_state(console::console_base& c, console::random_source& r, std::filesystem::path folder)
      : con(c), rng(r), bank_folder(std::move(folder)) {}

  console::console_base& con;
  console::random_source& rng;
  std::filesystem::path bank_folder;

  // Start-up and file table.
  std::string bank_name{bank::base_name};
  std::vector<topic_entry> file_table;  // at most max_files entries
  // Why the file table has no first entry, for the line under " DATA FILES NOT PRESENT".
  std::string no_files_reason;
  // Where the sample bank is installed beside the program; empty when it is not.
  std::string sample_bank_folder;
  int exit_status = 0;  // a run that could do nothing is not a success

  // The quiz.
  std::string menu_choice;
  int question_number = 0;
  int quiz_length = 0;
  // Indices of the file-table entries a quiz draws from; a file that loads no question leaves.
  std::vector<int> quiz_files;
  std::string question_file_name;
  std::string topic_title;
  question_set_data question_set;
  int question_slot = 0;  // 1 to 10, as the screen shows it
  int loaded_question_count = 0;

  // Scoring and colours.
  number score_total = 0;
  number score_maximum = 0;
  int questions_done = 0;
  bool sound_on = false;
  int background_colour = 7;
  int text_colour = 6;
  int separator_colour = 0;
  int menu_colour = 0;

  // The true filler of the last generated statement. It outlives its question: a "#"
  // alternative of a later question's choice is drawn near it.
  std::string true_filler;

  // Why the error exit was taken, for its reason line.
  std::string error_reason;

  // Onlookers of the run (both may be null; see observer.hpp) and what they are told.
  observer* watcher = nullptr;
  question_chooser* chooser = nullptr;
  watch_notes watching;
  int review_length = 0;  // the length of a quiz the chooser plans

  question_slot_data& slot_at(int slot_number) { return bank::slot_at(question_set, slot_number); }
  question_slot_data& slot() { return slot_at(question_slot); }
  // The menu's choice of the next quiz: the random one, or the subject quiz of the letter as
  // typed.
  void choose_quiz(quiz_kind kind, char letter = 'A') {
    menu_choice =
        kind == quiz_kind::random ? std::string(random_quiz_choice) : std::string(1, letter);
  }
  quiz_kind kind_of_quiz() const {
    return menu_choice == random_quiz_choice ? quiz_kind::random : quiz_kind::subject;
  }
};

}  // namespace quiz
