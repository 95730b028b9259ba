// Printing broken at blanks: where a text breaks, at the edges of the 78-byte width and of an
// indent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/scripted_console.hpp"
#include "quiz/text.hpp"

namespace {

std::string run(char c, std::size_t n) {
  return std::string(n, c);
}

}  // namespace

TEST(quiz_text, print_wrapped_breaks_at_the_width_boundaries) {
  struct wrap_case {
    const char* name;
    std::string text;
    std::vector<std::string> rows;  // from row 1, trailing blanks removed
    int broken;
  };
  const std::vector<wrap_case> cases = {
      {"76 bytes fit", run('a', 70) + " " + run('b', 5), {run('a', 70) + " " + run('b', 5)}, 0},
      {"77 bytes fit", run('a', 70) + " " + run('b', 6), {run('a', 70) + " " + run('b', 6)}, 0},
      {"78 bytes break at the last blank",
       run('a', 70) + " " + run('b', 7),
       {run('a', 70), run('b', 7)},
       1},
      {"79 bytes break at the last blank",
       run('a', 70) + " " + run('b', 8),
       {run('a', 70), run('b', 8)},
       1},
      // The blank in byte 78 ends the first line, which is the whole width.
      {"a blank in the last byte of the width",
       run('a', 77) + " " + run('b', 3),
       {run('a', 77), run('b', 3)},
       1},
      // The first blank is byte 79: no blank within the width, so the width is cut.
      {"a blank just past the width", run('a', 78) + " b", {run('a', 78), " b"}, 1},
      {"no blank at all", run('x', 100), {run('x', 78), run('x', 22)}, 1},
      // The length that decides counts the indent's three bytes: 72 in all is the most that
      // fits 78 - 5.
      {"an indent of 5: 69 bytes after it fit",
       "[05" + run('a', 60) + " " + run('b', 8),
       {run('a', 60) + " " + run('b', 8)},
       0},
      {"an indent of 5: 70 bytes after it break",
       "[05" + run('a', 60) + " " + run('b', 9),
       {run('a', 60), "    " + run('b', 9)},
       1},
      {"continuation lines start at the indent's column",
       "[09" + run('a', 65) + " " + run('b', 65) + " " + run('c', 10),
       {run('a', 65), "        " + run('b', 65), "        " + run('c', 10)},
       2},
      // An indent below 2 moves no cursor: continuation lines start at column 1.
      {"an indent of 1",
       "[01" + run('a', 70) + " " + run('b', 10),
       {run('a', 70), run('b', 10)},
       1},
  };
  for (const auto& c : cases) {
    console::scripted_console con;
    con.function_key_line_off();
    EXPECT_EQ(quiz::print_wrapped(con, c.text), c.broken) << c.name;
    std::vector<std::string> rows = c.rows;
    rows.resize(25, "");
    for (int r = 1; r <= 25; ++r)
      EXPECT_EQ(con.row_text(r), rows[static_cast<std::size_t>(r - 1)]) << c.name << ", row " << r;
  }
}

// A sentence is the text and a period, broken the same way: the period counts in the length.
TEST(quiz_text, print_sentence_counts_its_period) {
  console::scripted_console con;
  con.function_key_line_off();
  EXPECT_EQ(quiz::print_sentence(con, run('a', 70) + " " + run('b', 6)), 1);
  EXPECT_EQ(con.row_text(1), run('a', 70));
  EXPECT_EQ(con.row_text(2), run('b', 6) + ".");
}
