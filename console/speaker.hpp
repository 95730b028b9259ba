#pragma once
// The PC speaker on today's sound system: square waves through SDL's audio queue, timed by the
// tone schedule. The audio device is opened at the first tone, so a program that never beeps
// starts fast and never wakes the sound system, and closed again once the tones have played.
//
// A session over SSH would play its tones on the server, where no student hears them: there,
// and wherever no sound device opens, a tone is the terminal's bell instead (one ring for a run
// of tones), and SDL is never loaded. The waits that tones make keep their timing in every mode.
#include <functional>
#include <memory>
#include <optional>

#include "console/tone_schedule.hpp"

namespace console {

class speaker {
 public:
  // `ring` sounds the terminal's bell.
  speaker(sound_output output, std::function<void()> ring);
  ~speaker();
  speaker(const speaker&) = delete;
  speaker& operator=(const speaker&) = delete;

  // Frequency in hertz, duration in ticks of 1/18.2 s: waits for the tone before, queues this
  // one and returns.
  void tone(double frequency, double ticks);
  // Lets the last tone play out, so an ending program does not cut it off.
  void finish();
  // Once the last tone has played out the sound device is stopped, so that a waiting program
  // is not woken by it: a wait ends after this many seconds at the latest and then calls
  // stop_when_played(). Nothing while the device is stopped.
  std::optional<double> seconds_until_stop();
  void stop_when_played();

 private:
  struct parts;
  std::unique_ptr<parts> parts_;
};

}  // namespace console
