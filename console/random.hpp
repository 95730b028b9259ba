#pragma once
#include <cstdint>
#include <deque>
#include <random>

#include "console/text.hpp"

namespace console {

// A draw 0 <= r < 1 from 32 random bits: the top 24 fill a float's mantissa exactly and can
// never round up to 1.
constexpr number unit_from_bits(std::uint32_t bits) {
  return static_cast<number>(bits >> 8) * (1.0f / 16777216.0f);
}

// Source of the uniform draws 0 <= r < 1 that every random choice of the programs starts from.
class random_source {
 public:
  virtual ~random_source() = default;
  virtual number next() = 0;
  // floor(n * r) + offset with a fresh r: the programs' one way of drawing an integer.
  int draw(number n, int offset = 0) { return static_cast<int>(floor_of(n * next())) + offset; }
};

// The real generator, seeded once from the time of day.
class system_random final : public random_source {
 public:
  explicit system_random(double seconds_since_midnight);
  number next() override;

 private:
  std::mt19937 engine_;
};

}  // namespace console
