/*
 * Plays a program's keyboard, clock, speaker and random source from memory. Keys are taken from
 * the front of a queue, each one moving the clock on, while tones and key waits are recorded. Key
 * requests and tones first look at row 25, so text that was there only between them goes
 * unnoticed.
 */
#include "console/scripted_console.hpp"

#include "console/cp437.hpp"

namespace console {

void scripted_console::type(std::string_view bytes) {
  for (const char c : bytes) keys_.emplace_back(1, c);
}

namespace {

// In the key script, where no key text can be: keys are one byte, or byte 0 and a scan code.
const std::string end_request_mark{'\0', '\xff', '\xff'};

}  // namespace

void scripted_console::end_request() {
  keys_.push_back(end_request_mark);
}

void scripted_console::note_row_25() {
  if (!row_text(screen_rows).empty()) drew_on_row_25_ = true;
}

void scripted_console::sound(number frequency, number duration) {
  note_row_25();
  tones_.push_back({to_int(frequency), duration});
}

std::string scripted_console::next_key(bool block) {
  note_row_25();
  if (block) ++key_waits_;
  if (keys_.empty()) {
    // Only a blocking wait fails on an empty script; a poll gets an empty text, meaning no key.
    if (block) throw script_exhausted();
    return {};
  }
  std::string k = std::move(keys_.front());
  keys_.pop_front();
  // The mark is already off the queue, so keys after it remain for a later call. A poll that meets
  // it raises too.
  if (k == end_request_mark) throw end_requested{};
  clock_ += seconds_per_key_;
  return k;
}

std::string scripted_console::row_text(int row) const {
  std::string bytes = screen_.row_bytes(row);
  while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
  std::string out;
  for (const char c : bytes) out += utf8_of(cp437_glyph(static_cast<unsigned char>(c)));
  return out;
}

std::string scripted_console::text_dump() const {
  std::string out;
  for (int r = 1; r <= screen_rows; ++r) {
    for (const char c : screen_.row_bytes(r))
      out += utf8_of(cp437_glyph(static_cast<unsigned char>(c)));
    if (r < screen_rows) out += '\n';
  }
  return out;
}

std::string scripted_console::attribute_row(int row) const {
  static constexpr char hex[] = "0123456789abcdefghijklmnopqrstuv";
  std::string out;
  for (int c = 1; c <= screen_columns; ++c) {
    const cell& k = screen_.at(row, c);
    // Foreground 7 on background 0 gives "70"; 31 on 1 gives "v1".
    out += hex[k.foreground & 31];
    out += hex[k.background & 15];
  }
  return out;
}

number scripted_random::next() {
  // Counts every request, including those answered by the fallback or ending in the error.
  ++used_;
  if (draws_.empty()) {
    if (has_fallback_) return fallback_;
    throw std::runtime_error("the random script ran out");
  }
  const number r = draws_.front();
  draws_.pop_front();
  return r;
}

number seeded_random::next() {
  // A limit of 0 means no limit, and nothing is counted then. With a limit of 3 the fourth draw
  // throws.
  if (limit_ != 0 && ++used_ > limit_)
    throw std::runtime_error("more than " + std::to_string(limit_) + " draws");
  return unit_from_bits(static_cast<std::uint32_t>(engine_()));
}

}  // namespace console
