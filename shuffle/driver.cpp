#include <string_view>

#include "bank/bank.hpp"
#include "console/error.hpp"
#include "console/item_reader.hpp"
#include "shuffle/operations.hpp"

namespace shuffler {

using console::number_value;

// The authors' guide as installed beside the programs.
const char* const support_line = "For help see shuffle(6) and " QUIZ_DOC_DIR "/bank-format.md";

step run_step(shuffle_state& s, step st) {
  switch (st) {
    case step::start_program:
      return start_program(s);
    case step::next_topic:
      return next_topic(s);
    case step::take_topic_record:
      return take_topic_record(s);
    case step::read_question_file:
      return read_question_file(s);
    case step::process_slots:
      return process_slots(s);
    case step::collect_slots:
      return collect_slots(s);
    case step::next_part:
      return next_part(s);
    case step::shuffle_entries:
      return shuffle_entries(s);
    case step::rewrite_topic:
      return rewrite_topic(s);
    case step::commit_rewrite:
      return commit_rewrite(s);
    case step::repair_index:
      return repair_index(s);
    case step::erase_surplus_files:
      return erase_surplus_files(s);
    case step::close_rewrite:
      return close_rewrite(s);
    case step::end_of_topic:
      return end_of_topic(s);
    case step::finish:
      return finish(s);
    case step::error_report:
      return error_report(s);
    case step::finished:
      break;
  }
  return step::finished;
}

namespace {

std::string trimmed_number(std::string field) {
  while (!field.empty() && field.back() == ' ') field.pop_back();
  return field;
}

// A field of the index as it can be shown in a message: bytes the console would act on are
// shown as "?".
std::string shown(std::string_view field) {
  std::string out;
  for (const char c : field) {
    const auto b = static_cast<unsigned char>(c);
    out += (b < 32 || b == 127) ? '?' : c;
  }
  return out;
}

// The index record of topic k, checked: its number field becomes file names, so it must be the
// topic's own number, and its file count must be a count.
bank::index_record topic_record(shuffle_state& s, const std::string& bytes, int k) {
  const auto m = static_cast<std::size_t>(k) + 1;
  const std::string where = s.index_name + ", record " + std::to_string(m) + ": ";
  if (bytes.size() < m * bank::record_size)
    throw console::program_error(where + "the index ends before the record of topic " +
                                 std::to_string(k));
  const auto rec = bank::parse_record(
      std::string_view(bytes).substr((m - 1) * bank::record_size, bank::record_size));
  if (trimmed_number(rec.number) != std::to_string(k))
    throw console::program_error(where + "the number field \"" + shown(rec.number) +
                                 "\" should hold " + std::to_string(k));
  if (!file_count_of(rec.count))
    throw console::program_error(where + "the file count field \"" + shown(rec.count) +
                                 "\" is not a digit");
  return rec;
}

[[noreturn]] void fault(shuffle_state& s, int i, std::string_view message, const std::string& why) {
  if (!message.empty()) s.con.print_text(message, true);
  throw console::program_error(current_file_name(s) + ", slot " + std::to_string(i) + ": " + why);
}

}  // namespace

int run_shuffle(shuffle_state& s) {
  run_steps(s, step::start_program, [](step) { return false; });
  return s.error_reason.empty() ? 0 : 1;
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

step start_program(shuffle_state& s) {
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
  for (int k = 1; static_cast<number>(k) <= s.topic_count; ++k) topic_record(s, bytes, k);
  c.print_text("", true);

  if (s.topic_count == 1) {
    s.topic_record = topic_record(s, bytes, 1);
    s.topic_record_number = 2;
    s.run_mode = run_mode_kind::only_one;
    return step::take_topic_record;
  }
  return step::next_topic;
}

step next_topic(shuffle_state& s) {
  s.con.locate(5, 1);
  ++s.topic_cursor;
  if (static_cast<number>(s.topic_cursor) > s.topic_count) return step::finish;
  // The run's own copy holds its corrections, so a topic walked twice (a one-topic index) sees
  // its new file count.
  s.topic_record = topic_record(s, s.index_bytes, s.topic_cursor);
  s.topic_record_number = s.topic_cursor + 1;
  return step::take_topic_record;
}

step take_topic_record(shuffle_state& s) {
  s.file_count_text = s.topic_record.count;
  s.topic_number_text = trimmed_number(s.topic_record.number);
  s.topic_files = file_count_of(s.file_count_text).value_or(1);
  s.topic_file_names.clear();
  s.topic_file_modes.clear();
  s.part_number_text = "1";
  if (s.file_count_text != "1") s.run_mode = run_mode_kind::shuffle;
  return step::read_question_file;
}

step read_question_file(shuffle_state& s) {
  const std::string name = current_file_name(s);
  clear_slots(s);
  const std::string found = find_name(s.files, s.bank_folder, name);
  console::item_reader in(s.files.read(s.bank_folder / found));
  s.topic_file_names.push_back(found);

  s.con.print_text("\r");
  s.con.print_text(name);
  s.con.print_text(" ");
  if (s.run_mode == run_mode_kind::only_one) s.con.print_text(" IS THE ONLY ONE AVAILABLE", true);

  for (int i = 1; i <= slot_count; ++i) {
    auto& q = s.slot(i);
    const auto read = [&](std::string& into) {
      try {
        into = in.read_item();
      } catch (const console::program_error&) {
        throw console::program_error(name + ": the file ends inside the question in slot " +
                                     std::to_string(i));
      }
    };
    if (in.at_end()) break;
    read(q.type);
    // The end marker stands where a type would: this slot and the later ones stay empty.
    if (in.at_end()) break;
    read(q.text);
    if (q.text == "No question") q.text = "NO QUESTION";
    for (auto& choice : q.choices) read(choice);
    read(q.answer);
  }
  return step::process_slots;
}

step process_slots(shuffle_state& s) {
  for (int i = 1; i <= slot_count; ++i) {
    auto& q = s.slot(i);
    if (q.type.starts_with("*")) {
      q.text = "No question";
      q.answer = "0";
      q.type = "mc 4ON";
    }
    for (auto& choice : q.choices)
      while (!choice.empty() && choice.back() == '.') choice.pop_back();
    check_slot(s, i);
  }
  return step::collect_slots;
}

void check_slot(shuffle_state& s, int i) {
  const auto& q = s.slot(i);
  const number a = number_value(q.answer);
  if (q.type.starts_with("mc")) {
    if (q.text == "wit" && a == 0)
      fault(s, i, "No answer provided in a WIT question", "a \"wit\" question without an answer");
    if (q.text == "stfs" && a == 0)
      fault(s, i, "Which one is supposed to be the false statement?  Process aborted.",
            "a \"stfs\" question that does not say which statement is false");
  } else if (q.type == "T/F") {
    std::size_t lengths = 0;
    for (const auto& choice : q.choices) lengths += choice.size();
    if (lengths <= 9 && a == 0 && q.text.size() > 11)
      fault(s, i, "Error in a TRUE/FALSE field - no answer is given",
            "a true/false statement without an answer");
  }
  // A kept question is written back with every item quoted; an item the written form cannot
  // carry would come back changed, so the topic is not rewritten at all.
  if (q.text == "NO QUESTION" || q.text == "no question" || q.text == "No question") return;
  const auto item_fault = [&](const std::string& item, const std::string& what) {
    if (item.find('"') != std::string::npos)
      fault(s, i, "",
            what + " holds a double quote, which the written form of the file cannot carry");
    if (item.find('\x1a') != std::string::npos)
      fault(s, i, "", what + " holds byte 26, which would end the file when it is read back");
  };
  item_fault(q.type, "the type");
  item_fault(q.text, "the question text");
  for (std::size_t c = 0; c < q.choices.size(); ++c)
    item_fault(q.choices[c], "choice " + std::to_string(c + 1));
  item_fault(q.answer, "the answer");
}

step collect_slots(shuffle_state& s) {
  // The preliminary pass of a one-topic index only shows the file and its checks.
  if (s.run_mode == run_mode_kind::only_one) {
    s.run_mode = run_mode_kind::null;
    return step::shuffle_entries;
  }
  for (int i = 1; i <= slot_count; ++i) {
    auto& q = s.slot(i);
    if (q.text == "NO QUESTION" || q.text == "no question") {
      s.con.print_text("_");
    } else if (q.text == "No question") {
      s.con.print_text("*");
    } else {
      ++s.entry_count;
      s.entry(s.entry_count) = q;
      s.con.print_text("\x02");
    }
  }
  for (int i = 1; i <= slot_count; ++i) {
    const auto type = s.slot(i).type;
    s.slot(i) = bank::filler_record();
    s.slot(i).type = type;
  }
  s.con.present();
  return step::next_part;
}

step next_part(shuffle_state& s) {
  const int p = static_cast<int>(number_value(s.part_number_text)) + 1;
  if (p > s.topic_files) {
    s.con.print_text("", true);
    return step::shuffle_entries;
  }
  s.part_number_text = part_text(p);
  return step::read_question_file;
}

step error_report(shuffle_state& s) {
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
  c.print_text(support_line, true);
  return step::finished;
}

}  // namespace shuffler
