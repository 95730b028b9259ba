#pragma once
// What an onlooker of the quiz is told (a record of the run, a benchmark), and how the choice of
// questions can be handed to someone else (a review of missed questions). The quiz runs the same
// with or without them; neither may stop or slow it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bank/bank.hpp"
#include "bank/question_file.hpp"
#include "console/text.hpp"

namespace quiz {

// A question as it was picked, before any screen changed the slot.
struct question_facts {
  std::string file;  // the question file's name, e.g. TALVOQ3.2
  int slot = 0;
  std::string topic_number;  // as in the file name
  std::string topic_title;
  bank::question_record stored;  // the record as the file holds it
};

// What the quiz keeps for its observer from one call to the next.
struct watch_notes {
  bool quiz_open = false;
  // The run's score when the quiz started: the quiz's own is told at its end.
  console::number total_at_start = 0;
  console::number maximum_at_start = 0;
  // The last file's slots as stored: a question is named by its record before the quiz's own
  // changes to it.
  bank::file_slots stored_set;
  question_facts current;          // the question picked last
  double question_started_at = 0;  // seconds since midnight
};

struct question_outcome {
  bool asked = true;  // false: counted as shown only (a passage, a kind counted without asking)
  console::number points = 0;
  console::number full_value = 0;  // what the maximum grew by
  int attempts = 0;
  bool given_up = false;
  double seconds = 0;
};

class observer {
 public:
  virtual ~observer() = default;
  // `at`: seconds since 1970, UTC.
  virtual void quiz_started(const std::string& menu_choice, std::int64_t at) = 0;
  virtual void question_ended(const question_facts& q, const question_outcome& o,
                              std::int64_t at) = 0;
  // Total and maximum are the quiz's own, not the run's.
  virtual void quiz_ended(console::number total, console::number maximum, std::int64_t at) = 0;
  // One line for the summary when something went wrong; empty when all is well.
  virtual std::string trouble() = 0;
};

// A question the chooser wants asked: a file-table entry and a slot of its file.
struct chosen_question {
  int entry = 0;  // the entry's index in the file table, from 0
  int slot = 0;   // 1 to 10
};

class question_chooser {
 public:
  virtual ~question_chooser() = default;
  // Called when a quiz of the menu choice is about to start, with the indices of the file-table
  // entries it draws from; returns how many questions the chooser has for it (0: nothing to ask).
  virtual int plan(const std::vector<int>& entries, const std::vector<std::string>& names) = 0;
  // The next planned question, or nothing when the plan is used up.
  virtual std::optional<chosen_question> next() = 0;
  // The menu's line when the plan is empty.
  virtual std::string nothing_left() const = 0;
};

}  // namespace quiz
