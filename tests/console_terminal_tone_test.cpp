#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "console/tone_schedule.hpp"

namespace {

using console::tone_schedule;

// A clock that moves only when the schedule sleeps or the test says so.
struct fake_clock : console::tone_clock {
  double t = 0;
  double late = 0;  // a busy machine wakes a sleeper this much after the time asked for
  std::vector<double> sleeps;
  double now() override { return t; }
  void sleep_until(double until) override {
    sleeps.push_back(until);
    if (until > t) t = until + late;
  }
};

struct queued {
  double at;  // clock time of the hand-over
  double frequency;
  double seconds;
};

struct fake_sink : console::tone_sink {
  fake_clock* clock = nullptr;
  std::vector<queued> tones;
  std::vector<double> stops;  // clock times
  void play(double frequency, double seconds) override {
    tones.push_back({clock->t, frequency, seconds});
  }
  void stop() override { stops.push_back(clock->t); }
};

class tone_timing : public ::testing::Test {
 protected:
  tone_timing() { sink.clock = &clock; }
  fake_clock clock;
  fake_sink sink;
  tone_schedule schedule{clock, sink};
  static constexpr double tick = 1.0 / 18.2;
};

TEST_F(tone_timing, first_tone_is_queued_at_once_and_the_call_returns) {
  schedule.request(440, 18.2);
  EXPECT_TRUE(clock.sleeps.empty());
  ASSERT_EQ(sink.tones.size(), 1u);
  EXPECT_DOUBLE_EQ(sink.tones[0].frequency, 440);
  EXPECT_DOUBLE_EQ(sink.tones[0].seconds, 1.0);
  EXPECT_DOUBLE_EQ(schedule.busy_until(), 1.0);
}

TEST_F(tone_timing, second_tone_waits_until_the_first_has_nearly_finished) {
  schedule.request(440, 18.2);
  schedule.request(880, 9.1);
  ASSERT_EQ(clock.sleeps.size(), 1u);
  EXPECT_DOUBLE_EQ(clock.sleeps[0], 1.0 - tone_schedule::lead_seconds);
  ASSERT_EQ(sink.tones.size(), 2u);
  EXPECT_DOUBLE_EQ(sink.tones[1].at, 1.0 - tone_schedule::lead_seconds);
  // It sounds from the end of the first, not from when it was handed over.
  EXPECT_DOUBLE_EQ(schedule.busy_until(), 1.5);
}

TEST_F(tone_timing, a_tone_asked_for_while_the_first_plays_waits_only_the_rest) {
  schedule.request(440, 18.2);
  clock.t = 0.6;  // the program did other work meanwhile
  schedule.request(500, 1);
  ASSERT_EQ(clock.sleeps.size(), 1u);
  EXPECT_DOUBLE_EQ(clock.sleeps[0], 1.0 - tone_schedule::lead_seconds);
}

TEST_F(tone_timing, after_silence_a_tone_starts_now) {
  schedule.request(440, 1);
  clock.t = 5;
  schedule.request(660, 2);
  EXPECT_TRUE(clock.sleeps.empty());
  EXPECT_DOUBLE_EQ(schedule.busy_until(), 5 + 2 * tick);
}

TEST_F(tone_timing, inaudible_frequency_is_a_pause_of_that_length) {
  schedule.request(22000, 1);
  schedule.request(440, 1);
  ASSERT_EQ(sink.tones.size(), 2u);
  EXPECT_DOUBLE_EQ(sink.tones[0].frequency, 0) << "22000 Hz must be queued as silence";
  EXPECT_DOUBLE_EQ(sink.tones[0].seconds, tick);
  ASSERT_EQ(clock.sleeps.size(), 1u);
  EXPECT_DOUBLE_EQ(clock.sleeps[0], tick - tone_schedule::lead_seconds);
  EXPECT_DOUBLE_EQ(sink.tones[1].frequency, 440);
}

TEST_F(tone_timing, highest_audible_frequency_still_sounds) {
  schedule.request(tone_schedule::highest_audible, 1);
  EXPECT_DOUBLE_EQ(sink.tones.at(0).frequency, tone_schedule::highest_audible);
}

TEST_F(tone_timing, fractions_of_a_tick_count) {
  schedule.request(440, 0.5);
  EXPECT_DOUBLE_EQ(sink.tones.at(0).seconds, 0.5 * tick);
  EXPECT_DOUBLE_EQ(schedule.busy_until(), 0.5 * tick);
}

TEST_F(tone_timing, zero_length_tone_plays_nothing_but_still_waits_its_turn) {
  schedule.request(440, 18.2);
  schedule.request(440, 0);
  EXPECT_EQ(sink.tones.size(), 1u);
  ASSERT_EQ(clock.sleeps.size(), 1u);
  EXPECT_DOUBLE_EQ(schedule.busy_until(), 1.0);
}

TEST_F(tone_timing, finish_waits_for_the_last_tone_within_a_limit) {
  schedule.request(440, 18.2 * 3);
  schedule.finish(10);
  EXPECT_DOUBLE_EQ(clock.t, 3.0);
  schedule.request(440, 18.2 * 30);
  schedule.finish(2);
  EXPECT_DOUBLE_EQ(clock.t, 5.0);
}

TEST_F(tone_timing, finish_with_nothing_playing_returns_at_once) {
  schedule.finish(2);
  EXPECT_TRUE(clock.sleeps.empty());
}

// The device stops once the last tone and its buffer have played, and not before: a later
// tone, a pause included, moves the stop time on; a zero-length tone starts nothing.
TEST_F(tone_timing, device_stops_once_the_last_tone_has_played) {
  constexpr double delay = tone_schedule::stop_delay_seconds;
  EXPECT_FALSE(schedule.stop_time()) << "nothing to stop before any tone";
  schedule.request(440, 0);
  EXPECT_FALSE(schedule.stop_time()) << "a zero-length tone does not start the device";

  schedule.request(440, 18.2);
  schedule.request(22000, 9.1);  // a pause keeps the device going too
  ASSERT_TRUE(schedule.stop_time());
  EXPECT_DOUBLE_EQ(*schedule.stop_time(), 1.5 + delay);
  clock.t = 1.5 + delay / 2;
  schedule.stop_when_played();
  EXPECT_TRUE(sink.stops.empty()) << "stopped while its buffer may still sound";
  clock.t = 1.5 + delay;
  schedule.stop_when_played();
  schedule.stop_when_played();
  EXPECT_EQ(sink.stops, std::vector<double>{1.5 + delay}) << "stopped once";
  EXPECT_FALSE(schedule.stop_time());

  schedule.request(660, 18.2);  // started again by the next tone
  EXPECT_DOUBLE_EQ(*schedule.stop_time(), clock.t + 1.0 + delay);
}

}  // namespace

// The bell in place of a device: one ring per run of tones that follow on without a gap, at the
// run's first audible tone; the waits are the schedule's, the same as with a device.
struct bell_case {
  const char* what;
  struct request {
    double at;  // the clock is moved here first, when it is still earlier
    double frequency;
    double ticks;
  };
  std::vector<request> requests;
  std::vector<double> rings;  // clock times
  double last_end;            // when the last tone ends
  double late = 0;            // see fake_clock
};

// Named by its text, so the test list does not show the case's bytes (heap addresses among them,
// which change from run to run).
void PrintTo(const bell_case& c, std::ostream* os) {
  *os << c.what;
}

class bell_runs : public ::testing::TestWithParam<bell_case> {};

constexpr double tick = 1.0 / 18.2;
constexpr double lead = tone_schedule::lead_seconds;

TEST_P(bell_runs, ring_once_per_run_and_keep_the_time) {
  fake_clock clock;
  clock.late = GetParam().late;
  std::vector<double> rings;
  console::bell_sink bell([&] { rings.push_back(clock.t); });
  tone_schedule schedule(clock, bell);
  for (const auto& r : GetParam().requests) {
    if (clock.t < r.at) clock.t = r.at;
    schedule.request(r.frequency, r.ticks);
  }
  ASSERT_EQ(rings.size(), GetParam().rings.size()) << GetParam().what;
  for (std::size_t i = 0; i < rings.size(); ++i)
    EXPECT_NEAR(rings[i], GetParam().rings[i], 1e-9) << GetParam().what << ", ring " << i;
  EXPECT_NEAR(schedule.busy_until(), GetParam().last_end, 1e-9) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    tones, bell_runs,
    ::testing::Values(
        // The sound switch's rising signal: three tones, one ring.
        bell_case{"three tones in a row", {{0, 133, 3}, {0, 143, 2}, {0, 153, 5}}, {0}, 10 * tick},
        bell_case{"three tones in a row, each wait woken 30 ms late",
                  {{0, 133, 3}, {0, 143, 2}, {0, 153, 5}},
                  {0},
                  10 * tick + 0.04,
                  0.03},
        bell_case{"a tone asked for while the first still sounds",
                  {{0, 440, 10}, {5 * tick, 500, 2}},
                  {0},
                  12 * tick},
        bell_case{"a second run after a gap", {{0, 400, 1}, {1.0, 500, 1}}, {0, 1.0}, 1.0 + tick},
        bell_case{"a tone just after the last one ended starts a run",
                  {{0, 400, 1}, {tick + 0.001, 500, 1}},
                  {0, tick + 0.001},
                  2 * tick + 0.001},
        bell_case{"a pause alone never rings", {{0, 22000, 1}}, {}, tick},
        bell_case{"a pause first rings at the tone after it",
                  {{0, 22000, 1}, {0, 440, 1}},
                  {tick - lead},
                  2 * tick},
        bell_case{"a tone, a pause, a tone: one run",
                  {{0, 600, 3}, {0, 22000, 1}, {0, 500, 3}},
                  {0},
                  7 * tick},
        bell_case{"a tone of no length plays nothing", {{0, 440, 0}}, {}, 0},
        bell_case{"hint tones one per key, seconds apart",
                  {{0, 1000, 3}, {2, 1020, 3}, {4, 1040, 3}},
                  {0, 2, 4},
                  4 + 3 * tick}),
    [](const ::testing::TestParamInfo<bell_case>& param_info) {
      std::string name;
      for (const char c : std::string(param_info.param.what))
        name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
      return name;
    });

// A session over SSH rings the bell; an empty value is as good as unset (some shells export
// empty variables).
TEST(sound_guess, remote_sessions_ring_the_bell) {
  using console::guess_sound_output;
  using console::sound_output;
  EXPECT_EQ(guess_sound_output(nullptr, nullptr), sound_output::automatic);
  EXPECT_EQ(guess_sound_output("", ""), sound_output::automatic);
  EXPECT_EQ(guess_sound_output("127.0.0.1 50000 127.0.0.1 22", nullptr), sound_output::bell);
  EXPECT_EQ(guess_sound_output(nullptr, "/dev/pts/3"), sound_output::bell);
}
