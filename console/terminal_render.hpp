#pragma once
// How a cell of the PC screen looks on a terminal that offers some number of colours. Pure, so
// the colour decisions are tested without a terminal:
// - Foregrounds 0-15 are the PC palette in the terminal's ANSI order. With 16 colours or more
//   the bright ones (8-15) are colours 8-15; with 8 they are colours 0-7 in bold, which most
//   terminals show bright. Without colour, bright is bold and a non-black background reverse.
// - Backgrounds keep only their low three bits, as on the PC in blinking mode, where the
//   attribute's top bit means blink: 8 shows as 0 (black) and 9 as 1 (blue). This looks the
//   same on 8- and 16-colour terminals.
// - Foregrounds 16-31 blink.
// - A glyph whose colour equals its background (black on black) is invisible anyway and is drawn
//   as a blank with a common foreground, so a change of its hidden colour sends nothing.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "console/charset.hpp"
#include "console/screen.hpp"

namespace console {

struct cell_look {
  short foreground = -1;  // terminal colour number; -1 on a terminal without colour
  short background = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool hidden = false;  // draw a blank instead of the glyph
  bool operator==(const cell_look&) const = default;
};

// `colours` is what the terminal offers (0 or 1 for none).
cell_look look_of(int foreground, int background, int colours);

// The screen as text for the normal screen once the program has ended: rows in UTF-8, `style`
// of a look before each run of cells with that look and `reset` at the end of every row.
// Trailing blanks on black are left out, and so are blank rows at the bottom, so the shell
// prompt follows the last line that shows something.
// With `glyphs`, each glyph goes as its text there instead of UTF-8.
std::string screen_text(const screen_model& screen, int colours,
                        const std::function<std::string(const cell_look&)>& style,
                        std::string_view reset, const glyph_texts* glyphs = nullptr);

// The control strings of one terminal that a frame needs. Rows and columns are 0-based here, as
// the terminal counts them. Everything past `margins_on` is optional: an empty string or an
// empty function means the terminal lacks it, and the frame does without.
struct terminal_codes {
  std::function<std::string(int row, int column)> move;
  // What turns the terminal's current look `from` into `to`; from the plain state (a reset
  // first) when `from` is null.
  std::function<std::string(const cell_look* from, const cell_look& to)> style;
  std::string show_cursor, hide_cursor;
  // What each glyph is sent as, on a terminal whose charset is not UTF-8; null: UTF-8.
  const glyph_texts* glyphs = nullptr;
  int colours = 0;
  // Rows the window shows: a window of 24 rows never gets row 25, which no screen uses.
  int rows = screen_rows;
  // The terminal's own rows, which scroll together where no scrolling region is set.
  int window_rows = screen_rows;
  // Auto margins without the delayed wrap: writing the bottom right cell scrolls the screen.
  // Then it is written between these two (margins off and on again); else in the cell before
  // and pushed right by inserting a character there (one blank, or insert mode on and off), as
  // curses does; else not at all, and it is taken as unknown.
  bool last_cell_scrolls = false;
  std::string margins_off, margins_on;
  // Writing a row's last column leaves the cursor on that row: the terminal waits to wrap until
  // the next glyph, or has no auto margins.
  bool row_kept_after_last_column = false;
  std::string insert_character, insert_mode_on, insert_mode_off;

  // Shorter ways to move: to a column of the row, n columns right, one right, one left, n
  // left, to column 0, one row down (used only after carriage_return and above the bottom row,
  // where it cannot scroll), one row up, n up, n down (which stops at the bottom, never
  // scrolls).
  std::function<std::string(int column)> move_column;
  std::function<std::string(int n)> move_right;
  std::string move_right_one, move_left;
  std::function<std::string(int n)> move_left_by;
  std::string carriage_return, move_down, move_up;
  std::function<std::string(int n)> move_up_by, move_down_by;
  // Erasing, in the current background when `erase_keeps_background` (else in the terminal's
  // default colours): the whole screen (cursor home), to the end of the row, n cells from the
  // cursor, to the end of the screen. None of them moves the cursor except `clear`.
  std::string clear, erase_to_row_end;
  std::function<std::string(int n)> erase_cells;
  std::string erase_to_screen_end;
  bool erase_keeps_background = false;
  // Scrolling: the rows top..bottom become the scrolling region (cursor undefined after);
  // `scroll_forward` at the region's bottom row moves it up a row, `scroll_reverse` at its top
  // down a row; the _by forms do n rows at once.
  std::function<std::string(int top, int bottom)> scroll_region;
  std::string scroll_forward, scroll_reverse;
  std::function<std::string(int n)> scroll_forward_by, scroll_reverse_by;
};

// One cell as the terminal shows it. Blanks keep only what shows of them (background, blink), so
// a blank whose invisible ink changed is not sent again.
struct shown_cell {
  unsigned char glyph = ' ';
  bool known = false;  // false: whatever is there is not ours
  cell_look look;
  // Frames compare every cell: with no padding, byte by byte.
  bool operator==(const shown_cell& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};
static_assert(std::has_unique_object_representations_v<shown_cell>, "a shown cell has no padding");

// What the terminal shows, as far as frames have told it, and where its cursor and pen are.
struct terminal_frame {
  std::array<shown_cell, screen_rows * screen_columns> cells{};
  bool valid = false;  // false: nothing of ours is known to be there, paint every cell
  bool cursor_visible = false;
  bool cursor_known = false;
  bool cursor_row_known = false;          // the row only, as after writing a row's last column
  int cursor_row = 0, cursor_column = 0;  // 0-based, where the terminal's cursor is
  bool pen_known = false;  // false: the look is unknown and the next style starts with a reset
  // The scrolling region is known to be the whole window. A program before us may have left
  // another, so the first frame after a start, a resize or a stop sets it (with line feeds and
  // scrolls in every frame, no region but ours is safe).
  bool region_whole = false;
  cell_look pen;
};

// The bytes that bring the terminal from `shown` to `screen`, with the cursor visible at the
// grid cursor when `cursor` is true (and the window shows its row); `shown` is updated to
// match. Of the ways to get there (cells that differ, after clearing the screen or its bottom
// part, or after scrolling what is already there) the shortest is sent; nothing at all when
// nothing changed. When `shown` is not valid (a start, a resize) the frame clears the whole
// window first, makes the region whole and sets the cursor's visibility whatever it was.
std::string frame_update(const screen_model& screen, bool cursor, terminal_frame& shown,
                         const terminal_codes& codes);

}  // namespace console
