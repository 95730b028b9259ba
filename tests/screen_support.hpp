#pragma once
// Whole-screen comparisons for tests on the scripted console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/scripted_console.hpp"

namespace screen_test {

// Rows 1 to 25 of the screen, UTF-8, trailing blanks removed.
inline std::vector<std::string> screen_rows(const console::scripted_console& con) {
  std::vector<std::string> r;
  for (int i = 1; i <= console::screen_rows; ++i) r.push_back(con.row_text(i));
  return r;
}

// Compares the whole screen with the expected 25 rows, naming each row that differs.
inline void expect_rows(const console::scripted_console& con,
                        const std::vector<std::string>& expected) {
  ASSERT_EQ(expected.size(), 25u) << "an expected screen has 25 rows";
  const auto got = screen_rows(con);
  for (std::size_t i = 0; i < 25; ++i) EXPECT_EQ(got[i], expected[i]) << "row " << (i + 1);
}

}  // namespace screen_test
