// The answer-key wait: which keys end it in each mode, and the keys that act in every mode.
#include <unistd.h>

#include <optional>

#include "quiz_support.hpp"

using namespace quiz_test;
using console::keys::extended;

namespace {

struct wait_result {
  std::string key;                            // the answer key when the wait ended
  std::optional<quiz::global_action> jumped;  // the global key's action
  std::size_t keys_left = 0;
};

wait_result wait_with(int mode, const std::vector<std::string>& keys, quiz_run& q) {
  for (const auto& k : keys) q.con.key(k);
  wait_result r;
  try {
    const quiz::key_result ended =
        quiz::wait_answer_key(q.state, static_cast<quiz::key_mode_kind>(mode));
    if (ended.leaves())
      r.jumped = ended.action;
    else
      r.key = ended.key;
  } catch (const console::script_exhausted&) {
    r.key = "(still waiting)";
  }
  r.keys_left = q.con.keys_left();
  return r;
}

}  // namespace

TEST(quiz_key_wait, keys_that_end_the_wait_in_each_mode) {
  using quiz::global_action;
  struct mode_case {
    int mode;
    std::vector<std::string> keys;
    std::string key;
    std::optional<global_action> jumped;
  };
  const std::vector<mode_case> cases = {
      {4, {"5", "9", "0", "x", "4"}, "4", {}},
      {4, {"1"}, "1", {}},
      {4, {"r"}, "R", {}},
      {4, {"m"}, "", global_action::menu},
      {4, {"\x1b"}, "", global_action::title},
      {2, {"3", extended(77), "2"}, "2", {}},
      {-1, {"m", "r", "1", "t"}, "T", {}},
      {-1, {"F"}, "F", {}},
      {1, {"m", "r", "1", "\r"}, "\r", {}},
      {1, {"\x1b"}, "", global_action::title},
      {0, {extended(59)}, extended(59), {}},
      {0, {"`"}, "`", {}},
      {4, {">"}, "", global_action::restart},
      {-1, {"<"}, "", global_action::restart},
      {4, {"z"}, "(still waiting)", {}},
  };
  for (const auto& c : cases) {
    temp_bank bank;
    quiz_run q(bank.path());
    const auto r = wait_with(c.mode, c.keys, q);
    EXPECT_EQ(r.key, c.jumped ? "" : c.key) << "mode " << c.mode << " first key " << c.keys[0];
    EXPECT_EQ(r.jumped, c.jumped) << "mode " << c.mode << " first key " << c.keys[0];
    EXPECT_EQ(r.keys_left, 0u) << "mode " << c.mode << " first key " << c.keys[0];
  }
}

TEST(quiz_key_wait, colour_keys_step_through_the_backgrounds_in_use) {
  struct colour_case {
    int background;
    std::string key;
    int result;
  };
  const std::vector<colour_case> cases = {{7, ">", 0}, {0, "<", 7}, {7, "<", 7},
                                          {4, ">", 7}, {1, ">", 2}, {3, "<", 2}};
  for (const auto& c : cases) {
    temp_bank bank;
    quiz_run q(bank.path());
    q.state.background_colour = c.background;
    q.state.separator_colour = 2;
    const auto r = wait_with(4, {c.key}, q);
    EXPECT_EQ(q.state.background_colour, c.result) << c.background << c.key;
    EXPECT_EQ(r.jumped, quiz::global_action::restart);
    // The screen is cleared in the new colours and the cursor waits at row 24.
    const int sep = q.state.separator_colour;
    EXPECT_NE(sep, c.result);
    EXPECT_EQ(q.con.screen().at(1, 1).background, c.result);
    EXPECT_EQ(q.con.screen().at(1, 1).foreground, sep);
    EXPECT_EQ(q.con.screen().row(), 24);
  }
}

// Every key that is not ESC or the sound switch keeps the colours apart, whether or not it ends
// the wait: no magenta or brown background, no separator in the background's colour.
TEST(quiz_key_wait, colours_are_kept_apart_after_every_other_key) {
  struct apart_case {
    int background, separator;
    std::vector<std::string> keys;
    int background_after, separator_after;
  };
  const std::vector<apart_case> cases = {
      {5, 2, {"1"}, 7, 2}, {6, 2, {"z", "1"}, 7, 2}, {3, 3, {"1"}, 3, 4},
      {6, 7, {"1"}, 7, 8}, {5, 2, {"\x1b"}, 5, 2},   {3, 3, {"\x13", "\x1b"}, 3, 3},
      {1, 2, {"2"}, 1, 2},
  };
  for (const auto& c : cases) {
    temp_bank bank;
    quiz_run q(bank.path());
    q.state.background_colour = c.background;
    q.state.separator_colour = c.separator;
    wait_with(4, c.keys, q);
    EXPECT_EQ(q.state.background_colour, c.background_after) << c.background << " " << c.keys[0];
    EXPECT_EQ(q.state.separator_colour, c.separator_after) << c.background << " " << c.keys[0];
  }
}

TEST(quiz_key_wait, sound_switch_and_backquote_leave_the_wait_running) {
  temp_bank bank;
  quiz_run q(bank.path());
  q.state.question_file_name = "R:TALVOQ1.1";
  const auto r = wait_with(4, {"\x13", "`", "\x13", "3"}, q);
  EXPECT_EQ(r.key, "3");
  EXPECT_FALSE(q.state.sound_on);
  EXPECT_EQ(q.con.tones(), (std::vector<console::tone>{{133, 3}, {143, 2}, {153, 5}}));
  EXPECT_EQ(q.con.row_text(24), ">SOUND is OFF");
  // The backquote printed the label and 50 blanks from row 24; the switch then blanked that row.
  EXPECT_EQ(q.con.row_text(25), "");
}

TEST(quiz_key_wait, backquote_shows_where_the_question_came_from) {
  temp_bank bank;
  quiz_run q(bank.path());
  q.state.question_file_name = "TALVOQ3.2";
  const auto r = wait_with(-1, {"`", "t"}, q);
  EXPECT_EQ(r.key, "T");
  EXPECT_EQ(q.con.row_text(24), "TALVOQ3.2");
}
