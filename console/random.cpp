#include "console/random.hpp"

#include <chrono>

namespace console {

system_random::system_random(double seconds_since_midnight) {
  // Mix in the clock's fine part as well, so two runs started in the same hundredth differ.
  const auto fine =
      static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  std::seed_seq seq{static_cast<std::uint32_t>(seconds_since_midnight * 100.0), fine};
  engine_.seed(seq);
}

number system_random::next() {
  return unit_from_bits(static_cast<std::uint32_t>(engine_()));
}

}  // namespace console
