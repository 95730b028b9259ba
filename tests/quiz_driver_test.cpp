#include <unistd.h>

#include "quiz_support.hpp"

using namespace quiz_test;

namespace {

std::string matching(const std::string& text) {
  return "MATCHING," + text + ",a,b,c,d,,,1";
}

}  // namespace

TEST(quiz_start_up, title_screen_lands_on_rows_10_to_21_and_esc_ends_with_thanks) {
  temp_bank bank;
  bank.write("TALVO.LST", index_bytes({{"Amino Acids", "1", "1"}}));
  bank.write("TALVOQ1.1", question_file({matching("One")}));
  quiz_run q(bank.path());
  q.rng = console::scripted_random{0.5f};  // menu colour
  q.con.key("\x1b");                       // ESC on the menu
  q.con.key("x");                          // the closing key
  q.run();
  EXPECT_EQ(q.status, 0);
  EXPECT_EQ(q.con.keys_left(), 0u);
  // The closing empty line at row 24 scrolls once more: six rows up in all.
  std::vector<std::string> screen = {"", "", ""};
  for (const auto& row : title_block()) screen.push_back(row);
  screen.resize(21, "");
  screen.push_back(">THANKS FOR LOOKING AT THIS PROGRAM");
  screen.resize(25, "");
  expect_screen(q, screen);
}
