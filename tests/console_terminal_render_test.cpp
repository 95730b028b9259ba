#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen.hpp"
#include "console/terminal_render.hpp"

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
