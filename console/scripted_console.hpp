#pragma once
// A console for tests and fuzzing: keys come from a script, tones and the screen are recorded.
#include <cstdint>
#include <deque>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/random.hpp"

namespace console {

struct tone {
  int frequency;
  float duration;
  bool operator==(const tone&) const = default;
};

// Raised when a program waits for a key the script does not have: a test fails with this
// message instead of hanging.
class script_exhausted : public std::runtime_error {
 public:
  script_exhausted()
      : std::runtime_error("the key script ran out while the program waited for a key") {}
};

class scripted_console final : public console_base {
 public:
  // Appends key texts; a plain string adds one key per byte.
  void type(std::string_view bytes);
  void key(std::string key_text) { keys_.push_back(std::move(key_text)); }
  void line(std::string_view text) {  // a typed line and its Enter
    type(text);
    key("\r");
  }
  std::size_t keys_left() const { return keys_.size(); }
  // The key wait that comes to this point of the script raises end_requested, as ESC at the
  // terminal's window-too-small notice does.
  void end_request();

  void sound(number frequency, number duration) override;
  void present() override { note_row_25(); }
  void present_progress() override { note_row_25(); }
  double time_of_day() override { return clock_; }
  void set_time_of_day(double t) { clock_ = t; }
  // Every key taken moves the clock on by this much: a student who takes their time.
  void set_seconds_per_key(double s) { seconds_per_key_ = s; }
  std::int64_t calendar_time() override { return calendar_; }
  void set_calendar_time(std::int64_t t) { calendar_ = t; }

  const std::vector<tone>& tones() const { return tones_; }
  void clear_tones() { tones_.clear(); }
  int key_waits() const { return key_waits_; }
  // Whether anything but blanks stood on row 25 at a key wait, a tone or a present: a window
  // of 24 rows would not show it.
  bool drew_on_row_25() const { return drew_on_row_25_; }

  // The screen as 25 UTF-8 lines, trailing blanks kept, joined with '\n'.
  std::string text_dump() const;
  std::string row_text(int row) const;  // one row, UTF-8, trailing blanks removed
  // One row of attributes: for each cell two digits of base 32, the foreground (0-31, so the
  // blinking colours 16-31 show as g-v) and the background (0-15).
  std::string attribute_row(int row) const;

 protected:
  std::string next_key(bool block) override;

 private:
  void note_row_25();

  std::deque<std::string> keys_;
  std::vector<tone> tones_;
  double clock_ = 43200.0;
  double seconds_per_key_ = 0;
  std::int64_t calendar_ = 1798761600;  // 2027-01-01 00:00 UTC
  int key_waits_ = 0;
  bool drew_on_row_25_ = false;
};

// A fixed stream of draws from a seed, the same on every run and machine. With a limit, a run
// that draws more than that fails instead of searching for ever.
class seeded_random : public random_source {
 public:
  explicit seeded_random(std::uint32_t seed, std::size_t limit = 0)
      : engine_(seed), limit_(limit) {}
  number next() override;

 private:
  std::mt19937 engine_;
  std::size_t limit_;
  std::size_t used_ = 0;
};

// Draws from a fixed list; running out is a test failure, not a hang.
class scripted_random final : public random_source {
 public:
  scripted_random() = default;
  scripted_random(std::initializer_list<number> draws) : draws_(draws) {}
  void add(number r) { draws_.push_back(r); }
  // When set, draws past the end of the script return this value instead of failing.
  void set_fallback(number r) {
    fallback_ = r;
    has_fallback_ = true;
  }
  number next() override;
  std::size_t used() const { return used_; }
  std::size_t left() const { return draws_.size(); }

 private:
  std::deque<number> draws_;
  number fallback_ = 0;
  bool has_fallback_ = false;
  std::size_t used_ = 0;
};

}  // namespace console
