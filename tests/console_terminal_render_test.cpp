#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/screen.hpp"
#include "console/terminal_render.hpp"
#include "terminal_model.hpp"

namespace {

using console::cell_look;
using console::look_of;

struct look_case {
  const char* what;
  int foreground, background, colours;
  cell_look look;
};

// Colour numbers below are the terminal's ANSI ones: 0 black, 1 red, 3 yellow (the PC's brown),
// 4 blue, 6 cyan, 7 white.
const std::vector<look_case> look_cases = {
    {"grey on black", 7, 0, 256, {7, 0}},
    {"PC order differs from ANSI", 1, 4, 16, {4, 1}},
    {"brown is ANSI yellow", 6, 3, 16, {3, 6}},
    {"bright red with 16 colours", 12, 1, 16, {9, 4}},
    {"bright red with 8 colours is bold red", 12, 1, 8, {1, 4, true}},
    {"dark grey with 8 colours stays visible on black", 8, 0, 8, {0, 0, true}},
    {"dark grey with 16 colours", 8, 0, 16, {8, 0}},
    {"background 8 is black", 7, 8, 16, {7, 0}},
    {"background 9 is blue", 15, 9, 256, {15, 4}},
    {"background 9 on 8 colours", 15, 9, 8, {7, 4, true}},
    {"foreground 16-31 blink", 20, 7, 16, {1, 7, false, true}},
    {"blinking bright", 31, 0, 16, {15, 0, false, true}},
    {"black on black is hidden", 0, 0, 16, {7, 0, false, false, false, true}},
    {"white on white is hidden", 7, 7, 8, {0, 7, false, false, false, true}},
    {"no colour: bright is bold", 15, 0, 0, {-1, -1, true}},
    {"no colour: light background is reverse", 0, 7, 0, {-1, -1, false, false, true}},
};

TEST(cell_look, colour_decisions) {
  for (const look_case& c : look_cases) {
    const cell_look got = look_of(c.foreground, c.background, c.colours);
    EXPECT_EQ(got, c.look) << c.what << ": fg " << got.foreground << " bg " << got.background
                           << " bold " << got.bold << " blink " << got.blink << " reverse "
                           << got.reverse << " hidden " << got.hidden;
  }
}

// Every PC foreground on every PC background gets its own look, except where the glyph would be
// invisible anyway.
TEST(cell_look, sixteen_colours_keep_every_combination_apart) {
  std::vector<cell_look> seen;
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      const cell_look look = look_of(fg, bg, 16);
      if (look.hidden) {
        EXPECT_EQ(fg, bg);
        continue;
      }
      for (const cell_look& other : seen) EXPECT_NE(look, other) << fg << " on " << bg;
      seen.push_back(look);
    }
  }
}

std::string marked_style(const cell_look& look) {
  return "<" + std::to_string(look.foreground) + "," + std::to_string(look.background) + ">";
}

TEST(screen_text, rows_runs_and_trimming) {
  console::screen_model screen;
  screen.function_key_line_off();
  screen.set_colour(14, 1);
  screen.print_text("Hi", false);
  screen.set_colour(7, 0);
  screen.print_text("\x01 ", true);  // a face, then a trailing blank on black
  screen.print_text("", true);       // an empty row in the middle stays
  screen.set_colour(0, 0);
  screen.print_text("hidden", true);  // black on black shows nothing
  screen.set_colour(7, 0);
  screen.print_text("x", false);
  const std::string text = console::screen_text(screen, 16, marked_style, "|");
  EXPECT_EQ(text, "|<11,4>Hi|<7,0>\u263a|\n|\n|\n|<7,0>x|\n");
}

TEST(screen_text, a_coloured_background_counts_as_content) {
  console::screen_model screen;
  screen.locate(3, 1);
  screen.set_colour(7, 2);
  screen.print_text(" ", false);
  const std::string text = console::screen_text(screen, 8, marked_style, "");
  EXPECT_EQ(text, "\n\n<7,2> \n");
}

TEST(screen_text, blank_screen_prints_nothing) {
  console::screen_model screen;
  EXPECT_EQ(console::screen_text(screen, 16, marked_style, "|"), "");
}

}  // namespace

// A frame spelled out with readable marks: @row,column; for a move, {fg,bg} for a whole style
// and ~{fg,bg} for a change from a known look.
console::terminal_codes marked_codes() {
  console::terminal_codes codes;
  codes.move = [](int row, int column) {
    return "@" + std::to_string(row) + "," + std::to_string(column) + ";";
  };
  codes.style = [](const cell_look* from, const cell_look& to) {
    return std::string(from != nullptr ? "~" : "") + "{" + std::to_string(to.foreground) + "," +
           std::to_string(to.background) + "}";
  };
  codes.show_cursor = "[show]";
  codes.hide_cursor = "[hide]";
  codes.colours = 16;
  return codes;
}

std::size_t count_of(const std::string& text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A frame that knows the screen as it is now.
console::terminal_frame frame_of(const console::screen_model& screen,
                                 const console::terminal_codes& codes) {
  console::terminal_frame frame;
  console::frame_update(screen, false, frame, codes);
  return frame;
}

TEST(frame_update, first_frame_paints_every_cell_a_row_at_a_time) {
  const console::terminal_codes codes = marked_codes();
  console::screen_model screen;
  screen.print_text("A", false);
  console::terminal_frame frame;
  const std::string out = console::frame_update(screen, false, frame, codes);
  EXPECT_EQ(count_of(out, "@"), 25u) << "one move per row";
  EXPECT_EQ(out.substr(0, 11), "@0,0;{7,0}A");
  EXPECT_EQ(count_of(out, "{"), 1u) << "one look throughout";
  EXPECT_EQ(out.size(), 10 * 5 + 15 * 6 + 5 + 2000 + 6)
      << "moves, one style, every cell once, and the cursor hidden whatever it was";
  EXPECT_TRUE(out.ends_with("[hide]"));
  EXPECT_EQ(console::frame_update(screen, false, frame, codes), "") << "nothing new, nothing sent";
}

struct change_case {
  const char* what;
  std::function<void(console::screen_model&)> change;
  std::string expected;
};

TEST(frame_update, only_changed_cells_are_sent) {
  const std::vector<change_case> cases = {
      {"one cell, the pen kept from the frame before",
       [](auto& s) { s.locate(3, 5), s.print_text("x", false); }, "@2,4;x"},
      {"a run needs one move", [](auto& s) { s.locate(3, 5), s.print_text("xyz", false); },
       "@2,4;xyz"},
      {"a short gap is written again rather than jumped",
       [](auto& s) {
         s.locate(3, 5), s.print_text("x", false);
         s.locate(3, 9), s.print_text("y", false);
       },
       "@2,4;x   y"},
      {"a long gap needs another move",
       [](auto& s) {
         s.locate(3, 5), s.print_text("x", false);
         s.locate(3, 30), s.print_text("y", false);
       },
       "@2,4;x@2,29;y"},
      {"ink changed on blanks only: nothing shows, nothing sent",
       [](auto& s) { s.locate(3, 1), s.set_colour(14, 0), s.print_text("     ", false); }, ""},
      {"a new look only where it changes",
       [](auto& s) {
         s.locate(1, 1), s.set_colour(14, 1), s.print_text("ab", false);
         s.set_colour(14, 2), s.print_text("c", false);
       },
       "@0,0;~{11,4}ab~{11,2}c"},
      {"the next row starts with a move",
       [](auto& s) { s.locate(1, 80), s.put_glyph('x'), s.put_glyph('y'); }, "@0,79;x@1,0;y"},
      {"control bytes are glyphs, invisible ink is a blank",
       [](auto& s) {
         s.locate(1, 1), s.put_glyph(1), s.put_glyph(27);
         s.set_colour(0, 0), s.print_text("z", false);
       },
       "@0,0;\u263a\u2190"},
      {"writing the same cell again sends nothing",
       [](auto& s) { s.locate(1, 1), s.print_text(" ", false); }, ""},
  };
  const console::terminal_codes codes = marked_codes();
  for (const change_case& c : cases) {
    console::screen_model screen;
    screen.function_key_line_off();
    console::terminal_frame frame = frame_of(screen, codes);
    c.change(screen);
    EXPECT_EQ(console::frame_update(screen, false, frame, codes), c.expected) << c.what;
  }
}

TEST(frame_update, cursor_only_when_asked_and_only_when_it_moves) {
  const console::terminal_codes codes = marked_codes();
  console::screen_model screen;
  console::terminal_frame frame = frame_of(screen, codes);
  screen.locate(5, 10);
  EXPECT_EQ(console::frame_update(screen, true, frame, codes), "@4,9;[show]");
  EXPECT_EQ(console::frame_update(screen, true, frame, codes), "");
  screen.print_text("k", false);  // typed: the echo leaves the cursor where it belongs
  EXPECT_EQ(console::frame_update(screen, true, frame, codes), "k");
  screen.locate(5, 30);
  EXPECT_EQ(console::frame_update(screen, true, frame, codes), "@4,29;");
  EXPECT_EQ(console::frame_update(screen, false, frame, codes), "[hide]");
  EXPECT_EQ(console::frame_update(screen, false, frame, codes), "");
}

// On a terminal that scrolls when its last cell is written, that cell goes between margins off
// and on, or is left out when margins cannot be switched off.
TEST(frame_update, bottom_right_cell_never_scrolls_the_terminal) {
  console::terminal_codes codes = marked_codes();
  codes.last_cell_scrolls = true;
  const auto bottom_right = [](console::screen_model& s) {
    s.function_key_line_off();
    s.locate(25, 79);
    s.print_text("ab", false);
  };
  {
    console::screen_model screen;
    console::terminal_frame frame = frame_of(screen, codes);
    bottom_right(screen);
    EXPECT_EQ(console::frame_update(screen, false, frame, codes), "@24,78;a");
  }
  codes.margins_off = "[off]";
  codes.margins_on = "[on]";
  {
    console::screen_model screen;
    console::terminal_frame frame = frame_of(screen, codes);
    bottom_right(screen);
    EXPECT_EQ(console::frame_update(screen, false, frame, codes), "@24,78;a[off]b[on]");
  }
}

// The marks again, with every optional operation a terminal may have.
console::terminal_codes marked_full_codes() {
  console::terminal_codes codes = marked_codes();
  const auto mark = [](const std::string& name) {
    return [name](int n) { return "[" + name + " " + std::to_string(n) + "]"; };
  };
  codes.move_column = mark("col");
  codes.move_right = mark("right");
  codes.move_left = "[left]";
  codes.carriage_return = "[cr]";
  codes.move_down = "[down]";
  codes.clear = "[clear]";
  codes.erase_to_row_end = "[el]";
  codes.erase_cells = mark("ech");
  codes.erase_to_screen_end = "[ed]";
  codes.erase_keeps_background = true;
  codes.scroll_region = [](int top, int bottom) {
    return "[csr" + std::to_string(top) + "," + std::to_string(bottom) + "]";
  };
  codes.scroll_forward = "[ind]";
  codes.scroll_reverse = "[ri]";
  codes.scroll_forward_by = mark("ind");
  codes.scroll_reverse_by = mark("ri");
  return codes;
}

void numbered_lines(console::screen_model& s, int rows) {
  s.locate(1, 1);
  for (int r = 1; r <= rows; ++r) s.print_text("line " + std::to_string(r), r < rows);
}

// Rows 1 to 24 numbered and row 25 a status line, which no scroll moves.
void numbered_lines_and_status(console::screen_model& s) {
  s.locate(25, 1);
  s.print_text("the status line on row 25", false);
  numbered_lines(s, 24);
}

struct operation_case {
  const char* what;
  std::function<void(console::terminal_codes&)> terminal;
  std::function<void(console::screen_model&)> before, change;
  std::string expected;
};

TEST(frame_update, erases_and_scrolls_where_that_is_shorter) {
  const auto full = [](console::terminal_codes&) {};
  const auto nothing = [](console::screen_model&) {};
  const std::vector<operation_case> cases = {
      {"the end of a row erased at once", full,
       [](auto& s) { s.locate(3, 1), s.print_text("hello world", false); },
       [](auto& s) { s.locate(3, 6), s.print_text("      ", false); }, "@2,6;[el]"},
      {"no erasing where it loses the background colour",
       [](auto& c) { c.erase_keeps_background = false; },
       [](auto& s) { s.locate(3, 1), s.print_text("hello world", false); },
       [](auto& s) { s.locate(3, 6), s.print_text("      ", false); }, "@2,6;     "},
      {"a new screen after clearing", full,
       [](auto& s) {
         for (int r = 1; r <= 24; ++r) s.locate(r, 1), s.print_text(std::string(79, 'x'), false);
       },
       [](auto& s) { s.clear_screen(), s.print_text("Title", false); }, "[clear]Title"},
      {"a clear in a new background takes the pen's background first", full, nothing,
       [](auto& s) { s.set_colour(7, 1), s.clear_screen(), s.print_text("Title", false); },
       "~{7,4}[clear]Title"},
      {"the bottom of the screen erased at once", full, [](auto& s) { numbered_lines(s, 20); },
       [](auto& s) {
         for (int r = 3; r <= 20; ++r) s.locate(r, 1), s.print_text("       ", false);
       },
       "@2,0;[ed]"},
      {"rows 1 to 24 scrolled by one", full, numbered_lines_and_status,
       [](auto& s) { s.print_text("", true); }, "[csr0,23]@23,0;[ind][csr0,24]"},
      {"five rows at once", full, numbered_lines_and_status,
       [](auto& s) {
         for (int i = 0; i < 5; ++i) s.print_text("", true);
       },
       "[csr0,23]@23,0;[ind 5][csr0,24]"},
      {"rows one at a time where a count is no shorter",
       [](auto& c) {
         c.scroll_forward_by = [](int n) { return "[ind by " + std::to_string(n) + "]"; };
       },
       numbered_lines_and_status, [](auto& s) { s.print_text("", true), s.print_text("", true); },
       "[csr0,23]@23,0;[ind][ind][csr0,24]"},
      {"one row by a count where the terminal has no single step",
       [](auto& c) { c.scroll_forward.clear(); }, numbered_lines_and_status,
       [](auto& s) { s.print_text("", true); }, "[csr0,23]@23,0;[ind 1][csr0,24]"},
      {"with row 25 blank the whole screen scrolls in the region the first frame made whole", full,
       [](auto& s) { numbered_lines(s, 24); }, [](auto& s) { s.print_text("", true); },
       "@24,0;[ind]"},
      {"without a scrolling region the whole screen scrolls and row 25 is written again",
       [](auto& c) { c.scroll_region = nullptr; }, numbered_lines_and_status,
       [](auto& s) { s.print_text("", true); }, "[cr][ind][ri][el]@24,0;the status line on row 25"},
      {"without any way to scroll the rows are written again",
       [](auto& c) {
         c.scroll_region = nullptr;
         c.scroll_forward.clear();
         c.scroll_forward_by = nullptr;
       },
       [](auto& s) {
         s.locate(1, 1);
         for (int r = 1; r <= 3; ++r) s.print_text("line " + std::to_string(r), true);
         s.locate(24, 1);
       },
       [](auto& s) { s.print_text("", true); }, "[cr][ed]@0,5;2@1,5;3"},
      {"the scrolled-in row takes the new background", full, numbered_lines_and_status,
       [](auto& s) { s.set_colour(7, 2), s.print_text("", true); },
       "[csr0,23]~{7,2}@23,0;[ind][csr0,24]"},
      {"a scroll down", full, numbered_lines_and_status,
       [](auto& s) {
         for (int r = 24; r >= 2; --r) {
           s.locate(r, 1);
           s.print_text("line " + std::to_string(r - 1) + "  ", false);
         }
         s.locate(1, 1), s.print_text("      ", false);
       },
       "[csr0,23]@0,0;[ri][csr0,24]"},
  };
  for (const operation_case& c : cases) {
    console::terminal_codes codes = marked_full_codes();
    c.terminal(codes);
    console::screen_model screen;
    screen.function_key_line_off();
    c.before(screen);
    console::terminal_frame frame = frame_of(screen, codes);
    c.change(screen);
    EXPECT_EQ(console::frame_update(screen, false, frame, codes), c.expected) << c.what;
  }
}

// A window of 24 rows: row 25 is never sent (a move there would land on row 24), and row 24's
// last cell is the one that can scroll the terminal.
TEST(frame_update, a_window_of_24_rows_gets_rows_1_to_24_only) {
  console::terminal_codes codes = marked_codes();
  codes.rows = 24;
  codes.last_cell_scrolls = true;
  console::screen_model screen;
  screen.function_key_line_off();
  console::terminal_frame frame;
  const std::string first = console::frame_update(screen, false, frame, codes);
  EXPECT_EQ(count_of(first, "@"), 24u) << "one move per row shown";
  EXPECT_EQ(count_of(first, "@24,"), 0u) << "nothing for row 25";
  EXPECT_EQ(first.size(), 10 * 5 + 14 * 6 + 5 + 24 * 80 - 1 + 6)
      << "all but row 24's last cell, and the cursor hidden";
  codes.margins_off = "[off]";
  codes.margins_on = "[on]";
  screen.set_colour(7, 1);
  screen.clear_screen();
  const std::string blue = console::frame_update(screen, false, frame, codes);
  EXPECT_EQ(count_of(blue, "@24,"), 0u);
  EXPECT_EQ(count_of(blue, "[off]"), 1u);
  EXPECT_TRUE(blue.ends_with(" [off] [on]")) << "row 24's last cell between margins off and on";
}

// Without a way to switch margins off, the last cell goes into the cell before and is pushed
// into place by inserting that one in front of it; without that either it is never written, and
// is then taken as unknown, to be written again once it moves up (a scroll) or can be erased.
TEST(frame_update, bottom_right_cell_by_insertion_or_left_unknown) {
  const auto bottom_right = [](console::screen_model& s) {
    s.function_key_line_off();
    s.locate(25, 79);
    s.print_text("ab", false);
  };
  struct insert_case {
    const char* what;
    std::string insert_character, mode_on, mode_off, expected;
  };
  const std::vector<insert_case> cases = {
      {"insert character", "[ich]", "", "", "@24,78;b[left][ich]a"},
      {"insert mode", "", "[smir]", "[rmir]", "@24,78;b[left][smir]a[rmir]"},
      {"neither", "", "", "", "@24,78;a"},
  };
  for (const insert_case& c : cases) {
    console::terminal_codes codes = marked_full_codes();
    codes.last_cell_scrolls = true;
    codes.insert_character = c.insert_character;
    codes.insert_mode_on = c.mode_on;
    codes.insert_mode_off = c.mode_off;
    console::screen_model screen;
    console::terminal_frame frame = frame_of(screen, codes);
    bottom_right(screen);
    EXPECT_EQ(console::frame_update(screen, false, frame, codes), c.expected) << c.what;
    EXPECT_EQ(console::frame_update(screen, false, frame, codes), "")
        << c.what << ": nothing more to send for a cell that cannot be written";
  }
  // The unknown cell scrolled up a row is written there.
  console::terminal_codes codes = marked_full_codes();
  codes.last_cell_scrolls = true;
  console::screen_model screen;
  screen.function_key_line_off();
  numbered_lines(screen, 24);
  screen.locate(25, 1);
  screen.print_text(std::string(79, '-') + "+", false);
  console::terminal_frame frame = frame_of(screen, codes);
  screen.locate(24, 1);
  for (int r = 1; r <= 24; ++r) {  // everything up a row, row 25 included, as a frame would
    screen.locate(r, 1);
    screen.print_text(r < 24 ? "line " + std::to_string(r + 1) + " " : std::string(79, '-') + "+",
                      false);
  }
  screen.locate(25, 1);
  screen.print_text(std::string(79, ' '), false);
  const std::string out = console::frame_update(screen, false, frame, codes);
  EXPECT_NE(out.find('+'), std::string::npos) << out;
}

// A first frame, and the first after a resize, trusts nothing on the window: it makes the region
// the whole window (a program before may have left a smaller one), clears all of it and sets
// the cursor's visibility; a cursor on a row the window lacks is hidden, never moved to.
TEST(frame_update, a_fresh_frame_trusts_nothing_on_the_window) {
  console::terminal_codes codes = marked_full_codes();
  codes.window_rows = 30;
  console::screen_model screen;
  screen.function_key_line_off();
  screen.print_text("Title", false);
  console::terminal_frame frame;
  EXPECT_EQ(console::frame_update(screen, false, frame, codes), "[csr0,29]{7,0}[clear]Title[hide]");
  frame = console::terminal_frame{};
  screen.locate(2, 3);
  EXPECT_EQ(console::frame_update(screen, true, frame, codes),
            "[csr0,29]{7,0}[clear]Title@1,2;[show]");

  codes.rows = codes.window_rows = 24;
  frame = frame_of(screen, codes);
  screen.locate(24, 1);
  screen.print_text("x", false);
  console::frame_update(screen, true, frame, codes);
  screen.locate(25, 1);
  const std::string out = console::frame_update(screen, true, frame, codes);
  EXPECT_EQ(out, "[hide]") << "no move below the window's last row";
}

// The cheapest cursor move of the ones a terminal offers, on ANSI strings where each is costed:
// backspaces for a short way back, relative moves up and down, a carriage return and line feed
// with the blanks between written again.
TEST(frame_update, cursor_moves_take_the_cheapest_way) {
  struct move_case {
    const char* what;
    int from_row, from_column, to_row, to_column;
    std::string expected;
  };
  const std::vector<move_case> cases = {
      {"Home over two typed letters: two backspaces", 5, 12, 5, 10, "\b\b"},
      {"three back: backspaces beat ESC [ 3 D", 5, 15, 5, 12, "\b\b\b"},
      {"six back: one relative move", 5, 16, 5, 10, "\x1b[6D"},
      {"a row up: a reverse index, shorter than ESC [ A", 6, 20, 5, 20, "\x1bM"},
      {"three rows up", 8, 20, 5, 20, "\x1b[3A"},
      {"two rows down, which never scrolls", 5, 20, 7, 20, "\x1b[2B"},
      {"the next row near its start", 5, 40, 6, 3, "\r\n  "},
  };
  const console::terminal_codes codes = terminal_model::codes_for({});
  for (const move_case& c : cases) {
    console::screen_model screen;
    screen.function_key_line_off();
    console::terminal_frame frame = frame_of(screen, codes);
    screen.locate(c.from_row, c.from_column);
    console::frame_update(screen, true, frame, codes);
    screen.locate(c.to_row, c.to_column);
    EXPECT_EQ(console::frame_update(screen, true, frame, codes), c.expected) << c.what;
  }
}

// A choice list at the bottom that moves up a row scrolls in a region of just those rows, given
// back as the whole window in the same frame; on a terminal without regions the rows are written.
TEST(frame_update, a_block_of_rows_that_moved_scrolls_in_a_region_of_its_own) {
  const auto question = [](console::screen_model& s, int first_choice) {
    s.clear_screen();
    s.print_text(">Question 12", true);
    s.print_text("Which enzyme joins the Okazaki fragments of the lagging strand?", true);
    s.locate(first_choice, 1);
    for (int i = 1; i <= 5; ++i)
      s.print_text(std::to_string(i) + ") the choice numbered " + std::to_string(i), i < 5);
  };
  terminal_model::capabilities p;
  const console::terminal_codes codes = terminal_model::codes_for(p);
  console::screen_model screen;
  screen.function_key_line_off();
  question(screen, 20);
  terminal_model::terminal term(p);
  console::terminal_frame frame;
  term.feed(console::frame_update(screen, false, frame, codes));
  question(screen, 19);
  const std::string out = console::frame_update(screen, false, frame, codes);
  EXPECT_EQ(out, "\x1b[19;25r\x1b[25;1H\n\x1b[1;25r");
  term.feed(out);
  EXPECT_EQ(terminal_model::differences(term, p, screen, false), std::vector<std::string>{});

  p.csr = false;
  const console::terminal_codes plain = terminal_model::codes_for(p);
  terminal_model::terminal without_regions(p);
  frame = console::terminal_frame{};
  question(screen, 20);
  without_regions.feed(console::frame_update(screen, false, frame, plain));
  question(screen, 19);
  without_regions.feed(console::frame_update(screen, false, frame, plain));
  EXPECT_EQ(terminal_model::differences(without_regions, p, screen, false),
            std::vector<std::string>{});
}

// After a row's last column a terminal that waits to wrap keeps its cursor on that row, so a
// carriage return reaches the row's start; one that wraps at once has moved on, so the move
// is absolute.
TEST(frame_update, the_row_after_writing_its_last_column) {
  struct wrap_case {
    const char* what;
    bool delayed_wrap;
    std::string expected;
  };
  const std::vector<wrap_case> cases = {
      {"delayed wrap: carriage return, blanks written again", true, "\x1b[5;80Hx\r  \x1b[?25h"},
      {"wraps at once: an absolute move", false, "\x1b[5;80Hx\x1b[5;3H\x1b[?25h"},
  };
  for (const wrap_case& c : cases) {
    terminal_model::capabilities p;
    p.xenl = c.delayed_wrap;
    const console::terminal_codes codes = terminal_model::codes_for(p);
    console::screen_model screen;
    screen.function_key_line_off();
    console::terminal_frame frame = frame_of(screen, codes);
    screen.locate(5, 80);
    screen.put_glyph('x');
    screen.locate(5, 3);
    EXPECT_EQ(console::frame_update(screen, true, frame, codes), c.expected) << c.what;
  }
}
