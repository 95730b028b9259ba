// Typed line input: echo at the cursor in the current colours, editing keys, the 255-byte limit,
// wrapping and scrolling of the echo, and where the cursor ends after Enter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/scripted_console.hpp"

namespace {

using console::scripted_console;
namespace keys = console::keys;

const std::string left = keys::extended(keys::scan_left);
const std::string right = keys::extended(keys::scan_right);
const std::string home = keys::extended(keys::scan_home);
const std::string end = keys::extended(keys::scan_end);
const std::string del = keys::extended(keys::scan_delete);
const std::string backspace(1, static_cast<char>(keys::backspace));
const std::string enter(1, static_cast<char>(keys::enter));

// Input is scripted: a test queues its keys first, then calls read_line(), which takes them up to
// Enter and returns the line. Each test gets a new console, so position, colours and leftover keys
// do not carry over.
class line_editor_test : public ::testing::Test {
 protected:
  // A two-byte text that starts with byte 0 goes in as one extended key. A lone byte 0 has size 1,
  // so it is typed as a byte, which the ignored-keys case relies on.
  void press(const std::vector<std::string>& key_texts) {
    for (const auto& k : key_texts) {
      // A multi-byte text that is not an extended key is typed one byte per key.
      if (k.size() == 2 && k[0] == '\0') {
        con.key(k);
      } else {
        con.type(k);
      }
    }
  }

  // Rows 1 to 24 read "row 1" to "row 24" and row 25 "status".
  void label_rows() {
    con.function_key_line_off();
    for (int r = 1; r <= 24; ++r) {
      con.locate(r, 1);
      con.print_text("row " + std::to_string(r));
    }
    con.locate(25, 1);
    con.print_text("status");
  }

  void expect_cursor(int row, int column) const {
    EXPECT_EQ(con.screen().row(), row);
    EXPECT_EQ(con.screen().column(), column);
  }

  scripted_console con;
};

TEST_F(line_editor_test, echoes_after_the_prompt_and_ends_on_the_next_row) {
  con.locate(5, 1);
  con.print_text(" >-< ");
  con.line("ATP");
  EXPECT_EQ(con.read_line(), "ATP");
  EXPECT_EQ(con.row_text(5), " >-< ATP");
  expect_cursor(6, 1);
  EXPECT_EQ(con.keys_left(), 0u);
}

// The cursor stands on the third x. Enter moves to the next row without blanking what lies under
// or after the cursor.
TEST_F(line_editor_test, empty_line_writes_nothing) {
  con.locate(5, 1);
  con.print_text("xxxxx");
  con.locate(5, 3);
  con.line("");
  EXPECT_EQ(con.read_line(), "");
  EXPECT_EQ(con.row_text(5), "xxxxx");
  expect_cursor(6, 1);
}

// The cursor is a position between bytes, from 0 to the length. In "right after left", "ac" leaves
// it at 2, two lefts bring it to 0, right to 1, and "b" goes in there to make "abc".
TEST_F(line_editor_test, editing_keys) {
  const struct {
    const char* what;
    std::vector<std::string> keys;
    const char* line;
  } cases[] = {
      {"plain typing", {"abc"}, "abc"},
      {"backspace removes the byte before the cursor", {"abcd", backspace, backspace, "x"}, "abx"},
      {"backspace at the start does nothing", {backspace, backspace, "ab"}, "ab"},
      {"backspace with the cursor at the start", {"abc", home, backspace}, "abc"},
      {"backspace in the middle", {"abc", left, backspace}, "ac"},
      {"left then insert", {"ac", left, "b"}, "abc"},
      {"home then insert", {"bc", home, "a"}, "abc"},
      {"end after home", {"ab", home, end, "c"}, "abc"},
      {"right after left", {"ac", left, left, right, "b"}, "abc"},
      {"left stops at the start", {"bc", home, left, left, "a"}, "abc"},
      {"right stops at the end", {"ab", right, right, "c"}, "abc"},
      {"delete under the cursor", {"abc", home, del}, "bc"},
      {"delete at the end does nothing", {"abc", del}, "abc"},
      {"insert in the middle twice", {"ad", left, "b", "c"}, "abcd"},
      {"keys that are not text are ignored",
       {"a", "\x1b", "\t", keys::extended(keys::scan_up), keys::extended(keys::scan_f1),
        std::string(1, '\x01'), std::string(1, '\0'), "b"},
       "ab"},
      {"code page 437 bytes are text", {"\x81\xe1\xfa"}, "\x81\xe1\xfa"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    con.clear_screen();
    con.locate(3, 1);
    con.print_text("> ");
    press(c.keys);
    press({enter});
    EXPECT_EQ(con.read_line(), c.line);
    // The echo always shows the line as it ended, nothing left over from the editing.
    const std::string line = c.line;
    // Compares the full 80 columns, 2 for the prompt and 78 for line and blanks. For "abx" that is
    // 75 blanks, so a "d" left over from "abcd" would show.
    EXPECT_EQ(con.screen().row_bytes(3), "> " + line + std::string(78 - line.size(), ' '));
    expect_cursor(4, 1);
  }
}

// Enter ends the whole line wherever the cursor stands in it.
TEST_F(line_editor_test, enter_with_the_cursor_inside_a_wrapped_line_ends_below_it) {
  // Of the 91 bytes, 80 fill row 2 and 11 run onto row 3. After "b" the cursor is on row 2, so
  // moving down just one row would land inside the echo.
  con.locate(2, 1);
  press({std::string(90, 'a'), home, "b"});
  press({enter});
  EXPECT_EQ(con.read_line(), "b" + std::string(90, 'a'));
  EXPECT_EQ(con.row_text(3), "aaaaaaaaaaa");
  expect_cursor(4, 1);
}

// From column 1 the 255 bytes take three full rows and 15 cells of row 5. Row 3 starts with 'c'
// because 80 % 26 is 2. X, Y and Z arrive at the limit and are dropped from both line and echo.
TEST_F(line_editor_test, holds_at_most_255_bytes) {
  std::string typed;
  for (int i = 0; i < 255; ++i) typed += static_cast<char>('a' + i % 26);
  con.locate(2, 1);
  press({typed, "XYZ"});
  press({enter});
  EXPECT_EQ(con.read_line(), typed);
  EXPECT_EQ(con.row_text(2),
            "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzab");
  EXPECT_EQ(con.row_text(3),
            "cdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcd");
  EXPECT_EQ(con.row_text(4),
            "efghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdef");
  EXPECT_EQ(con.row_text(5), "ghijklmnopqrstu");
  expect_cursor(6, 1);
}

// X is dropped at 255 bytes, Backspace makes 254 and Z fills the line again. Y is then refused
// even at the start of the line: an insert does not push the last byte out.
TEST_F(line_editor_test, room_freed_at_the_limit_takes_a_byte_again) {
  const std::string typed(255, 'a');
  press({typed, "X", backspace, "Z", home, "Y"});
  press({enter});
  EXPECT_EQ(con.read_line(), std::string(254, 'a') + "Z");
}

TEST_F(line_editor_test, echo_wraps_past_column_80) {
  con.locate(5, 75);
  press({"0123456789"});
  press({enter});
  EXPECT_EQ(con.read_line(), "0123456789");
  EXPECT_EQ(con.row_text(5),
            "                                                                          012345");
  EXPECT_EQ(con.row_text(6), "6789");
  expect_cursor(7, 1);
}

// The insert makes 11 bytes and the two deletions leave 9. Row 5 has room for 6 of them, so row 6
// must show "567" with the old digits after it blanked.
TEST_F(line_editor_test, edits_across_the_wrap_redraw_both_rows) {
  con.locate(5, 75);
  press({"0123456789", home, "X", end, backspace, backspace});
  press({enter});
  EXPECT_EQ(con.read_line(), "X01234567");
  EXPECT_EQ(con.row_text(5),
            "                                                                          X01234");
  EXPECT_EQ(con.row_text(6), "567");
  expect_cursor(7, 1);
}

// Passing column 80 of row 24 scrolls once, so the line's start moves up to row 23 and Home must
// go there. Enter scrolls once more, which puts the two parts on rows 22 and 23.
TEST_F(line_editor_test, echo_at_row_24_scrolls_and_edits_follow_it) {
  label_rows();
  con.locate(24, 75);
  press({"0123456789", home, "X", end});
  press({enter});
  EXPECT_EQ(con.read_line(), "X0123456789");
  const std::vector<std::string> expected = {
      "row 3",  "row 4",
      "row 5",  "row 6",
      "row 7",  "row 8",
      "row 9",  "row 10",
      "row 11", "row 12",
      "row 13", "row 14",
      "row 15", "row 16",
      "row 17", "row 18",
      "row 19", "row 20",
      "row 21", "row 22",
      "row 23", "row 24                                                                    X01234",
      "56789",  "",
      "status",
  };
  std::vector<std::string> rows;
  for (int r = 1; r <= 25; ++r) rows.push_back(con.row_text(r));
  EXPECT_EQ(rows, expected);
  expect_cursor(24, 1);
}

// After "b" the line is 80 bytes again; left and Backspace then remove the a before it, leaving 78
// and the "b". Row 22 reading "row 23" means one scroll in all, although the row was filled twice.
TEST_F(line_editor_test, backspace_after_a_full_row_24_stays_on_the_scrolled_rows) {
  label_rows();
  con.locate(24, 1);
  press({std::string(80, 'a'), backspace, "b", left, backspace});
  press({enter});
  EXPECT_EQ(con.read_line(), std::string(78, 'a') + "b");
  EXPECT_EQ(con.row_text(22), "row 23");
  EXPECT_EQ(con.row_text(23),
            "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab");
  EXPECT_EQ(con.row_text(24), "");
  EXPECT_EQ(con.row_text(25), "status");
  expect_cursor(24, 1);
}

TEST_F(line_editor_test, echo_uses_the_current_colours) {
  con.set_colour(7, 0);
  con.clear_screen();
  con.set_colour(4, 2);
  con.locate(3, 1);
  press({"abc", backspace});
  press({enter});
  EXPECT_EQ(con.read_line(), "ab");
  // Two digits per cell, foreground then background: three cells in 4 on 2 for a, b and the erased
  // c, then one still in 7 on 0.
  EXPECT_EQ(con.attribute_row(3).substr(0, 8), "42424270");
  // The blank left by Backspace is drawn in the echo colours too.
  EXPECT_EQ(con.screen().at(3, 3).background, 2);
}

// No Enter is queued, so read_line() wants another key after "c" and the script has none.
TEST_F(line_editor_test, running_out_of_keys_fails_the_test_instead_of_hanging) {
  con.type("abc");
  EXPECT_THROW(con.read_line(), console::script_exhausted);
}

// Row 25 never scrolls, so a long line typed there must wrap within the row, not fail.
TEST_F(line_editor_test, long_line_on_row_25_is_read_whole) {
  con.function_key_line_off();
  con.locate(25, 1);
  const std::string typed = std::string(80, 'a') + "bcd";
  // Left puts the cursor before "d", so X gives "bcXd", 84 bytes with the 80 before it.
  press({typed, left, "X"});
  press({enter});
  EXPECT_EQ(con.read_line(), std::string(80, 'a') + "bcXd");
  EXPECT_EQ(con.row_text(24), "");
}

}  // namespace
