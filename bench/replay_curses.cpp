// The byte benchmark's yardstick: a plain curses program drawing the same screen pairs as
// replay_ours, with curses' own optimiser (idlok on, so it may scroll), the cursor hidden and
// left where drawing ends. Cells get the same looks as in our console. A resize is a repaint
// of the whole screen (clearok).
//
//   replay_curses PAIRS_FILE
#include <unistd.h>

#include <clocale>
#include <cstdio>

#include "bench/screen_pairs.hpp"
#include "console/cp437.hpp"
#include "console/terminal_render.hpp"

// After our headers: curses defines macros (border, clear, ...) that clash with their names.
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace {

void draw(const bench::screen_cells& cells) {
  for (int r = 0; r < console::screen_rows; ++r)
    for (int c = 0; c < console::screen_columns; ++c) {
      const console::cell& k = cells[static_cast<std::size_t>(r * console::screen_columns + c)];
      const console::cell_look look = console::look_of(k.foreground, k.background, COLORS);
      wchar_t text[2] = {static_cast<wchar_t>(look.hidden ? U' ' : console::cp437_glyph(k.glyph)),
                         0};
      attr_t attributes = A_NORMAL;
      if (look.bold) attributes |= A_BOLD;
      if (look.blink) attributes |= A_BLINK;
      if (look.reverse) attributes |= A_REVERSE;
      // Grey on black is pair 0, the terminal's defaults as curses is told below: curses ends
      // every update in pair 0, which then costs nothing for the commonest look.
      const bool plain = look.foreground == 7 && look.background == 0;
      const short pair = look.foreground >= 0 && !plain
                             ? static_cast<short>(1 + look.foreground + 16 * look.background)
                             : 0;
      cchar_t cc;
      setcchar(&cc, text, attributes, pair, nullptr);
      mvwadd_wch(stdscr, r, c, &cc);  // the bottom right cell is kept even where this fails
    }
}

void frame_done(char mark) {
  refresh();
  const char line[2] = {mark, '\n'};
  [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, line, 2);
  getch();
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  std::FILE* f = argc > 1 ? std::fopen(argv[1], "rb") : nullptr;
  if (f == nullptr) return 2;
  const std::vector<bench::screen_pair> pairs = bench::read_pairs(f);
  std::fclose(f);
  initscr();
  cbreak();
  noecho();
  idlok(stdscr, TRUE);
  idcok(stdscr, TRUE);
  leaveok(stdscr, TRUE);
  curs_set(0);
  if (has_colors()) {
    start_color();
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    for (short bg = 0; bg < 8; ++bg)
      for (short fg = 0; fg < 16 && fg < COLORS; ++fg)
        init_pair(static_cast<short>(1 + fg + 16 * bg), fg, bg);
  }
  for (const bench::screen_pair& p : pairs) {
    draw(p.before);
    frame_done('b');
    if (p.kind == "resize") {
      clearok(stdscr, TRUE);
    } else {
      draw(p.after);
    }
    frame_done('a');
  }
  endwin();
  return 0;
}
