#include "console/random.hpp"

#include <chrono>

namespace console {

system_random::system_random(double seconds_since_midnight) {
  // Mix in the clock's fine part as well, so two runs started in the same hundredth differ.
  const auto fine = static_cast<std::uint32_t>(
      std::chrono::steady_clock::now().time_since_epoch().count());
  std::seed_seq seq{static_cast<std::uint32_t>(seconds_since_midnight * 100.0), fine};
  engine_.seed(seq);
}

number system_random::next() {
  // 24 random bits fill a float's mantissa exactly and can never round up to 1.
  return static_cast<number>(engine_() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace console
