#include <string_view>

#include "bank/bank.hpp"
#include "bank/keywords.hpp"
#include "bank/question_file.hpp"
#include "console/error.hpp"
#include "shuffle/operations.hpp"

namespace shuffler {

using console::number_value;

// The authors' guide as installed beside the programs.
const char* const support_line = "For help see shuffle(6) and bankcheck(1).";

namespace {

[[noreturn]] void fault(shuffle_state& s, int i, std::string_view message, const std::string& why) {
  if (!message.empty()) s.con.print_text(message, true);
  throw console::program_error(current_file_name(s) + ", slot " + std::to_string(i) + ": " + why);
}

void refuse_unread_content(shuffle_state& s) {
  if (!s.file_beyond.empty())
    throw console::program_error(current_file_name(s) + " " + s.file_beyond);
}

}  // namespace

int run_shuffle(shuffle_state& s) {
  try {
    if (start_program(s)) work_on_topic(s);
    while (next_topic(s)) work_on_topic(s);
    finish(s);
    return 0;
  } catch (const console::program_error& e) {
    s.error_reason = e.what();
    if (s.journal_written)
      s.error_reason +=
          "; the next run of shuffle completes the rewrite of topic " + s.topic_number_text;
  }
  try {
    error_report(s);
  } catch (const console::program_error&) {
    // A report that cannot be shown ends the run all the same.
  }
  return 1;
}

void work_on_topic(shuffle_state& s) {
  take_topic_record(s);
  for (;;) {
    read_question_file(s);
    process_slots(s);
    if (s.run_mode == run_mode_kind::only_one) {
      // The single topic of an index is first looked at on its own: its first file is shown as
      // the only one available and checked, and nothing is collected; the topic walk then reads
      // the topic again and shuffles it.
      refuse_unread_content(s);
      s.run_mode = run_mode_kind::null;
      break;
    }
    collect_slots(s);
    if (!next_part(s)) break;
  }
  if (shuffle_entries(s)) {
    write_new_files(s);
    put_in_place(s);
    if (repair_index(s)) erase_surplus_files(s);
    close_rewrite(s);
  }
  end_of_topic(s);
}

std::string current_file_name(const shuffle_state& s) {
  return bank::question_file_name(s.bank_name, s.topic_number_text, s.part_number_text);
}

std::filesystem::path index_path(const shuffle_state& s) {
  return s.bank_folder / s.index_name;
}

void clear_slots(shuffle_state& s) {
  for (int i = 1; i <= slot_count; ++i) s.slot(i) = bank::filler_record();
}

bool start_program(shuffle_state& s) {
  // The generator was seeded from the time of day when it was made.
  auto& c = s.con;
  s.run_mode = run_mode_kind::null;
  c.clear_screen();
  c.set_colour(7, 1);
  c.function_key_line_off();
  clear_slots(s);
  c.print_text("***** Let's do the VEXIL Shuffle *****", true);
  // Two runs in one folder would act on each other's temporary files and journal: the second
  // stops here, before it touches anything.
  s.files.lock_folder(s.bank_folder);
  // A run that was killed half way through a rewrite is finished before the bank is read.
  rewrite_commit(s.files, s.bank_folder, s.bank_name).recover();

  // A missing index is not created: it reads as no topics.
  const std::string name = bank::index_file_name(s.bank_name);
  const std::string found = find_name(s.files, s.bank_folder, name);
  s.index_name = s.files.exists(s.bank_folder / found) ? found : std::string();
  s.index_bytes = s.index_name.empty() ? std::string() : s.files.read(index_path(s));
  const std::string& bytes = s.index_bytes;
  s.topic_count = number_value(bank::parse_record(bytes).number);
  // Every topic record is checked before any topic is read, so a faulty index writes nothing.
  for (int k = 1; static_cast<number>(k) <= s.topic_count; ++k)
    bank::topic_record(bytes, k, s.index_name);
  c.print_text("", true);

  if (s.topic_count != 1) return false;
  s.topic_record = bank::topic_record(bytes, 1, s.index_name);
  s.topic_record_number = 2;
  s.run_mode = run_mode_kind::only_one;
  return true;
}

bool next_topic(shuffle_state& s) {
  s.con.locate(5, 1);
  ++s.topic_cursor;
  if (static_cast<number>(s.topic_cursor) > s.topic_count) return false;
  // The run's own copy holds its corrections, so a topic walked twice (a one-topic index) sees
  // its new file count.
  s.topic_record = bank::topic_record(s.index_bytes, s.topic_cursor, s.index_name);
  s.topic_record_number = s.topic_cursor + 1;
  return true;
}

void take_topic_record(shuffle_state& s) {
  s.file_count_text = s.topic_record.count;
  s.topic_number_text = bank::trim_trailing_blanks(s.topic_record.number);
  s.topic_files = file_count_of(s.file_count_text).value_or(1);
  s.topic_file_names.clear();
  s.topic_file_ids.clear();
  s.topic_file_hashes.clear();
  s.part_number_text = "1";
  if (s.file_count_text != "1") s.run_mode = run_mode_kind::shuffle;
}

void read_question_file(shuffle_state& s) {
  const std::string name = current_file_name(s);
  clear_slots(s);
  const std::string found = find_name(s.files, s.bank_folder, name);
  const std::string bytes = s.files.read(s.bank_folder / found);
  // Taken after the read: a file replaced in between shows as changed when it is checked.
  const auto seen = s.files.identify(s.bank_folder / found);
  if (!seen) throw console::program_error(name + ": the file is missing");
  s.topic_file_names.push_back(found);
  s.topic_file_ids.push_back(*seen);
  s.topic_file_hashes.push_back(content_hash(bytes));

  s.con.print_text("\r");
  s.con.print_text(name);
  s.con.print_text(" ");
  if (s.run_mode == run_mode_kind::only_one) s.con.print_text(" IS THE ONLY ONE AVAILABLE", true);

  const auto read = bank::read_question_file(name, bytes, bank::reading::shuffle, s.slots);
  // Whatever the loop never reached would be lost by the rewrite: the file is refused once
  // its marks are shown.
  s.file_beyond = read.beyond;
  // An empty slot is what the quiz takes for one, in any letter case, and is spelled one way
  // from here on; "No question" (dropped_text) stands for a dropped question.
  for (int i = 1; i <= slot_count; ++i)
    if (bank::quiz_empty_slot(s.slot(i).slot_text)) s.slot(i).slot_text = bank::empty_slot_text;
}

void process_slots(shuffle_state& s) {
  for (int i = 1; i <= slot_count; ++i) {
    auto& q = s.slot(i);
    if (q.slot_type.starts_with(bank::drop_mark)) {
      q.slot_text = bank::dropped_text;
      q.slot_answer = "0";
      q.slot_type = bank::dropped_type;
    }
    bank::strip_choice_periods(q);
    check_slot(s, i);
  }
}

void check_slot(shuffle_state& s, int i) {
  const auto& q = s.slot(i);
  const number a = number_value(q.slot_answer);
  if (q.slot_type.starts_with(bank::choice_type)) {
    if (q.slot_text == bank::which_is_true_lower_case && a == 0)
      fault(s, i, "No answer provided in a WIT question", "a \"wit\" question without an answer");
    if (q.slot_text == bank::false_statement_lower_case && a == 0)
      fault(s, i, "Which one is supposed to be the false statement?  Process aborted.",
            "a \"stfs\" question that does not say which statement is false");
  } else if (q.slot_type == bank::true_false_type) {
    std::size_t lengths = 0;
    for (const auto& choice : q.slot_choice) lengths += choice.size();
    if (lengths <= 9 && a == 0 && q.slot_text.size() > 11)
      fault(s, i, "Error in a TRUE/FALSE field - no answer is given",
            "a true/false statement without an answer");
  }
  // A kept question is written back with every item quoted; an item the written form cannot
  // carry would come back changed, so the topic is not rewritten at all.
  if (q.slot_text == bank::empty_slot_text || q.slot_text == bank::dropped_text) return;
  // No item read from a file can hold byte 26 (it ends the file), so a quote is all there is.
  const auto item_fault = [&](const std::string& item, const std::string& what) {
    if (!bank::writable_item(item))
      fault(s, i, "",
            what + " holds a double quote, which the written form of the file cannot carry");
  };
  item_fault(q.slot_type, "the type");
  item_fault(q.slot_text, "the question text");
  for (std::size_t c = 1; c <= q.slot_choice.size(); ++c)
    item_fault(q.slot_choice[c], "choice " + std::to_string(c));
  item_fault(q.slot_answer, "the answer");
}

void collect_slots(shuffle_state& s) {
  for (int i = 1; i <= slot_count; ++i) {
    auto& q = s.slot(i);
    if (q.slot_text == bank::empty_slot_text) {
      s.con.print_text("_");
    } else if (q.slot_text == bank::dropped_text) {
      s.con.print_text("*");
    } else {
      ++s.entry_count;
      s.entry(s.entry_count) = q;
      s.con.print_text("\x02");
    }
  }
  // The marks stay on the screen until the topic is shuffled, which shows them all.
  s.con.present_progress();
  refuse_unread_content(s);
  for (int i = 1; i <= slot_count; ++i) {
    const auto type = s.slot(i).slot_type;
    s.slot(i) = bank::filler_record();
    s.slot(i).slot_type = type;
  }
}

bool next_part(shuffle_state& s) {
  const int p = static_cast<int>(number_value(s.part_number_text)) + 1;
  if (p > s.topic_files) {
    s.con.print_text("", true);
    return false;
  }
  s.part_number_text = part_text(p);
  return true;
}

void error_report(shuffle_state& s) {
  // Before the commit point the topic is left as it was: its temporary files go. One that
  // cannot be removed now is removed by the next run.
  for (const auto& t : s.temporaries) s.files.erase_quietly(t);
  s.temporaries.clear();
  auto& c = s.con;
  c.print_text("\r\r\r");
  c.print_text(">ERROR ...", true);
  c.print_text(" " + s.error_reason, true);
  c.print_text("\r\r\r");
  c.print_text(">ALL FILES CLOSED.", true);
  c.print_text(s.support.empty() ? std::string(support_line) : s.support, true);
}

}  // namespace shuffler
