/*
 * Keeps the cell grid, the cursor and the current colours, and applies text and control bytes to
 * them. Printed text passes byte by byte through the control switch, and what is not a control
 * becomes a glyph that moves the cursor on, wrapping and scrolling when a row is full. Each change
 * of cells raises the generation counter; cursor moves alone do not.
 */
#include "console/screen.hpp"

#include "console/error.hpp"

namespace console {

screen_model::screen_model() {
  clear_screen();
}

void screen_model::clear_screen() {
  // Blanks take the current colours, so a colour set before clearing fills the whole screen.
  const cell blank{' ', static_cast<std::uint8_t>(foreground_),
                   static_cast<std::uint8_t>(background_)};
  cells_.fill(blank);
  row_ = 1;
  column_ = 1;
  ++generation_;
}

void screen_model::locate(int row, int column) {
  const int last_row = function_key_line_on_ ? scroll_rows : screen_rows;
  // Both coordinates are checked before either is stored, so a rejected call leaves the cursor
  // where it was. Row 25 is accepted only once the function key line is off.
  if (row != 0 && (row < 1 || row > last_row)) throw program_error("cursor row out of range");
  if (column != 0 && (column < 1 || column > screen_columns))
    throw program_error("cursor column out of range");
  if (row != 0) row_ = row;
  if (column != 0) column_ = column;
}

void screen_model::set_colour(int foreground, int background, int border) {
  if (foreground > 31 || background > 15 || border > 15) throw program_error("colour out of range");
  if (foreground >= 0) foreground_ = foreground;
  if (background >= 0) background_ = background;
  if (border >= 0) border_ = border;
}

void screen_model::scroll_up(int top, int bottom) {
  // Runs downwards so each row is copied before it is overwritten. For the range 1 to 25, rows
  // 2-24 move to 1-23 and row 24 is blanked.
  for (int r = top; r + 1 < bottom; ++r) {
    for (int c = 1; c <= screen_columns; ++c) cells_[index(r, c)] = cells_[index(r + 1, c)];
  }
  const cell blank{' ', static_cast<std::uint8_t>(foreground_),
                   static_cast<std::uint8_t>(background_)};
  for (int c = 1; c <= screen_columns; ++c) cells_[index(bottom - 1, c)] = blank;
  ++generation_;
}

void screen_model::new_line() {
  column_ = 1;
  // Row 25 never scrolls and never lets the cursor wander back into the scrolling area.
  if (row_ >= screen_rows) return;
  if (row_ == scroll_rows) {
    scroll_up(1, scroll_rows + 1);
  } else {
    ++row_;
  }
}

void screen_model::write_glyph(unsigned char b) {
  cells_[index(row_, column_)] = {b, static_cast<std::uint8_t>(foreground_),
                                  static_cast<std::uint8_t>(background_)};
  ++generation_;
  // Wrapping happens as soon as column 80 is filled, so the column never reaches 81. On row 25 the
  // cursor returns to column 1 of the same row.
  if (column_ == screen_columns) {
    new_line();
  } else {
    ++column_;
  }
}

void screen_model::put_byte(unsigned char b) {
  switch (b) {
    case 7:  // bell: the console stays silent
      return;
    case 9:  // tab: blanks to the next multiple of eight
      // At least one blank is written: column 9 goes on to 17. From column 75 the blanks fill the
      // row and stop at column 1 after the wrap.
      do write_glyph(' ');
      while (column_ != 1 && (column_ - 1) % 8 != 0);
      return;
    case 10:
    case 13:
      new_line();
      return;
    case 11:  // home
      row_ = 1;
      column_ = 1;
      return;
    case 12:  // clear
      clear_screen();
      return;
    case 21:  // not drawn, no effect
      return;
    case 8:   // backspace: a cursor move, never drawn
    case 29:  // cursor left
      if (column_ > 1) --column_;
      return;
    case 28:  // cursor right
      if (column_ < screen_columns) ++column_;
      return;
    case 30:  // cursor up
      if (row_ > 1 && row_ <= scroll_rows) --row_;
      return;
    case 31:  // cursor down
      if (row_ < scroll_rows) ++row_;
      return;
    default:
      write_glyph(b);
  }
}

void screen_model::print_text(std::string_view text, bool line_end) {
  const auto left_in_row = static_cast<std::size_t>(screen_columns - column_ + 1);
  // An item that would fit a row of its own goes there; a longer one starts at the cursor anyway.
  const auto row_length = static_cast<std::size_t>(screen_columns);
  // At column 71 ten cells are left: 20 bytes move to a new row, while 81 bytes start at column
  // 71. Control bytes count towards the length too.
  if (text.size() > left_in_row && text.size() <= row_length && column_ != 1) new_line();
  for (const char ch : text) put_byte(static_cast<unsigned char>(ch));
  if (line_end) new_line();
}

void screen_model::tab_to(int column) {
  if (column < 1 || column > screen_columns) throw program_error("tab column out of range");
  if (column_ == column) return;
  // A column already passed is reached on the next row, with blanks written up to it.
  if (column_ > column) new_line();
  while (column_ < column) write_glyph(' ');
}

std::string screen_model::row_bytes(int row) const {
  std::string s;
  for (int c = 1; c <= screen_columns; ++c) s += static_cast<char>(at(row, c).glyph);
  return s;
}

}  // namespace console
