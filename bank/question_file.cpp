#include "bank/question_file.hpp"

#include "console/error.hpp"
#include "console/item_reader.hpp"

namespace bank {

namespace {

// Text after the first byte 26: the item rules end the file there, so no program ever reads it.
bool text_after_byte_26(const std::string& bytes) {
  const auto eof = bytes.find('\x1a');
  if (eof == std::string::npos) return false;
  return bytes.find_first_not_of(std::string_view(" \t\r\n\0\x1a", 6), eof) != std::string::npos;
}

std::string upper_ascii(std::string_view t) {
  std::string r(t);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return r;
}

}  // namespace

bool quiz_empty_slot(std::string_view text) {
  return text.size() <= 12 && upper_ascii(text) == empty_slot_text;
}

file_reading read_question_file(std::string_view name, const std::string& bytes, reading how,
                                file_slots& slots) {
  const std::string file(name);
  const bool cut_by_26 = text_after_byte_26(bytes);
  console::item_reader in(bytes);
  file_reading r;
  const auto at_end = [&] { return in.only_blanks_left(); };
  int slot = 0;
  const auto read = [&](std::string& into) {
    if (in.at_end()) {
      if (cut_by_26) throw console::program_error(file + " holds text after byte 26");
      if (slot_at(slots, slot).slot_type == "EOF")
        throw console::program_error(file + " holds text after the end marker");
      throw console::program_error(file + ": the file ends inside the question in slot " +
                                   std::to_string(slot));
    }
    into = in.read_item();
    if (into.size() > item_limit)
      throw console::program_error(file + ", slot " + std::to_string(slot) +
                                   ": an item longer than " + std::to_string(item_limit) +
                                   " bytes");
  };
  for (slot = 1; slot <= slots_per_file; ++slot) {
    auto& q = slot_at(slots, slot);
    if (at_end()) {
      if (how == reading::shuffle) {
        r.stopped = stop::end_marker;
        break;
      }
      if (cut_by_26) throw console::program_error(file + " holds text after byte 26");
      throw console::program_error(file + ": the file ends before its end marker");
    }
    read(q.slot_type);
    // The end marker stands where a type would: this slot and the later ones are empty.
    if (at_end()) {
      r.stopped = stop::end_marker;
      break;
    }
    read(q.slot_text);
    if (how == reading::quiz && quiz_empty_slot(q.slot_text)) {
      r.stopped = stop::empty_slot;
      break;
    }
    for (auto& c : q.slot_choice) read(c);
    read(q.slot_answer);
    ++r.records;
  }
  bool marker_read_as_record = false;
  for (int k = 1; k <= r.records; ++k)
    marker_read_as_record |= slot_at(slots, k).slot_type == "EOF";
  if (cut_by_26) {
    r.beyond = "holds text after byte 26";
  } else if (marker_read_as_record) {
    r.beyond = "holds text after the end marker";
  } else if (r.stopped == stop::ten_records && !at_end()) {
    // After the tenth record only the end marker may stand.
    const std::string marker = in.read_item();
    if (!at_end())
      r.beyond =
          marker == "EOF" ? "holds text after the end marker" : "holds more than ten questions";
  }
  return r;
}

}  // namespace bank
