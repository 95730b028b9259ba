#include "console/tone_schedule.hpp"

#include <algorithm>

namespace console {

void tone_schedule::request(double frequency, double ticks) {
  double now = clock_.now();
  // Judged when the tone is asked for, not when it is handed over: a program woken late from
  // the wait below still plays its tones one after the other.
  if (now >= busy_until_) sink_.gap();
  if (now < busy_until_ - lead_seconds) {
    clock_.sleep_until(busy_until_ - lead_seconds);
    now = clock_.now();
  }
  const double seconds = std::max(0.0, ticks) * tick_seconds;
  const double start = std::max(now, busy_until_);
  if (seconds > 0) {
    const bool audible = frequency > 0 && frequency <= highest_audible;
    sink_.play(audible ? frequency : 0.0, seconds);
    playing_ = true;
  }
  busy_until_ = start + seconds;
}

std::optional<double> tone_schedule::stop_time() const {
  if (!playing_) return std::nullopt;
  return busy_until_ + stop_delay_seconds;
}

void tone_schedule::stop_when_played() {
  if (!playing_ || clock_.now() < busy_until_ + stop_delay_seconds) return;
  sink_.stop();
  playing_ = false;
}

sound_output guess_sound_output(const char* ssh_connection, const char* ssh_tty) {
  const auto set = [](const char* v) { return v != nullptr && *v != '\0'; };
  return set(ssh_connection) || set(ssh_tty) ? sound_output::bell : sound_output::automatic;
}

void bell_sink::play(double frequency, double) {
  if (frequency > 0 && !rung_) {
    rung_ = true;
    ring_();
  }
}

void tone_schedule::finish(double limit) {
  const double now = clock_.now();
  if (busy_until_ > now) clock_.sleep_until(std::min(busy_until_, now + limit));
}

}  // namespace console
