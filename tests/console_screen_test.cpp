// Where printed text lands: placement of items, wrapping after column 80, scrolling of rows 1 to
// 24, control bytes, tab_to, and the scripted console's dumps of the result.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "console/cp437.hpp"
#include "console/error.hpp"
#include "console/scripted_console.hpp"
#include "screen_support.hpp"

namespace {

using console::scripted_console;

// Drives the scripted console through print, locate, tab and colour calls, then reads the
// resulting cells, colours and cursor back and compares them with layouts worked out by hand. The
// tests built on the fixture get a fresh console each, so none depends on what another left
// behind; the plain tests at the end cover queued keys, recorded tones, scripted random draws and
// the code page tables. A fresh console has its function key line on, which makes row 25
// unreachable, so a test that needs that row must turn the line off first. Text goes in as single
// bytes, while rows come back either as raw bytes or as UTF-8 with trailing blanks dropped.
class screen_test : public ::testing::Test {
 protected:
  // Rows 1 to 24 read "row 1" to "row 24" and row 25 "status", so every move shows in a dump.
  void label_rows() {
    // Must come before locate(25, 1), which throws while the function key line is on.
    con.function_key_line_off();
    for (int r = 1; r <= 24; ++r) {
      con.locate(r, 1);
      // Uses the open form of print_text, because a line end on row 24 would scroll the labels
      // just written.
      con.print_text("row " + std::to_string(r));
    }
    con.locate(25, 1);
    con.print_text("status");
  }

  // The leading :: is needed because inside this class the plain name screen_test means the
  // fixture, not the namespace that holds screen_rows.
  std::vector<std::string> rows() const { return ::screen_test::screen_rows(con); }

  // Backgrounds of one row, one hex digit per cell.
  std::string backgrounds(int row) const {
    const std::string attrs = con.attribute_row(row);
    std::string out;
    // attribute_row gives two hex digits per cell, foreground first, so the backgrounds sit at the
    // odd positions: "70e1" yields "01".
    for (std::size_t i = 1; i < attrs.size(); i += 2) out += attrs[i];
    return out;
  }

  // A failure here is reported at the lines of this helper, so tests that call it in a loop add a
  // SCOPED_TRACE to tell which case failed.
  void expect_cursor(int row, int column) const {
    EXPECT_EQ(con.screen().row(), row);
    EXPECT_EQ(con.screen().column(), column);
  }

  scripted_console con;
};

TEST_F(screen_test, item_moves_to_next_row_only_when_it_fits_a_row_but_not_the_rest) {
  const struct {
    int column;
    std::size_t length;
    int first_row, first_column;  // where the item's first byte lands
    int cursor_row, cursor_column;
  } cases[] = {
      {60, 30, 6, 1, 6, 31},   // 21 columns left: the item moves
      {60, 21, 5, 60, 6, 1},   // exactly fits, then wraps after column 80
      {60, 20, 5, 60, 5, 80},  // open form leaves the cursor after the last byte
      {60, 22, 6, 1, 6, 23},   {80, 1, 5, 80, 6, 1},  {80, 2, 6, 1, 6, 3},
      {1, 80, 5, 1, 6, 1},     {1, 100, 5, 1, 6, 21},  // at column 1 a long item never moves first
      {10, 80, 6, 1, 7, 1},    // a whole row's worth moves to a row of its own
      {10, 81, 5, 10, 6, 11},  // longer than any row: starts where the cursor is
      {41, 240, 5, 41, 8, 41}, {60, 0, 5, 60, 5, 60},
  };
  // With the cursor at column c there are 81 - c columns left. At column 60 that is 21, so 30
  // bytes move to row 6 and end at column 30. At column 41, 240 bytes are longer than a row and
  // stay put: 40 on row 5, 80 each on rows 6 and 7, and 40 on row 8, which leaves the cursor at
  // column 41.
  for (const auto& c : cases) {
    SCOPED_TRACE("column " + std::to_string(c.column) + ", " + std::to_string(c.length) + " bytes");
    con.clear_screen();
    con.locate(5, c.column);
    // The 'A' marks the first byte, so its cell shows where the item began. Length 0 needs its own
    // branch, since length - 1 is unsigned and would wrap to a huge count.
    con.print_text(c.length == 0 ? "" : "A" + std::string(c.length - 1, 'b'));
    EXPECT_EQ(con.screen().at(c.first_row, c.first_column).glyph, c.length == 0 ? ' ' : 'A');
    expect_cursor(c.cursor_row, c.cursor_column);
  }
}

TEST_F(screen_test, thirty_byte_item_at_column_60_starts_the_next_row) {
  con.locate(5, 1);
  con.print_text("Name:");
  con.locate(5, 60);
  con.print_text("an item of exactly thirty byte");
  EXPECT_EQ(con.row_text(5), "Name:");
  EXPECT_EQ(con.row_text(6), "an item of exactly thirty byte");
  expect_cursor(6, 31);
}

TEST_F(screen_test, long_item_wraps_from_the_cursor_column) {
  con.locate(3, 71);
  // These 90 bytes exceed a row, so they are not moved: 10 fill columns 71 to 80 of row 3, and the
  // other 80 fill row 4 exactly, which wraps the cursor on to row 5.
  con.print_text("0123456789" + std::string(70, '-') + "ABCDEFGHIJ");
  EXPECT_EQ(con.row_text(3),
            "                                                                      0123456789");
  EXPECT_EQ(con.row_text(4),
            "----------------------------------------------------------------------ABCDEFGHIJ");
  EXPECT_EQ(con.row_text(5), "");
  expect_cursor(5, 1);
}

TEST_F(screen_test, line_end_form_moves_to_next_row) {
  con.locate(5, 10);
  con.print_text("abc", true);
  expect_cursor(6, 1);
  con.print_text("", true);  // an empty line
  expect_cursor(7, 1);
  con.print_text("");  // the open form of nothing moves nothing
  expect_cursor(7, 1);
}

// The wrap after column 80 is a row move of its own, so a line ending there and printed with
// the line-end form leaves an empty row behind it.
TEST_F(screen_test, line_end_form_after_column_80_moves_one_row_further) {
  con.locate(5, 71);
  // The tenth byte lands in column 80 and wraps to row 6; the line end then moves from there to
  // row 7.
  con.print_text("0123456789", true);
  con.print_text("next");
  EXPECT_EQ(con.row_text(5),
            "                                                                      0123456789");
  EXPECT_EQ(con.row_text(6), "");
  EXPECT_EQ(con.row_text(7), "next");
}

TEST_F(screen_test, line_end_at_row_24_scrolls_rows_1_to_24_only) {
  label_rows();
  con.locate(24, 10);
  // "row 24" ends at column 6 and "end" starts at column 10, hence the three blanks between them
  // once the row has moved up to row 23.
  con.print_text("end", true);
  expect_cursor(24, 1);
  const std::vector<std::string> expected = {
      "row 2",  "row 3",        "row 4",  "row 5",  "row 6",  "row 7",  "row 8",
      "row 9",  "row 10",       "row 11", "row 12", "row 13", "row 14", "row 15",
      "row 16", "row 17",       "row 18", "row 19", "row 20", "row 21", "row 22",
      "row 23", "row 24   end", "",       "status",
  };
  EXPECT_EQ(rows(), expected);
}

TEST_F(screen_test, blanks_printed_from_row_24_move_the_screen_up_five_rows) {
  label_rows();
  con.locate(24, 1);
  // Each 80 blanks fill row 24 and scroll once, so 240 give three scrolls and the 160 below give
  // two more. The blanks also overwrite the "row 24" label, so six empty rows stand above the
  // status line, not five.
  con.print_text(std::string(240, ' '));
  con.locate(24, 1);
  con.print_text(std::string(160, ' '));
  const std::vector<std::string> expected = {
      "row 6",  "row 7",  "row 8",  "row 9",  "row 10", "row 11", "row 12", "row 13", "row 14",
      "row 15", "row 16", "row 17", "row 18", "row 19", "row 20", "row 21", "row 22", "row 23",
      "",       "",       "",       "",       "",       "",       "status",
  };
  EXPECT_EQ(rows(), expected);
  expect_cursor(24, 1);
}

TEST_F(screen_test, byte_80_of_row_24_scrolls_at_once) {
  label_rows();
  con.locate(24, 80);
  // The scroll comes with the byte itself and does not wait for the next one, so the x is already
  // on row 23 when the cursor is read.
  con.print_text("x");
  expect_cursor(24, 1);
  EXPECT_EQ(con.row_text(22), "row 23");
  EXPECT_EQ(con.row_text(23),
            "row 24                                                                         x");
  EXPECT_EQ(con.row_text(24), "");
  EXPECT_EQ(con.row_text(25), "status");
}

TEST_F(screen_test, new_row_24_is_blank_in_the_current_background) {
  con.set_colour(7, 0);
  con.clear_screen();
  con.locate(24, 1);
  con.print_text("old");
  con.set_colour(14, 1);
  // The line end scrolls while the colours are 14 on 1, so the blank row 24 takes background 1,
  // although the "old" beside it was written on background 0.
  con.print_text("new", true);
  // The moved row keeps the colours it was written in; only the new row takes the current ones.
  EXPECT_EQ(con.row_text(23), "oldnew");
  EXPECT_EQ(backgrounds(23), "000111" + std::string(74, '0'));
  EXPECT_EQ(backgrounds(24), std::string(80, '1'));
  EXPECT_EQ(backgrounds(22), std::string(80, '0'));
  EXPECT_EQ(con.attribute_row(23).substr(0, 12), "707070e1e1e1");
}

TEST_F(screen_test, byte_13_starts_the_next_row_and_scrolls_at_row_24) {
  label_rows();
  con.locate(23, 8);
  // The a lands after "row 23", the first byte 13 moves to row 24 without scrolling, and the b
  // overwrites the first letter of "row 24". The second byte 13 is the one that scrolls, so
  // everything above appears one row higher.
  con.print_text("a\rb\rc");
  EXPECT_EQ(con.row_text(21), "row 22");
  EXPECT_EQ(con.row_text(22), "row 23 a");
  EXPECT_EQ(con.row_text(23), "bow 24");
  EXPECT_EQ(con.row_text(24), "c");
  EXPECT_EQ(con.row_text(25), "status");
  expect_cursor(24, 2);
}

TEST_F(screen_test, row_25_is_reachable_only_with_the_function_key_line_off) {
  EXPECT_THROW(con.locate(25, 1), console::program_error);
  con.locate(24, 1);
  con.function_key_line_off();
  con.locate(25, 1);
  expect_cursor(25, 1);
  con.print_text("bottom");
  EXPECT_EQ(con.row_text(25), "bottom");
  EXPECT_EQ(con.row_text(24), "");
}

TEST_F(screen_test, locate_keeps_an_omitted_coordinate) {
  con.locate(7, 33);
  // A coordinate of 0 stands for an omitted one: here the row stays 7, and in the next call the
  // column stays 5.
  con.locate(0, 5);
  expect_cursor(7, 5);
  con.locate(9, 0);
  expect_cursor(9, 5);
}

TEST_F(screen_test, only_the_console_control_bytes_are_not_drawn) {
  const std::set<int> controls = {7, 8, 9, 10, 11, 12, 13, 21, 28, 29, 30, 31};
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE("byte " + std::to_string(b));
    con.set_colour(7, 0);
    con.clear_screen();
    con.locate(3, 5);
    // The brace form builds the string from three separate characters, so byte 0 is kept as
    // content and does not end the text.
    con.print_text(std::string{'A', static_cast<char>(b), 'B'});
    if (controls.contains(b)) {
      // A control byte may clear the screen or move the cursor, so the search covers all of rows 1
      // to 24 and not just the row printed on.
      for (int r = 1; r <= 24; ++r) {
        EXPECT_EQ(con.screen().row_bytes(r).find(static_cast<char>(b)), std::string::npos);
      }
    } else {
      // Column 5 is index 4 of the row. The raw bytes are compared because row_text would turn
      // them into glyphs and drop a trailing blank.
      EXPECT_EQ(con.screen().row_bytes(3).substr(4, 3),
                (std::string{'A', static_cast<char>(b), 'B'}));
      expect_cursor(3, 8);
    }
  }
}

TEST_F(screen_test, glyph_bytes_show_as_their_code_page_437_glyphs) {
  con.print_text("\x01\x02\x13\x1b\x7f\xb0\xb1\xb2\xb3\xc4\xdb\xfa\x03\x18\xe1\xf8");
  EXPECT_EQ(con.row_text(1), "☺☻‼←⌂░▒▓│─█·♥↑ß°");
}

TEST_F(screen_test, tab_to_moves_within_the_row_or_to_the_next) {
  const struct {
    int from, to;
    int row, column;
  } cases[] = {
      {1, 1, 5, 1},    {1, 80, 5, 80},  {5, 10, 5, 10}, {10, 10, 5, 10},
      {11, 10, 6, 10}, {20, 10, 6, 10}, {80, 1, 6, 1},  {80, 79, 6, 79},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("from " + std::to_string(c.from) + " to " + std::to_string(c.to));
    con.locate(5, c.from);
    // A target at or right of the cursor stays on row 5; one to its left goes to that column of
    // row 6, even when it is a single column back, as from 80 to 79.
    con.tab_to(c.to);
    expect_cursor(c.row, c.column);
  }
}

TEST_F(screen_test, tab_to_writes_blanks_over_what_it_passes) {
  con.locate(5, 1);
  con.print_text(std::string(160, 'x'));
  con.locate(5, 5);
  // Blanks go into columns 5 to 9, and the target column 10 itself keeps its x.
  con.tab_to(10);
  EXPECT_EQ(con.row_text(5),
            "xxxx     xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");
  con.locate(5, 30);
  con.tab_to(30);  // already there: nothing written
  EXPECT_EQ(con.row_text(5),
            "xxxx     xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");
  con.locate(5, 20);
  // Moving on to the next row leaves the rest of row 5 from column 20 untouched; the blanks go
  // into columns 1 to 9 of row 6.
  con.tab_to(10);
  EXPECT_EQ(con.row_text(5),
            "xxxx     xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");
  EXPECT_EQ(con.row_text(6),
            "         xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");
  expect_cursor(6, 10);
}

TEST_F(screen_test, tab_to_lays_out_columns_in_the_current_colours) {
  con.set_colour(7, 0);
  con.clear_screen();
  con.set_colour(15, 4);
  con.locate(2, 1);
  con.print_text("Topic");
  // The blanks take the current colours too: 5 bytes of "Topic", 6 blanks and 5 bytes of "Score"
  // make the 16 cells with background 4. On row 3 it is 7 blanks and the x, so 8 cells.
  con.tab_to(12);
  con.print_text("Score");
  con.tab_to(8);  // past it: next row
  con.print_text("x");
  EXPECT_EQ(con.row_text(2), "Topic      Score");
  EXPECT_EQ(con.row_text(3), "       x");
  EXPECT_EQ(backgrounds(2), std::string(16, '4') + std::string(64, '0'));
  EXPECT_EQ(backgrounds(3), std::string(8, '4') + std::string(72, '0'));
}

TEST_F(screen_test, tab_to_past_the_column_on_row_24_scrolls) {
  label_rows();
  con.locate(24, 20);
  // Column 3 lies left of the cursor, so the move to the next row scrolls, and two blanks are
  // written on the new row 24 ahead of the x.
  con.tab_to(3);
  con.print_text("x");
  EXPECT_EQ(con.row_text(23), "row 24");
  EXPECT_EQ(con.row_text(24), "  x");
  EXPECT_EQ(con.row_text(25), "status");
}

TEST_F(screen_test, print_number_is_one_item_with_a_trailing_blank) {
  con.locate(2, 1);
  // A number that is not negative has a blank in the place of its sign, so the items are " 7 ",
  // "-3 " and " .5 ", and the row shows two blanks before .5.
  con.print_number(7);
  con.print_number(-3);
  con.print_number(0.5f);
  con.print_text("|");
  EXPECT_EQ(con.row_text(2), " 7 -3  .5 |");
  con.locate(4, 77);
  // The trailing blank counts towards the length. Without it " 123" would fit columns 77 to 80 and
  // stay on row 4.
  con.print_number(123);  // " 123 " needs five columns, four are left
  EXPECT_EQ(con.row_text(4), "");
  EXPECT_EQ(con.row_text(5), " 123");
  expect_cursor(5, 6);
  con.print_number(42, true);
  EXPECT_EQ(con.row_text(5), " 123  42");
  expect_cursor(6, 1);
}

TEST_F(screen_test, clear_screen_blanks_every_row_in_the_current_background) {
  // Besides filling the rows, this turns the function key line off, so row 25 holds "status" and
  // has to be blanked like the rest.
  label_rows();
  con.set_colour(2, 3);
  con.clear_screen();
  expect_cursor(1, 1);
  for (int r = 1; r <= 25; ++r) {
    EXPECT_EQ(con.row_text(r), "") << "row " << r;
    EXPECT_EQ(backgrounds(r), std::string(80, '3')) << "row " << r;
  }
}

TEST_F(screen_test, text_is_written_in_the_current_colours) {
  con.set_colour(7, 0);
  con.clear_screen();
  con.set_colour(4, 7);
  con.print_text("ab");
  con.set_colour(-1, 2);  // foreground left as it is
  con.print_text("c");
  // With the background left out, the 2 set before stays in force. Foregrounds from 16 up blink,
  // so 20 is colour 4 plus 16.
  con.set_colour(20);  // blinking red
  con.print_text("d");
  EXPECT_EQ(con.attribute_row(1).substr(0, 6), "474742");
  // Column 5 lies just past the d and still has the colours of clear_screen.
  EXPECT_EQ(con.attribute_row(1).substr(8, 2), "70");
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(con.screen().at(1, 4), (console::cell{'d', 20, 2}));
  EXPECT_NE(con.attribute_row(1).substr(6, 2), "42");  // blinking differs from steady
}

TEST_F(screen_test, text_dump_gives_25_full_rows_of_utf8) {
  con.function_key_line_off();
  con.print_text("\x01 hi");
  con.locate(25, 78);
  con.print_text("\xb2\xb2");
  const std::string blank_row(80, ' ');
  std::string expected = "☺ hi" + std::string(76, ' ') + "\n";
  for (int r = 2; r <= 24; ++r) expected += blank_row + "\n";
  // Row 25 is 77 blanks, two blocks and the untouched column 80, and unlike the rows above it has
  // no newline after it.
  expected += std::string(77, ' ') + "▓▓ ";
  EXPECT_EQ(con.text_dump(), expected);
}

TEST_F(screen_test, row_text_drops_only_trailing_blanks) {
  con.locate(3, 3);
  con.print_text("a  b   ");
  EXPECT_EQ(con.row_text(3), "  a  b");
}

TEST(scripted_console, hands_out_keys_in_order_and_never_hangs) {
  scripted_console con;
  con.type("ab");
  con.key(console::keys::extended(console::keys::scan_right));
  // A line queues its text and then byte 13, so the count is two keys from type, one extended key
  // and two from here.
  con.line("x");
  EXPECT_EQ(con.keys_left(), 5u);
  EXPECT_EQ(con.read_key(), "a");
  EXPECT_EQ(con.wait_key(), "b");
  // The length is given because an extended key starts with a zero byte, which would otherwise end
  // the literal at once. Both bytes come out as one key.
  EXPECT_EQ(con.read_key(), std::string("\0\x4d", 2));
  EXPECT_EQ(con.read_key(), "x");
  EXPECT_EQ(con.read_key(), "\r");
  EXPECT_EQ(con.read_key(), "");  // no key waiting: empty, at once
  // An empty queue throws here where read_key returns an empty string, so a script that is too
  // short fails the test and does not block it.
  EXPECT_THROW(con.wait_key(), console::script_exhausted);
}

TEST(scripted_console, records_tones_and_the_clock) {
  scripted_console con;
  con.sound(440, 2.5f);
  con.sound(22000, 1);
  const std::vector<console::tone> expected = {{440, 2.5f}, {22000, 1.0f}};
  EXPECT_EQ(con.tones(), expected);
  con.clear_tones();
  EXPECT_TRUE(con.tones().empty());
  con.set_time_of_day(3600.25);
  EXPECT_EQ(con.time_of_day(), 3600.25);
}

TEST(scripted_random, draws_the_scripted_sequence) {
  console::scripted_random rnd{0.5f, 0.0f, 0.999f};
  // The arguments are the count of values and the lowest one: 0.5 of 10 is 5, plus 1 gives 6. The
  // next two draws are the ends of the range, 0.0 giving 1 and 0.999 giving 9 + 1 = 10.
  EXPECT_EQ(rnd.draw(10, 1), 6);
  EXPECT_EQ(rnd.draw(10, 1), 1);
  EXPECT_EQ(rnd.draw(10, 1), 10);
  EXPECT_EQ(rnd.used(), 3u);
  EXPECT_THROW(rnd.next(), std::runtime_error);
  // Once a fallback is set, a draw past the end of the sequence returns it where the call above
  // threw.
  rnd.set_fallback(0.25f);
  EXPECT_EQ(rnd.next(), 0.25f);
}

TEST(cp437, glyphs_of_named_bytes) {
  const struct {
    unsigned char byte;
    char32_t glyph;
  } cases[] = {
      {1, 0x263A},   {2, 0x263B},   {19, 0x203C},  {27, 0x2190},  {127, 0x2302},
      {176, 0x2591}, {177, 0x2592}, {178, 0x2593}, {179, 0x2502}, {196, 0x2500},
      {219, 0x2588}, {250, 0x00B7}, {42, '*'},     {95, '_'},     {32, ' '},
      {128, 0x00C7}, {225, 0x00DF}, {254, 0x25A0}, {255, 0x00A0}, {13, 0x266A},
  };
  // Byte 13 has a glyph in the table although print_text acts on it as a control. The int in the
  // message makes a failure show the byte's number, not a raw character.
  for (const auto& c : cases) EXPECT_EQ(console::cp437_glyph(c.byte), c.glyph) << int{c.byte};
}

TEST(cp437, typed_glyphs_map_back_to_their_bytes) {
  for (int b = 32; b < 256; ++b) {
    if (b == 127) continue;  // a control on the keyboard, never typed text
    // The round trip holds only if no two bytes in this range share a glyph; byte 255, for one,
    // maps to U+00A0 and so stays apart from the blank at 32.
    EXPECT_EQ(console::cp437_from_unicode(console::cp437_glyph(static_cast<unsigned char>(b))), b);
  }
  EXPECT_EQ(console::cp437_from_unicode(0x4E00), std::nullopt);
  EXPECT_EQ(console::cp437_from_unicode(0x20AC), std::nullopt);  // euro sign: not in the page
}

}  // namespace
