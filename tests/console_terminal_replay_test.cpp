// Frames replayed through a small terminal model: whatever frame_update sends, applied to what
// the terminal showed, must give the new screen, with no control the terminal lacks, and a
// second frame of the same screen sends nothing. Random screen changes from a fixed seed, on
// terminals with every operation, with few, without colour, with auto margins that cannot be
// switched off, with a scrolling region left by a program before, and on windows of 24 and 30
// rows.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "terminal_model.hpp"

namespace {

using terminal_model::capabilities;

capabilities few_operations(capabilities p) {
  p.csr = p.hpa = p.cuf = p.cub1 = p.cr = p.cud1 = p.cub = p.cuu = p.cud = false;
  p.ech = p.ed = p.ri = p.indn = p.rin = false;
  return p;
}

capabilities with(capabilities p, const char* name) {
  p.name = name;
  return p;
}

std::vector<capabilities> profiles() {
  std::vector<capabilities> all;
  capabilities p;
  all.push_back(with(p, "every operation, 16 colours"));
  p = few_operations({});
  p.colours = 8, p.bce = false, p.xenl = false;
  all.push_back(
      with(p, "few operations, 8 colours, no background erase, scrolls at the last cell"));
  p = few_operations({});
  p.xenl = false, p.rmam = false;
  all.push_back(with(p, "no way to write the last cell"));
  p = {};
  p.colours = 0, p.bce = false;
  all.push_back(with(p, "no colour"));
  p = {};
  p.rows = p.window_rows = 24, p.xenl = false;
  all.push_back(with(p, "a window of 24 rows"));
  p = {};
  p.window_rows = 30;
  all.push_back(with(p, "a window of 30 rows"));
  p = few_operations({});
  p.window_rows = 30;
  all.push_back(with(p, "a window of 30 rows without scrolling regions"));
  // TERM=ansi and its kind: auto margins without the delayed wrap and no way to switch them
  // off; the last cell goes in by inserting a character, or not at all.
  p = {};
  p.colours = 8, p.rows = p.window_rows = 24, p.xenl = false, p.rmam = false, p.ich = true;
  all.push_back(with(p, "ansi at 80x24: the last cell by insert character"));
  p.ich = false, p.smir = true;
  all.push_back(with(p, "ansi-like at 80x24: the last cell in insert mode"));
  p.smir = false;
  all.push_back(with(p, "ansi-like at 80x24 without insertion: the last cell never written"));
  // A region left by an interrupted progress bar or a killed full-screen program.
  p = {};
  p.region_top = 2, p.region_bottom = 11;
  all.push_back(with(p, "a region of rows 3 to 12 left before"));
  p.rows = p.window_rows = 24, p.region_top = 2, p.region_bottom = 9;
  all.push_back(with(p, "a window of 24 rows with rows 3 to 10 left as region"));
  return all;
}

TEST(frame_replay, applying_each_frame_to_the_terminal_gives_the_new_screen) {
  for (const capabilities& p : profiles()) {
    const console::terminal_codes codes = terminal_model::codes_for(p);
    terminal_model::terminal term(p);
    console::terminal_frame frame;
    console::screen_model screen;
    screen.function_key_line_off();
    std::mt19937 rng(20261223u);
    terminal_model::changes random(
        [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); });
    // The first frame already has something on every row, short lines that are cheapest
    // reached by carriage return and line feed.
    for (int r = 1; r <= 24; ++r) screen.print_text("line " + std::to_string(r), r < 24);
    for (int step = 0; step < 400; ++step) {
      if (step > 0) random.apply(screen);
      const bool cursor = random.pick(3) == 0;
      term.feed(console::frame_update(screen, cursor, frame, codes));
      const std::vector<std::string> wrong = terminal_model::differences(term, p, screen, cursor);
      const std::string again = console::frame_update(screen, cursor, frame, codes);
      if (wrong.empty() && again.empty()) continue;
      for (const std::string& w : wrong) ADD_FAILURE() << p.name << ", step " << step << ": " << w;
      EXPECT_EQ(again, "") << p.name << ", step " << step << ": sent again with nothing new";
      break;
    }
  }
}

}  // namespace
