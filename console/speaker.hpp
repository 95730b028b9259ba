#pragma once
// The PC speaker on today's sound system: square waves through SDL's audio queue, timed by the
// tone schedule. The audio device is opened at the first tone, so a program that never beeps
// starts fast and never wakes the sound system; with no device the timing holds, silently.
#include <memory>

namespace console {

class speaker {
 public:
  speaker();
  ~speaker();
  speaker(const speaker&) = delete;
  speaker& operator=(const speaker&) = delete;

  // Frequency in hertz, duration in ticks of 1/18.2 s: waits for the tone before, queues this
  // one and returns.
  void tone(double frequency, double ticks);
  // Lets the last tone play out, so an ending program does not cut it off.
  void finish();

 private:
  struct parts;
  std::unique_ptr<parts> parts_;
};

}  // namespace console
