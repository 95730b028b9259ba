#pragma once
#include <functional>
#include <optional>
#include <utility>

// When tones start: a request waits until the tone before it has (nearly) finished, then hands
// the new one to the sound device and returns, so the program runs on while it plays. Pure: the
// clock and the device are passed in, so the rule is tested without audio.
namespace console {

enum class sound_output {
  automatic,  // the bell in a remote session or when no device opens, else the speaker
  speaker,    // SDL's sound device only (silent, timing kept, when none opens)
  bell,       // the terminal's bell only
  off,        // nothing, timing kept
};

// The bell when either environment value (SSH_CONNECTION, SSH_TTY; null when unset) is set and
// not empty, else `automatic`, which still turns to the bell if no device opens.
sound_output guess_sound_output(const char* ssh_connection, const char* ssh_tty);

// Seconds on a steady clock.
class tone_clock {
 public:
  virtual ~tone_clock() = default;
  virtual double now() = 0;
  virtual void sleep_until(double t) = 0;
};

// Plays a square wave for `seconds` after whatever it was given before; frequency 0 is silence,
// queued like a tone so a pause keeps its length in the sound.
class tone_sink {
 public:
  virtual ~tone_sink() = default;
  virtual void play(double frequency, double seconds) = 0;
  // Stops the device, whose audio threads would otherwise wake many times a second for
  // nothing; the next play starts it again.
  virtual void stop() {}
  // The next tone was asked for after the last one had ended: it starts after silence.
  virtual void gap() {}
};

// No sound at all; the schedule still keeps the time.
class silent_sink final : public tone_sink {
 public:
  void play(double, double) override {}
};

// The terminal's bell in place of a sound device (a remote session, or none here): one ring
// for a run of tones that follow on without a gap, so a three-note signal rings once and a
// quick series of tones is never a flood of bells; a pause alone never rings.
class bell_sink final : public tone_sink {
 public:
  explicit bell_sink(std::function<void()> ring) : ring_(std::move(ring)) {}
  void play(double frequency, double) override;
  void gap() override { rung_ = false; }

 private:
  std::function<void()> ring_;
  bool rung_ = false;  // in the current run
};

class tone_schedule {
 public:
  static constexpr double tick_seconds = 1.0 / 18.2;
  // The next tone is queued this much before the current one ends so the device never runs dry
  // between them (no click, no gap).
  static constexpr double lead_seconds = 0.010;
  // Above this nobody hears a tone; the programs use 22000 Hz as a pause.
  static constexpr double highest_audible = 20000.0;
  // The device is stopped this long after the last tone ends: by then the sound in its buffer
  // has played out too.
  static constexpr double stop_delay_seconds = 0.25;

  tone_schedule(tone_clock& clock, tone_sink& sink) : clock_(clock), sink_(sink) {}

  // Frequency in hertz, duration in ticks (fractions allowed).
  void request(double frequency, double ticks);
  // Waits until the last tone has played out, at most `limit` seconds.
  void finish(double limit);
  // When the last requested tone ends, on the clock.
  double busy_until() const { return busy_until_; }
  // When the device is to be stopped, on the clock: nothing while it is stopped.
  std::optional<double> stop_time() const;
  // Stops the device once its stop time has come.
  void stop_when_played();

 private:
  tone_clock& clock_;
  tone_sink& sink_;
  double busy_until_ = 0;
  bool playing_ = false;  // given tones since it last stopped
};

}  // namespace console
