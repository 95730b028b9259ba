/*
 * Runs the shuffler's own reading and slot checks on one question file and turns what they throw
 * into errors in the bank view. A file that can't be read stops there; a readable one has its
 * slots copied, then checked one by one as the shuffler sees them and once in order as the quiz
 * does. The questions the shuffler would keep go back to the caller, and the duplicate check later
 * compares them across files.
 */
#include "bankcheck/shuffle_side.hpp"

#include <map>

#include "bank/escape.hpp"
#include "bank/files.hpp"
#include "bank/question_file.hpp"
#include "bankcheck/draws.hpp"
#include "bankcheck/program_message.hpp"
#include "bankcheck/read_only_files.hpp"
#include "console/scripted_console.hpp"
#include "shuffle/journal.hpp"
#include "shuffle/operations.hpp"

namespace bankcheck {

namespace {

const char* const link_note =
    " (a symbolic link, which shuffle never rewrites; copy the file in its place)";

// A type starting with "*" keeps the question out of `kept`, and so out of the duplicate check as
// well.
bool dropped(const bank::question_record& q) {
  return q.slot_type.starts_with("*");
}

// The file as shuffle reads it; false after its refusal is reported.
bool read_as_shuffle_does(bank_view& b, shuffler::shuffle_state& s, const std::string& name) {
  try {
    shuffler::read_question_file(s);
  } catch (const bank::file_refused& e) {
    // The quiz reads through a link: its questions are still checked there.
    const bool link = e.why() == bank::file_refused::cause::link;
    b.add_placed(
        {severity::error, name, 0, 0, 0, 0,
         split_message(bank::escaped(e.name()), e.what()).reason + (link ? link_note : "")});
    if (!link) b.unreadable.insert(name);
    return false;
  } catch (const console::program_error& e) {
    // This refusal can come from one slot, so the error goes to the slot split out of the message.
    const auto m = split_message(name, e.what());
    b.error(name, m.slot, m.reason);
    b.unreadable.insert(name);
    return false;
  }
  return true;
}

// Each slot checked alone, the others empty: the checks stop at the first fault, and a fault
// is then that slot's.
void check_each_slot(bank_view& b, shuffler::shuffle_state& s, const std::string& name,
                     const bank::file_slots& as_read) {
  for (int i = 1; i <= shuffler::slot_count; ++i) {
    // Every slot is refilled on each pass, so nothing left in the slots by the pass before carries
    // over. With faults in slots 3 and 7, passes 3 and 7 report one each; a single run over the
    // full file would stop at 3.
    for (int k = 1; k <= shuffler::slot_count; ++k)
      s.slot(k) = k == i ? bank::slot_at(as_read, k) : bank::filler_record();
    try {
      shuffler::process_slots(s);
    } catch (const console::program_error& e) {
      b.error(name, i, split_message(name, e.what()).reason);
    }
  }
}

// The quiz's view of the same slots: it stops reading at the first empty one. The questions it
// keeps go to `out`.
void check_quiz_view(bank_view& b, const std::string& name, const bank::file_slots& as_read,
                     shuffled_file& out) {
  // An empty slot matters only when a question follows it. With questions in 1, 3 and 4 and slot 2
  // empty, one error lands on slot 2 and names slot 3; empty slots after the last question raise
  // none.
  int first_empty = 0;
  bool loss_said = false;
  int questions = 0;
  for (int i = 1; i <= shuffler::slot_count; ++i) {
    const auto& q = bank::slot_at(as_read, i);
    const bool empty = bank::quiz_empty_slot(q.slot_text);
    if (q.slot_type == "EOF") break;  // where the end marker stood
    if (empty) {
      if (first_empty == 0) first_empty = i;
      continue;
    }
    ++questions;
    if (first_empty != 0 && !loss_said) {
      b.error(name, first_empty,
              "an empty slot (\"NO QUESTION\" in any letter case) before the question in slot " +
                  std::to_string(i) +
                  ": the quiz stops reading the file there and never asks the questions after "
                  "it; remove the empty slot",
              text_item);
      loss_said = true;  // once a file: the first empty slot is where the loss starts
    }
    if (q.slot_text.empty())
      b.error(name, i, "the question text is empty; the quiz never asks it", text_item);
    if (!dropped(q)) out.kept.emplace_back(i, q);
  }
  if (questions == 0 && b.layouts[name].broken_from == 0)
    b.error(name, 0, "the file holds no question; the quiz never takes a question from it");
}

}  // namespace

shuffled_file shuffle_file(bank_view& b, int topic, int part, const std::string& name) {
  shuffled_file out;
  console::scripted_console con;
  seeded_draws rng(1);
  read_only_files files;
  shuffler::shuffle_state s(con, rng, files, b.folder);
  // The reader is handed only the state, so topic, part and mode must be set before it runs.
  s.topic_number_text = std::to_string(topic);
  s.part_number_text = shuffler::part_text(part);
  s.run_mode = shuffler::run_mode_kind::shuffle;
  if (!read_as_shuffle_does(b, s, name)) return out;
  out.readable = true;
  if (!s.file_beyond.empty()) b.error(name, 0, s.file_beyond);
  // Copied before the slot checks, which overwrite the state's slots with fillers.
  const bank::file_slots as_read = s.slots;
  check_each_slot(b, s, name, as_read);
  check_quiz_view(b, name, as_read, out);
  return out;
}

void check_duplicates(bank_view& b,
                      const std::vector<std::pair<std::string, shuffled_file>>& files) {
  // The first place a record is seen stays in the map, as emplace never replaces it. Three copies
  // give two warnings, both naming the first. Only the key is trimmed; the kept records stay as
  // read.
  std::map<bank::question_record, std::string> first_seen;
  for (const auto& [name, file] : files)
    for (const auto& [slot, q] : file.kept) {
      bank::question_record key = q;
      key.slot_type = bank::trim_trailing_blanks(key.slot_type);
      key.slot_text = bank::trim_trailing_blanks(key.slot_text);
      for (auto& c : key.slot_choice) c = bank::trim_trailing_blanks(c);
      key.slot_answer = bank::trim_trailing_blanks(key.slot_answer);
      const std::string here = name + " slot " + std::to_string(slot);
      const auto [it, fresh] = first_seen.emplace(key, here);
      if (!fresh)
        b.warning(name, slot, "the same question as " + it->second + "; drop one of them");
    }
}

}  // namespace bankcheck
