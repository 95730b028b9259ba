#pragma once
// The random sources the checker drives the quiz with.
#include <cstdint>
#include <random>

#include "console/random.hpp"

namespace bankcheck {

// Reproducible draws, so a report is the same on every run; the bound turns a question that
// draws for ever into a finding instead of a hang.
class seeded_draws final : public console::random_source {
 public:
  explicit seeded_draws(std::uint32_t seed) : engine_(seed) {}
  // The next draw is 0: a short file is accepted at its first pick.
  void accept_next_file(bool on) { zero_next_ = on; }
  console::number next() override {
    if (zero_next_) {
      zero_next_ = false;
      return 0;
    }
    if (++used_ > 200'000) throw draws_exhausted();
    return console::unit_from_bits(static_cast<std::uint32_t>(engine_()));
  }
  struct draws_exhausted {};

 private:
  std::mt19937 engine_;
  long used_ = 0;
  bool zero_next_ = false;
};

// The first draw is the given one, every later draw 0.
class first_draw final : public console::random_source {
 public:
  explicit first_draw(console::number r) : r_(r) {}
  console::number next() override {
    const auto r = r_;
    r_ = 0;
    return r;
  }

 private:
  console::number r_;
};

}  // namespace bankcheck
