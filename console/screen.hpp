#pragma once
// The emulated PC text screen: 25 rows of 80 cells, pure state with no I/O. Rows and columns
// are 1-based as everywhere in the programs.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace console {

constexpr int screen_rows = 25;
constexpr int screen_columns = 80;
constexpr int scroll_rows = 24;  // row 25 is outside the scrolling area

struct cell {
  unsigned char glyph = ' ';
  std::uint8_t foreground = 7;  // 0-31; 16-31 blink
  std::uint8_t background = 0;  // 0-15
  bool operator==(const cell&) const = default;
};

class screen_model {
 public:
  screen_model();

  void clear_screen();
  // Either coordinate may be left out by passing 0.
  void locate(int row, int column);
  // Negative means "leave as it is".
  void set_colour(int foreground, int background = -1, int border = -1);
  void print_text(std::string_view text, bool line_end);
  void tab_to(int column);
  void function_key_line_off() { function_key_line_on_ = false; }

  // Writes one byte as console output would: controls act, every other byte is its glyph.
  void put_byte(unsigned char b);
  // Writes the byte's glyph even where the byte is a control, for showing the code page.
  void put_glyph(unsigned char b) { write_glyph(b); }
  // Puts one cell back as it was saved: no cursor move, no scrolling, whatever the place.
  void put_cell(int row, int column, const cell& c) {
    cells_[index(row, column)] = c;
    ++generation_;
  }
  // Scrolls the half-open row range [top, bottom) up by one and blanks the last row.
  void scroll_up(int top, int bottom);

  const cell& at(int row, int column) const { return cells_[index(row, column)]; }
  int row() const { return row_; }
  int column() const { return column_; }
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  int border() const { return border_; }
  bool function_key_line_on() const { return function_key_line_on_; }
  // Bumped on every change of a cell, so a renderer can tell whether anything is new.
  std::uint64_t generation() const { return generation_; }

  // Text of one row as code page 437 bytes.
  std::string row_bytes(int row) const;

 private:
  static std::size_t index(int row, int column) {
    return static_cast<std::size_t>((row - 1) * screen_columns + (column - 1));
  }
  void new_line();
  void write_glyph(unsigned char b);

  std::array<cell, screen_rows * screen_columns> cells_{};
  int row_ = 1;
  int column_ = 1;
  int foreground_ = 7;
  int background_ = 0;
  int border_ = 0;
  bool function_key_line_on_ = true;
  std::uint64_t generation_ = 0;
};

}  // namespace console
