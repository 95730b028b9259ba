#include "console/terminal_render.hpp"

#include <array>

#include "console/cp437.hpp"

namespace console {

namespace {

// PC order is black, blue, green, cyan, red, magenta, brown, white; ANSI swaps blue and red,
// cyan and brown.
constexpr std::array<short, 8> ansi_of_pc{0, 4, 2, 6, 1, 5, 3, 7};

bool blank_glyph(unsigned char g) {
  return g == ' ' || g == 0 || g == 255;
}

}  // namespace

cell_look look_of(int foreground, int background, int colours) {
  cell_look look;
  const int fg = foreground & 15;
  const int bg = background & 7;
  look.blink = foreground >= 16;
  if (colours >= 8) {
    look.background = ansi_of_pc[static_cast<std::size_t>(bg)];
    look.foreground = ansi_of_pc[static_cast<std::size_t>(fg & 7)];
    if (fg >= 8) {
      if (colours >= 16) {
        look.foreground = static_cast<short>(look.foreground + 8);
      } else {
        look.bold = true;
      }
    }
    if (look.foreground == look.background && !look.bold) {
      look.hidden = true;
      look.foreground = look.background == 7 ? 0 : 7;
    }
  } else {
    look.bold = fg >= 8;
    look.reverse = bg != 0;
    look.hidden = (fg & 7) == bg && !look.bold;
  }
  return look;
}

std::string screen_text(const screen_model& screen, int colours,
                        const std::function<std::string(const cell_look&)>& style,
                        std::string_view reset) {
  const auto shows_something = [&](const cell& c) {
    const cell_look look = look_of(c.foreground, c.background, colours);
    return look.reverse || (c.background & 7) != 0 || (!blank_glyph(c.glyph) && !look.hidden);
  };
  std::array<int, screen_rows + 1> last_column{};  // last cell of each row that shows something
  int last_row = 0;
  for (int r = 1; r <= screen_rows; ++r) {
    for (int c = 1; c <= screen_columns; ++c) {
      if (shows_something(screen.at(r, c))) last_column[static_cast<std::size_t>(r)] = c;
    }
    if (last_column[static_cast<std::size_t>(r)] > 0) last_row = r;
  }
  std::string out;
  for (int r = 1; r <= last_row; ++r) {
    bool styled = false;
    cell_look current;
    for (int c = 1; c <= last_column[static_cast<std::size_t>(r)]; ++c) {
      const cell& k = screen.at(r, c);
      const cell_look look = look_of(k.foreground, k.background, colours);
      if (!styled || look != current) {
        out += reset;
        out += style(look);
        current = look;
        styled = true;
      }
      out += utf8_of(look.hidden ? U' ' : cp437_glyph(k.glyph));
    }
    out += reset;
    out += '\n';
  }
  return out;
}

std::string frame_update(const screen_model& screen, bool cursor, terminal_frame& shown,
                         const terminal_codes& codes) {
  std::string out;
  bool styled = false;  // the terminal's current look is known only after a style in this frame
  cell_look current;
  for (int r = 1; r <= codes.rows; ++r) {
    int next_column = 0;  // where the terminal's cursor is after the last write on this row
    for (int c = 1; c <= screen_columns; ++c) {
      const cell& want = screen.at(r, c);
      cell& have = shown.cells[static_cast<std::size_t>((r - 1) * screen_columns + (c - 1))];
      if (shown.valid && have == want) continue;
      have = want;
      const bool last_cell = r == codes.rows && c == screen_columns;
      if (last_cell && codes.last_cell_scrolls && codes.margins_off.empty()) continue;
      if (next_column != c) out += codes.move(r - 1, c - 1);
      cell_look look = look_of(want.foreground, want.background, codes.colours);
      const bool hidden = look.hidden;
      look.hidden = false;  // a blank is a blank: no change of look for it
      if (!styled || look != current) {
        out += codes.style(styled ? &current : nullptr, look);
        current = look;
        styled = true;
      }
      if (last_cell && codes.last_cell_scrolls) out += codes.margins_off;
      out += utf8_of(hidden ? U' ' : cp437_glyph(want.glyph));
      if (last_cell && codes.last_cell_scrolls) out += codes.margins_on;
      // After column 80 the terminal's cursor is in no state worth relying on.
      next_column = c < screen_columns ? c + 1 : 0;
    }
  }
  shown.valid = true;
  if (cursor) {
    const bool moved = shown.cursor_row != screen.row() || shown.cursor_column != screen.column();
    if (!out.empty() || moved || !shown.cursor_visible) {
      out += codes.move(screen.row() - 1, screen.column() - 1);
      shown.cursor_row = screen.row();
      shown.cursor_column = screen.column();
    }
    if (!shown.cursor_visible) out += codes.show_cursor;
  } else if (shown.cursor_visible) {
    out += codes.hide_cursor;
  }
  shown.cursor_visible = cursor;
  return out;
}

}  // namespace console
