#pragma once
// A small terminal of our own for checking frames: a set of capabilities, the control strings
// they give (in ANSI form, as the model reads them), a model that applies bytes as such a
// terminal would, and random screen changes of the kinds the programs make and some they do
// not. Shared by the replay test and the frame fuzz target. Whatever the model meets that the
// capabilities do not offer, or does not know, is recorded as a problem: a frame may use only
// what the terminal has.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "console/cp437.hpp"
#include "console/screen.hpp"
#include "console/terminal_render.hpp"

namespace terminal_model {

constexpr int columns = console::screen_columns;

struct capabilities {
  const char* name = "";
  int colours = 16;
  bool bce = true;   // erasing keeps the background colour
  bool am = true;    // writing past the last column wraps
  bool xenl = true;  // ... only once the next glyph comes
  bool rmam = true;  // auto margins can be switched off
  bool csr = true, hpa = true, cuf = true, cub1 = true, cr = true, cud1 = true;
  bool cub = true, cuu = true, cud = true;  // cuf1, cuu1 go with cuf and cuu
  bool ech = true, ed = true;
  bool ri = true, indn = true, rin = true;
  bool ich = false, smir = false;   // insert a character, insert mode
  int rows = console::screen_rows;  // the rows drawn
  int window_rows = rows;           // the terminal's own
  // A scrolling region a program before left (0-based, inclusive); bottom -1: none.
  int region_top = 0, region_bottom = -1;
};

inline std::string csi(const std::string& body) {
  return "\x1b[" + body;
}

inline std::string sgr(const console::cell_look* from, const console::cell_look& to) {
  std::string s;
  const bool reset = from == nullptr || (from->bold && !to.bold) || (from->blink && !to.blink) ||
                     (from->reverse && !to.reverse);
  if (reset) s += csi("0m");
  if (to.bold && (reset || !from->bold)) s += csi("1m");
  if (to.blink && (reset || !from->blink)) s += csi("5m");
  if (to.reverse && (reset || !from->reverse)) s += csi("7m");
  if (to.foreground >= 0 && (reset || to.foreground != from->foreground))
    s += csi("38;5;" + std::to_string(to.foreground) + "m");
  if (to.background >= 0 && (reset || to.background != from->background))
    s += csi("48;5;" + std::to_string(to.background) + "m");
  return s;
}

inline console::terminal_codes codes_for(const capabilities& p) {
  console::terminal_codes c;
  const auto number = [](const char* final_byte) {
    return [final_byte](int n) { return csi(std::to_string(n) + final_byte); };
  };
  c.move = [](int r, int col) {
    return csi(std::to_string(r + 1) + ";" + std::to_string(col + 1) + "H");
  };
  c.style = sgr;
  c.show_cursor = csi("?25h");
  c.hide_cursor = csi("?25l");
  c.colours = p.colours;
  c.rows = p.rows;
  c.window_rows = p.window_rows;
  c.last_cell_scrolls = p.am && !p.xenl;
  c.row_kept_after_last_column = !p.am || p.xenl;
  if (p.rmam) {
    c.margins_off = csi("?7l");
    c.margins_on = csi("?7h");
  }
  if (p.ich) c.insert_character = csi("@");
  if (p.smir) {
    c.insert_mode_on = csi("4h");
    c.insert_mode_off = csi("4l");
  }
  c.erase_keeps_background = p.bce;
  c.clear = csi("H") + csi("2J");
  c.erase_to_row_end = csi("K");
  c.scroll_forward = "\n";
  if (p.hpa) c.move_column = [](int col) { return csi(std::to_string(col + 1) + "G"); };
  if (p.cuf) c.move_right = number("C");
  if (p.cuf) c.move_right_one = csi("C");
  if (p.cub) c.move_left_by = number("D");
  if (p.cuu) c.move_up = csi("A");
  if (p.cuu) c.move_up_by = number("A");
  if (p.cud) c.move_down_by = number("B");
  if (p.cub1) c.move_left = "\b";
  if (p.cr) c.carriage_return = "\r";
  if (p.cud1) c.move_down = "\n";
  if (p.ech) c.erase_cells = number("X");
  if (p.ed) c.erase_to_screen_end = csi("J");
  if (p.csr)
    c.scroll_region = [](int top, int bottom) {
      return csi(std::to_string(top + 1) + ";" + std::to_string(bottom + 1) + "r");
    };
  if (p.ri) c.scroll_reverse = "\x1bM";
  if (p.indn) c.scroll_forward_by = number("S");
  if (p.rin) c.scroll_reverse_by = number("T");
  return c;
}

// A cell of the model; colour -1 is the terminal's default.
struct term_cell {
  char32_t glyph = U'?';
  short foreground = -1, background = -1;
  bool bold = false, blink = false, reverse = false;
};

class terminal {
 public:
  explicit terminal(const capabilities& p)
      : p_(p),
        cells_(static_cast<std::size_t>(p.window_rows * columns)),
        top_(p.region_top),
        bottom_(p.region_bottom < 0 ? p.window_rows - 1 : p.region_bottom),
        autowrap_(p.am) {
    // Something that is not ours: the first frame must paint over all of it.
    for (auto& c : cells_) c.glyph = U'#';
  }

  void feed(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1b) {
        i = escape(bytes, i + 1);
      } else if (b == '\r') {
        need(p_.cr, "cr");
        column_ = 0, wrap_ = false, ++i;
      } else if (b == '\n') {
        line_feed(), ++i;
      } else if (b == '\b') {
        need(p_.cub1, "cub1");
        if (column_ > 0) --column_;
        wrap_ = false, ++i;
      } else if (b < 0x20) {
        problem("control byte " + std::to_string(b)), ++i;
      } else {
        char32_t cp = b;
        int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        if (more > 0) cp = b & (0x3F >> more);
        for (++i; more > 0 && i < bytes.size(); --more, ++i)
          cp = (cp << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
        print(cp);
      }
    }
  }

  const term_cell& at(int r, int c) const {
    return cells_[static_cast<std::size_t>(r * columns + c)];
  }
  int row() const { return row_; }
  int column() const { return column_; }
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  term_cell& cell_at(int r, int c) { return cells_[static_cast<std::size_t>(r * columns + c)]; }

  void problem(const std::string& what) {
    if (problems_.size() < 10) problems_.push_back(what);
  }
  void need(bool has, const char* name) {
    if (!has) problem(std::string("sent ") + name + ", which the terminal lacks");
  }

  term_cell erased() const {
    term_cell e;
    e.glyph = U' ';
    if (p_.bce) e.background = pen_.background;
    return e;
  }

  void print(char32_t cp) {
    if (wrap_) {
      column_ = 0, wrap_ = false;
      line_feed();
    }
    if (insert_) {
      for (int c = columns - 1; c > column_; --c) cell_at(row_, c) = at(row_, c - 1);
    }
    term_cell& c = cell_at(row_, column_);
    c = pen_;
    c.glyph = cp;
    if (column_ < columns - 1) {
      ++column_;
    } else if (autowrap_) {
      if (p_.xenl) {
        wrap_ = true;
      } else {
        column_ = 0;
        line_feed();
      }
    }
  }

  void line_feed() {
    if (row_ == bottom_) {
      scroll(top_, bottom_, 1);
    } else if (row_ < p_.window_rows - 1) {
      ++row_;
    }
    wrap_ = false;
  }

  void scroll(int top, int bottom, int n) {
    for (int i = 0; i < (n > 0 ? n : -n); ++i) {
      if (n > 0) {
        for (int r = top; r < bottom; ++r)
          for (int c = 0; c < columns; ++c) cell_at(r, c) = at(r + 1, c);
        for (int c = 0; c < columns; ++c) cell_at(bottom, c) = erased();
      } else {
        for (int r = bottom; r > top; --r)
          for (int c = 0; c < columns; ++c) cell_at(r, c) = at(r - 1, c);
        for (int c = 0; c < columns; ++c) cell_at(top, c) = erased();
      }
    }
  }

  void erase(int from_row, int from_column, int to_row, int to_column) {  // inclusive
    for (int i = from_row * columns + from_column; i <= to_row * columns + to_column; ++i)
      cells_[static_cast<std::size_t>(i)] = erased();
  }

  std::size_t escape(const std::string& s, std::size_t i) {
    if (i >= s.size()) {
      problem("ESC at the end of a write");
      return i;
    }
    if (s[i] == 'M') {  // reverse index
      need(p_.ri, "ri");
      if (row_ == top_)
        scroll(top_, bottom_, -1);
      else if (row_ > 0)
        --row_;
      wrap_ = false;
      return i + 1;
    }
    if (s[i] != '[') {
      problem("unknown escape");
      return i + 1;
    }
    ++i;
    const bool private_mode = i < s.size() && s[i] == '?';
    if (private_mode) ++i;
    std::vector<int> args{0};
    for (; i < s.size() && (s[i] == ';' || (s[i] >= '0' && s[i] <= '9')); ++i) {
      if (s[i] == ';')
        args.push_back(0);
      else
        args.back() = args.back() * 10 + (s[i] - '0');
    }
    if (i >= s.size()) {
      problem("control cut short at the end of a write");
      return i;
    }
    const char final_byte = s[i];
    const int n = std::max(args[0], 1);
    if (private_mode) {
      if (args[0] == 7) {
        need(p_.rmam, "rmam/smam");
        autowrap_ = final_byte == 'h';
      } else if (args[0] != 25) {
        problem("unknown private mode " + std::to_string(args[0]));
      }
      return i + 1;
    }
    if (final_byte != 'm') wrap_ = false;
    switch (final_byte) {
      case 'H':
        row_ = std::max(args[0], 1) - 1;
        column_ = args.size() > 1 ? std::max(args[1], 1) - 1 : 0;
        if (row_ >= p_.window_rows) problem("a move below the window");
        row_ = std::min(row_, p_.window_rows - 1);
        column_ = std::min(column_, columns - 1);
        break;
      case 'G':
        need(p_.hpa, "hpa");
        column_ = std::min(n, columns) - 1;
        break;
      case 'C':
        need(p_.cuf, "cuf");
        column_ = std::min(column_ + n, columns - 1);
        break;
      case 'D':
        need(p_.cub, "cub");
        column_ = std::max(column_ - n, 0);
        break;
      case 'A':  // stops at the region's top, as at the window's
        need(p_.cuu, "cuu");
        row_ = row_ >= top_ ? std::max(row_ - n, top_) : std::max(row_ - n, 0);
        break;
      case 'B':
        need(p_.cud, "cud");
        row_ =
            row_ <= bottom_ ? std::min(row_ + n, bottom_) : std::min(row_ + n, p_.window_rows - 1);
        break;
      case 'K':
        erase(row_, column_, row_, columns - 1);
        break;
      case 'X':
        need(p_.ech, "ech");
        erase(row_, column_, row_, std::min(column_ + n, columns) - 1);
        break;
      case 'J':
        if (args[0] == 2) {
          erase(0, 0, p_.window_rows - 1, columns - 1);
        } else {
          need(p_.ed, "ed");
          erase(row_, column_, p_.window_rows - 1, columns - 1);
        }
        break;
      case 'r':
        need(p_.csr, "csr");
        top_ = std::max(args[0], 1) - 1;
        bottom_ = args.size() > 1 ? args[1] - 1 : p_.window_rows - 1;
        row_ = column_ = 0;
        break;
      case 'S':
        need(p_.indn, "indn");
        scroll(top_, bottom_, n);
        break;
      case 'T':
        need(p_.rin, "rin");
        scroll(top_, bottom_, -n);
        break;
      case '@':
        need(p_.ich, "ich1");
        for (int c = columns - 1; c > column_; --c) cell_at(row_, c) = at(row_, c - 1);
        cell_at(row_, column_) = erased();
        break;
      case 'h':
      case 'l':
        if (args[0] == 4) {
          need(p_.smir, "smir/rmir");
          insert_ = final_byte == 'h';
        } else {
          problem("unknown mode " + std::to_string(args[0]));
        }
        break;
      case 'm':
        for (std::size_t k = 0; k < args.size(); ++k) {
          switch (args[k]) {
            case 0:
              pen_ = term_cell{};
              break;
            case 1:
              pen_.bold = true;
              break;
            case 5:
              pen_.blink = true;
              break;
            case 7:
              pen_.reverse = true;
              break;
            case 38:
            case 48:
              if (k + 2 >= args.size()) {
                problem("colour cut short");
                break;
              }
              (args[k] == 38 ? pen_.foreground : pen_.background) = static_cast<short>(args[k + 2]);
              k += 2;
              break;
            default:
              problem("unknown SGR " + std::to_string(args[k]));
          }
        }
        break;
      default:
        problem(std::string("unknown control ") + final_byte);
    }
    return i + 1;
  }

  capabilities p_;
  std::vector<term_cell> cells_;
  term_cell pen_;
  int row_ = 0, column_ = 0, top_, bottom_;
  bool wrap_ = false, autowrap_, insert_ = false;
  std::vector<std::string> problems_;
};

// How a cell looks, in words a reader can compare: the glyph, and of a blank only what shows.
inline std::string looks(char32_t glyph, short foreground, short background, bool bold, bool blink,
                         bool reverse) {
  if (glyph == U' ' && !reverse)
    return "blank bg " + std::to_string(background) + (blink ? " blink" : "");
  return console::utf8_of(glyph) + " fg " + std::to_string(foreground) + " bg " +
         std::to_string(background) + (bold ? " bold" : "") + (blink ? " blink" : "") +
         (reverse ? " reverse" : "");
}

inline std::string expected_look(const console::cell& k, int colours) {
  const console::cell_look l = console::look_of(k.foreground, k.background, colours);
  const char32_t glyph = l.hidden ? U' ' : console::cp437_glyph(k.glyph);
  return looks(glyph, l.foreground, l.background, l.bold, l.blink, l.reverse);
}

inline std::string shown_look(const term_cell& c) {
  return looks(c.glyph, c.foreground, c.background, c.bold, c.blink, c.reverse);
}

// Where the terminal differs from the screen it should show (and the cursor, when shown), in
// words; empty when it shows it. Only the bottom right cell of a terminal that cannot write it
// is left out.
inline std::vector<std::string> differences(const terminal& term, const capabilities& p,
                                            const console::screen_model& screen, bool cursor) {
  std::vector<std::string> found = term.problems();
  const bool corner_unwritable = p.am && !p.xenl && !p.rmam && !p.ich && !p.smir;
  for (int r = 0; r < p.rows && found.size() < 3; ++r) {
    for (int c = 0; c < columns && found.size() < 3; ++c) {
      if (r == p.rows - 1 && c == columns - 1 && corner_unwritable) continue;
      const std::string want = expected_look(screen.at(r + 1, c + 1), p.colours);
      const std::string got = shown_look(term.at(r, c));
      if (want != got)
        found.push_back("row " + std::to_string(r + 1) + " column " + std::to_string(c + 1) +
                        " shows " + got + ", wanted " + want);
    }
  }
  if (cursor && screen.row() <= p.rows &&
      (term.row() != screen.row() - 1 || term.column() != screen.column() - 1))
    found.push_back("cursor at " + std::to_string(term.row() + 1) + "," +
                    std::to_string(term.column() + 1) + ", wanted " + std::to_string(screen.row()) +
                    "," + std::to_string(screen.column()));
  return found;
}

// Random changes of the kinds the programs make, and some they do not; `pick(n)` gives a number
// from 0 to n - 1.
template <typename Pick>
class changes {
 public:
  explicit changes(Pick pick) : pick_(std::move(pick)) {}

  void apply(console::screen_model& s) {
    const int n = 1 + pick(3);
    for (int i = 0; i < n; ++i) one(s);
  }

  int pick(int n) { return pick_(n); }

 private:
  std::string text(int length) {
    static const std::string pool = "abc xyz  ABC 0123 .,;\x01\x1b\xb2\xdb\xfa\xff\xc4";
    std::string t;
    for (int i = 0; i < length; ++i)
      t += pool[static_cast<std::size_t>(pick(static_cast<int>(pool.size())))];
    return t;
  }

  // Draws in a fixed order, whatever order a compiler gives arguments.
  void colour(console::screen_model& s) {
    const int blinking = pick(4) == 0 ? 16 : 0;
    const int foreground = blinking + pick(16);
    s.set_colour(foreground, pick(10));
  }

  void somewhere(console::screen_model& s, int rows) {
    const int row = 1 + pick(rows);
    s.locate(row, 1 + pick(80));
  }

  static void draw(console::screen_model& s, int r, int c, const console::cell& k) {
    s.locate(r, c);
    s.set_colour(k.foreground, k.background);
    s.put_glyph(k.glyph);
  }

  static std::vector<console::cell> copy_of(const console::screen_model& s) {
    std::vector<console::cell> old;
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) old.push_back(s.at(r, c));
    return old;
  }

  void one(console::screen_model& s) {
    switch (pick(12)) {
      case 0:
      case 1:  // text somewhere, short or wrapping
        somewhere(s, 25);
        colour(s);
        {
          const std::string t = text(pick(3) == 0 ? 1 + pick(200) : 1 + pick(12));
          s.print_text(t, pick(2) == 0);
        }
        break;
      case 2:  // lines at the bottom, which scroll rows 1 to 24
        s.locate(24, 1 + pick(80));
        colour(s);
        for (int i = pick(6); i >= 0; --i) s.print_text(pick(2) ? text(pick(30)) : "", true);
        break;
      case 3:
        colour(s);
        s.clear_screen();
        break;
      case 4: {  // a block of rows moved either way, as a list that grows or shrinks
        const int top = 1 + pick(24);
        const int bottom = top + 1 + pick(25 - top);
        const int k = 1 + pick(bottom - top);
        const bool up = pick(2) == 0;
        const std::vector<console::cell> old = copy_of(s);
        const auto old_at = [&](int r, int c) {
          return old[static_cast<std::size_t>((r - 1) * 80 + c - 1)];
        };
        colour(s);
        const console::cell fresh{' ', static_cast<std::uint8_t>(s.foreground()),
                                  static_cast<std::uint8_t>(s.background())};
        for (int r = top; r < bottom; ++r) {
          const int from = up ? r + k : r - k;
          for (int c = 1; c <= 80; ++c)
            draw(s, r, c, from >= top && from < bottom ? old_at(from, c) : fresh);
        }
        break;
      }
      case 5:  // new ink on blanks only, which shows nothing
        s.locate(1 + pick(25), 1);
        s.set_colour(pick(16), s.at(s.row(), 1).background);  // one draw
        s.print_text(std::string(static_cast<std::size_t>(1 + pick(80)), ' '), false);
        break;
      case 6: {  // a row's end blanked
        somewhere(s, 25);
        colour(s);
        s.print_text(std::string(static_cast<std::size_t>(81 - s.column()), ' '), false);
        break;
      }
      case 7:                                  // the bottom right cell, of row 25 or of row 24
        s.locate(pick(2) == 0 ? 25 : 24, 80);  // one draw
        colour(s);
        s.put_glyph(static_cast<unsigned char>('A' + pick(26)));
        break;
      case 8:  // one typed letter, the cursor after it
        colour(s);
        s.print_text(text(1), false);
        break;
      case 9: {  // the background of a whole screen changes, text kept
        const std::vector<console::cell> old = copy_of(s);
        const auto background = static_cast<std::uint8_t>(pick(8));
        for (int r = 1; r <= 25; ++r)
          for (int c = 1; c <= 80; ++c) {
            console::cell k = old[static_cast<std::size_t>((r - 1) * 80 + c - 1)];
            k.background = background;
            draw(s, r, c, k);
          }
        break;
      }
      case 10:  // the cursor back along a typed answer, as Home does
        s.locate(s.row(), std::max(1, s.column() - pick(6)));
        break;
      default:
        somewhere(s, 25);
        break;
    }
  }

  Pick pick_;
};

}  // namespace terminal_model
