#include "bank/question_file.hpp"

#include <optional>
#include <string>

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

namespace {

// The items of one question file, each refusal naming the file.
class file_items {
 public:
  file_items(std::string_view name, const std::string& bytes)
      : file_(name), cut_by_26_(text_after_byte_26(bytes)), in_(bytes) {}

  bool cut_by_26() const { return cut_by_26_; }
  bool at_end() const { return in_.only_blanks_left(); }

  // The next item of the record of `slot`, which `q` holds so far.
  void read(std::string& into, int slot, const question_record& q) {
    if (in_.at_end()) {
      if (cut_by_26_) fail(" holds text after byte 26");
      if (q.slot_type == "EOF") fail(" holds text after the end marker");
      fail(": the file ends inside the question in slot " + std::to_string(slot));
    }
    into = in_.read_item();
    if (into.size() > item_limit)
      fail(", slot " + std::to_string(slot) + ": an item longer than " +
           std::to_string(item_limit) + " bytes");
  }

  std::string read_item() { return in_.read_item(); }

  [[noreturn]] void fail_before_marker() const {
    if (cut_by_26_) fail(" holds text after byte 26");
    fail(": the file ends before its end marker");
  }

 private:
  [[noreturn]] void fail(const std::string& why) const {
    throw console::program_error(file_ + why);
  }

  const std::string file_;
  const bool cut_by_26_;
  console::item_reader in_;
};

// Reads the record of `slot` into q: why the reading stops there, or nothing after a whole
// record.
std::optional<stop> read_record(file_items& in, reading how, int slot, question_record& q) {
  if (in.at_end()) {
    if (how == reading::shuffle) return stop::end_marker;
    in.fail_before_marker();
  }
  in.read(q.slot_type, slot, q);
  // The end marker stands where a type would: this slot and the later ones are empty.
  if (in.at_end()) return stop::end_marker;
  in.read(q.slot_text, slot, q);
  if (how == reading::quiz && quiz_empty_slot(q.slot_text)) return stop::empty_slot;
  for (auto& c : q.slot_choice) in.read(c, slot, q);
  in.read(q.slot_answer, slot, q);
  return std::nullopt;
}

// What stands after the records read, for file_reading::beyond.
std::string what_lies_beyond(file_items& in, const file_slots& slots, const file_reading& r) {
  bool marker_read_as_record = false;
  for (int k = 1; k <= r.records; ++k)
    marker_read_as_record |= slot_at(slots, k).slot_type == "EOF";
  if (in.cut_by_26()) return "holds text after byte 26";
  if (marker_read_as_record) return "holds text after the end marker";
  if (r.stopped != stop::ten_records || in.at_end()) return {};
  // After the tenth record only the end marker may stand.
  const std::string marker = in.read_item();
  if (in.at_end()) return {};
  return marker == "EOF" ? "holds text after the end marker" : "holds more than ten questions";
}

}  // namespace

file_reading read_question_file(std::string_view name, const std::string& bytes, reading how,
                                file_slots& slots) {
  file_items in(name, bytes);
  file_reading r;
  for (int slot = 1; slot <= slots_per_file; ++slot) {
    if (const auto stopped = read_record(in, how, slot, slot_at(slots, slot))) {
      r.stopped = *stopped;
      break;
    }
    ++r.records;
  }
  r.beyond = what_lies_beyond(in, slots, r);
  return r;
}

}  // namespace bank
