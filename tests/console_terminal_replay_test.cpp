// Frames replayed through a small terminal model: whatever frame_update sends, applied to what
// the terminal showed, must give the new screen. Random screen pairs from a fixed seed, on
// terminals with every operation, with few, without colour, and on a window of 24 rows.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "console/cp437.hpp"
#include "console/screen.hpp"
#include "console/terminal_render.hpp"

namespace {

using console::cell_look;
constexpr int rows = console::screen_rows, columns = console::screen_columns;

// What a terminal model needs to know of the terminal it plays.
struct profile {
  const char* name;
  int colours;
  bool full;                        // every optional operation
  bool bce;                         // erasing keeps the background colour
  bool xenl;                        // writing the last column waits to wrap
  bool margins;                     // auto margins can be switched off
  int rows = console::screen_rows;  // the rows drawn
  int window_rows = rows;           // the terminal's own
};

// ANSI control strings as the model below reads them.
std::string csi(const std::string& body) {
  return "\x1b[" + body;
}

std::string sgr(const cell_look* from, const cell_look& to) {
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

console::terminal_codes codes_for(const profile& p) {
  console::terminal_codes c;
  c.move = [](int r, int col) {
    return csi(std::to_string(r + 1) + ";" + std::to_string(col + 1) + "H");
  };
  c.style = sgr;
  c.show_cursor = csi("?25h");
  c.hide_cursor = csi("?25l");
  c.colours = p.colours;
  c.rows = p.rows;
  c.window_rows = p.window_rows;
  c.last_cell_scrolls = !p.xenl;
  if (p.margins) {
    c.margins_off = csi("?7l");
    c.margins_on = csi("?7h");
  }
  c.erase_keeps_background = p.bce;
  c.clear = csi("H") + csi("2J");
  c.erase_to_row_end = csi("K");
  c.scroll_forward = "\n";
  if (!p.full) return c;
  const auto number = [](const char* final_byte) {
    return [final_byte](int n) { return csi(std::to_string(n) + final_byte); };
  };
  c.move_column = [](int col) { return csi(std::to_string(col + 1) + "G"); };
  c.move_right = number("C");
  c.move_left = "\b";
  c.carriage_return = "\r";
  c.move_down = "\n";
  c.erase_cells = number("X");
  c.erase_to_screen_end = csi("J");
  c.scroll_region = [](int top, int bottom) {
    return csi(std::to_string(top + 1) + ";" + std::to_string(bottom + 1) + "r");
  };
  c.scroll_reverse = "\x1bM";
  c.scroll_forward_by = number("S");
  c.scroll_reverse_by = number("T");
  return c;
}

// A cell of the model; colour -1 is the terminal's default.
struct term_cell {
  char32_t glyph = U'?';
  short foreground = -1, background = -1;
  bool bold = false, blink = false, reverse = false;
};

class terminal_model {
 public:
  explicit terminal_model(const profile& p)
      : p_(p),
        cells_(static_cast<std::size_t>(p.window_rows * columns)),
        bottom_(p.window_rows - 1) {
    // Something that is not ours: the first frame must paint over all of it. A program before
    // may also have left a scrolling region.
    for (auto& c : cells_) c.glyph = U'#';
    if (p.full) top_ = 2, bottom_ = 9;
  }

  void feed(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1b) {
        i = escape(bytes, i + 1);
      } else if (b == '\r') {
        column_ = 0, wrap_ = false, ++i;
      } else if (b == '\n') {
        line_feed(), ++i;
      } else if (b == '\b') {
        if (column_ > 0) --column_;
        wrap_ = false, ++i;
      } else {
        char32_t cp = b;
        int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        if (more > 0) cp = b & (0x3F >> more);
        for (++i; more > 0; --more, ++i)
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

 private:
  term_cell& cell_at(int r, int c) { return cells_[static_cast<std::size_t>(r * columns + c)]; }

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
    if (s[i] == 'M') {  // reverse index
      if (row_ == top_)
        scroll(top_, bottom_, -1);
      else if (row_ > 0)
        --row_;
      wrap_ = false;
      return i + 1;
    }
    EXPECT_EQ(s[i], '[') << "unknown escape";
    ++i;
    const bool private_mode = s[i] == '?';
    if (private_mode) ++i;
    std::vector<int> args{0};
    for (; s[i] == ';' || (s[i] >= '0' && s[i] <= '9'); ++i) {
      if (s[i] == ';')
        args.push_back(0);
      else
        args.back() = args.back() * 10 + (s[i] - '0');
    }
    const char final_byte = s[i];
    const int n = std::max(args[0], 1);
    if (private_mode) {
      if (args[0] == 7) autowrap_ = final_byte == 'h';
      return i + 1;
    }
    if (final_byte != 'm') wrap_ = false;
    switch (final_byte) {
      case 'H':
        row_ = std::max(args[0], 1) - 1;
        column_ = args.size() > 1 ? std::max(args[1], 1) - 1 : 0;
        break;
      case 'G':
        column_ = n - 1;
        break;
      case 'C':
        column_ = std::min(column_ + n, columns - 1);
        break;
      case 'K':
        erase(row_, column_, row_, columns - 1);
        break;
      case 'X':
        erase(row_, column_, row_, std::min(column_ + n, columns) - 1);
        break;
      case 'J':
        if (args[0] == 2)
          erase(0, 0, p_.window_rows - 1, columns - 1);
        else
          erase(row_, column_, p_.window_rows - 1, columns - 1);
        break;
      case 'r':
        top_ = std::max(args[0], 1) - 1;
        bottom_ = args.size() > 1 ? args[1] - 1 : p_.window_rows - 1;
        row_ = column_ = 0;
        break;
      case 'S':
        scroll(top_, bottom_, n);
        break;
      case 'T':
        scroll(top_, bottom_, -n);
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
              pen_.foreground = static_cast<short>(args[k + 2]), k += 2;
              break;
            case 48:
              pen_.background = static_cast<short>(args[k + 2]), k += 2;
              break;
            default:
              ADD_FAILURE() << "unknown SGR " << args[k];
          }
        }
        break;
      default:
        ADD_FAILURE() << "unknown control " << final_byte;
    }
    return i + 1;
  }

  profile p_;
  std::vector<term_cell> cells_;
  term_cell pen_;
  int row_ = 0, column_ = 0, top_ = 0, bottom_;
  bool wrap_ = false, autowrap_ = true;
};

// How a cell looks, in words a reader can compare: the glyph, and of a blank only what shows.
std::string looks(char32_t glyph, short foreground, short background, bool bold, bool blink,
                  bool reverse) {
  if (glyph == U' ' && !reverse)
    return "blank bg " + std::to_string(background) + (blink ? " blink" : "");
  return console::utf8_of(glyph) + " fg " + std::to_string(foreground) + " bg " +
         std::to_string(background) + (bold ? " bold" : "") + (blink ? " blink" : "") +
         (reverse ? " reverse" : "");
}

std::string expected_look(const console::cell& k, int colours) {
  const cell_look l = console::look_of(k.foreground, k.background, colours);
  const char32_t glyph = l.hidden ? U' ' : console::cp437_glyph(k.glyph);
  return looks(glyph, l.foreground, l.background, l.bold, l.blink, l.reverse);
}

std::string shown_look(const term_cell& c) {
  return looks(c.glyph, c.foreground, c.background, c.bold, c.blink, c.reverse);
}

// Random changes of the kinds the programs make, and some they do not.
class changes {
 public:
  explicit changes(unsigned seed) : rng_(seed) {}

  void apply(console::screen_model& s) {
    const int n = 1 + pick(3);
    for (int i = 0; i < n; ++i) one(s);
  }

  int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

 private:
  std::string text(int length) {
    static const std::string pool = "abc xyz  ABC 0123 .,;\x01\x1b\xb2\xdb\xfa\xff\xc4";
    std::string t;
    for (int i = 0; i < length; ++i)
      t += pool[static_cast<std::size_t>(pick(static_cast<int>(pool.size())))];
    return t;
  }

  void colour(console::screen_model& s) {
    s.set_colour(pick(4) == 0 ? 16 + pick(16) : pick(16), pick(10));
  }

  static void draw(console::screen_model& s, int r, int c, const console::cell& k) {
    s.locate(r, c);
    s.set_colour(k.foreground, k.background);
    s.put_glyph(k.glyph);
  }

  void one(console::screen_model& s) {
    switch (pick(11)) {
      case 0:
      case 1: {  // text somewhere, short or wrapping
        s.locate(1 + pick(25), 1 + pick(80));
        colour(s);
        s.print_text(text(pick(3) == 0 ? 1 + pick(200) : 1 + pick(12)), pick(2) == 0);
        break;
      }
      case 2:  // lines at the bottom, which scroll rows 1 to 24
        s.locate(24, 1 + pick(80));
        colour(s);
        for (int i = pick(6); i >= 0; --i) s.print_text(pick(2) ? text(pick(30)) : "", true);
        break;
      case 3:
        colour(s);
        s.clear_screen();
        break;
      case 4:  // a scroll of some rows, either way
      {
        const int top = 1 + pick(24), bottom = top + 1 + pick(25 - top);
        const int k = 1 + pick(bottom - top);
        const bool up = pick(2) == 0;
        std::vector<console::cell> old;
        for (int r = 1; r <= 25; ++r)
          for (int c = 1; c <= 80; ++c) old.push_back(s.at(r, c));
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
        s.set_colour(pick(16), s.at(s.row(), 1).background);
        s.print_text(std::string(static_cast<std::size_t>(1 + pick(80)), ' '), false);
        break;
      case 6: {  // a row's end blanked
        const int r = 1 + pick(25);
        s.locate(r, 1 + pick(80));
        colour(s);
        s.print_text(std::string(static_cast<std::size_t>(81 - s.column()), ' '), false);
        break;
      }
      case 7:  // the bottom right cell
        s.locate(25, 80);
        colour(s);
        s.put_glyph(static_cast<unsigned char>('A' + pick(26)));
        break;
      case 8:  // one typed letter, the cursor after it
        colour(s);
        s.print_text(text(1), false);
        break;
      case 9: {  // the background of a whole screen changes, text kept
        std::vector<console::cell> old;
        for (int r = 1; r <= 25; ++r)
          for (int c = 1; c <= 80; ++c) old.push_back(s.at(r, c));
        const auto background = static_cast<std::uint8_t>(pick(8));
        for (int r = 1; r <= 25; ++r)
          for (int c = 1; c <= 80; ++c) {
            console::cell k = old[static_cast<std::size_t>((r - 1) * 80 + c - 1)];
            k.background = background;
            draw(s, r, c, k);
          }
        break;
      }
      default:
        s.locate(1 + pick(24), 1 + pick(80));
        break;
    }
  }

  std::mt19937 rng_;
};

const profile profiles[] = {
    {"every operation, 16 colours", 16, true, true, true, true},
    {"few operations, 8 colours, no background erase, scrolls at the last cell", 8, false, false,
     false, true},
    {"no way to write the last cell", 16, false, true, false, false},
    {"no colour", 0, true, false, true, true},
    {"a window of 24 rows", 16, true, true, false, true, 24},
    {"a window of 30 rows", 16, true, true, true, true, 25, 30},
    {"a window of 30 rows without scrolling regions", 16, false, true, true, true, 25, 30},
};

TEST(frame_replay, applying_each_frame_to_the_terminal_gives_the_new_screen) {
  for (const profile& p : profiles) {
    const console::terminal_codes codes = codes_for(p);
    terminal_model term(p);
    console::terminal_frame frame;
    console::screen_model screen;
    screen.function_key_line_off();
    changes random(20261223u);
    int failures = 0;
    for (int step = 0; step < 400 && failures == 0; ++step) {
      if (step > 0) random.apply(screen);
      const bool cursor = random.pick(3) == 0;
      const std::string out = console::frame_update(screen, cursor, frame, codes);
      term.feed(out);
      for (int r = 0; r < p.rows && failures < 3; ++r) {
        for (int c = 0; c < columns && failures < 3; ++c) {
          // A terminal that scrolls at its last cell and cannot stop it never gets that cell.
          if (r == p.rows - 1 && c == columns - 1 && !p.xenl && !p.margins) continue;
          const std::string want = expected_look(screen.at(r + 1, c + 1), p.colours);
          const std::string got = shown_look(term.at(r, c));
          if (want == got) continue;
          ++failures;
          ADD_FAILURE() << p.name << ", step " << step << ": row " << r + 1 << " column " << c + 1
                        << " shows " << got << ", wanted " << want;
        }
      }
      const bool cursor_shown = cursor && screen.row() <= p.rows;
      if (cursor_shown &&
          (term.row() != screen.row() - 1 || term.column() != screen.column() - 1)) {
        ++failures;
        ADD_FAILURE() << p.name << ", step " << step << ": cursor at " << term.row() + 1 << ","
                      << term.column() + 1 << ", wanted " << screen.row() << "," << screen.column();
      }
    }
  }
}

}  // namespace
