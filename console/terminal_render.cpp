#include "console/terminal_render.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "console/cp437.hpp"

namespace console {

namespace {

// PC order is black, blue, green, cyan, red, magenta, brown, white; ANSI swaps blue and red,
// cyan and brown.
constexpr std::array<short, 8> ansi_of_pc{0, 4, 2, 6, 1, 5, 3, 7};

bool blank_glyph(unsigned char g) {
  return g == ' ' || g == 0 || g == 255;
}

shown_cell blank_cell(short background, bool blink = false) {
  cell_look look;
  look.background = background;
  look.blink = blink;
  return {' ', true, look};
}

// Erasing leaves cells of ours only where it keeps the background, or where there are no
// colours and the default look is the only one a plain blank has.
bool can_erase(const terminal_codes& codes) {
  return codes.colours <= 0 || codes.erase_keeps_background;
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
                        std::string_view reset, const glyph_texts* glyphs) {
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
      if (look.hidden)
        out += ' ';
      else if (glyphs != nullptr)
        out += (*glyphs)[k.glyph];
      else
        out += utf8_of(cp437_glyph(k.glyph));
    }
    out += reset;
    out += '\n';
  }
  return out;
}

namespace {

// The form a cell of this look takes on the terminal.
shown_cell shown_form_of(unsigned char glyph, cell_look look) {
  // A no-break space (255) stays one: it is the glyph the code page chart shows.
  const bool blank = look.hidden || glyph == ' ' || glyph == 0;
  look.hidden = false;
  if (!blank) return {glyph, true, look};
  // Of a blank only the background shows, and blink, which some terminals show as a bright
  // background; in reverse the ink is the background, so it stays.
  if (look.reverse) return {' ', true, look};
  return blank_cell(look.background, look.blink);
}

constexpr int last_column = screen_columns - 1;
constexpr std::size_t cell_count = screen_rows * screen_columns;

constexpr std::size_t at(int row, int column) {
  return static_cast<std::size_t>(row * screen_columns + column);
}

// Auto margins without the delayed wrap, and no way around them: the bottom right cell is never
// written, lest the screen scroll.
bool corner_unwritable(const terminal_codes& codes) {
  return codes.last_cell_scrolls && codes.margins_off.empty() && codes.insert_character.empty() &&
         (codes.insert_mode_on.empty() || codes.insert_mode_off.empty());
}

std::string glyph_text(const terminal_codes& codes, unsigned char glyph) {
  if (codes.glyphs != nullptr) return (*codes.glyphs)[glyph];
  return utf8_of(cp437_glyph(glyph));
}

// A blank without reverse: only its background and blink show.
bool plain_blank(const shown_cell& c) {
  const cell_look& l = c.look;
  return c.known && c.glyph == ' ' && l.foreground == -1 && !l.bold && !l.reverse && !l.hidden;
}

// What erasing leaves behind.
bool erasable(const shown_cell& c) {
  return plain_blank(c) && !c.look.blink;
}

// The new screen as the terminal is to show it, and the whole look to write each cell with
// when the pen has to change.
struct wanted {
  std::array<shown_cell, cell_count> form;
  std::array<cell_look, cell_count> paint;
};

// One way of bringing the terminal to the new screen, tracking what it shows as the bytes go.
class plan {
 public:
  plan(const terminal_codes& codes, const wanted& want, const terminal_frame& from)
      : codes_(codes), want_(want), last_row_(codes.rows - 1), cells_(from.cells) {
    if (!from.valid) {
      cells_.fill(shown_cell{});
    } else {
      pen_known_ = from.pen_known;
      pen_ = from.pen;
      cursor_known_ = from.cursor_known;
      row_known_ = from.cursor_known || from.cursor_row_known;
      row_ = from.cursor_row;
      column_ = from.cursor_column;
      region_whole_ = from.region_whole;
    }
    if (!region_whole_ && codes_.scroll_region) {
      out_ += codes_.scroll_region(0, codes_.window_rows - 1);
      region_whole_ = true;
      cursor_known_ = row_known_ = false;
    }
  }

  const std::string& out() const { return out_; }

  // Erasing leaves cells of ours only where it keeps the background, or where there are no
  // colours and the default look is the only one a blank has.
  bool can_erase() const { return console::can_erase(codes_); }

  void clear_screen(short background) {
    erase_pen(background);
    out_ += codes_.clear;
    std::fill(cells_.begin(), cells_.begin() + static_cast<std::ptrdiff_t>(at(last_row_ + 1, 0)),
              can_erase() ? blank_cell(background) : shown_cell{});
    cursor_known_ = row_known_ = true;
    row_ = column_ = 0;
  }

  void clear_below(int row, short background) {
    go(row, 0);
    erase_pen(background);
    out_ += codes_.erase_to_screen_end;
    std::fill(cells_.begin() + static_cast<std::ptrdiff_t>(at(row, 0)),
              cells_.begin() + static_cast<std::ptrdiff_t>(at(last_row_ + 1, 0)),
              blank_cell(background));
  }

  // Moves rows top..bottom by n rows, up when n > 0; the rows that come in are blank.
  void scroll(int top, int bottom, int n, short background) {
    const bool whole = top == 0 && bottom == codes_.window_rows - 1;
    if (codes_.scroll_region && (!whole || !region_whole_)) {
      out_ += codes_.scroll_region(top, bottom);
      cursor_known_ = row_known_ = false;
    }
    if (can_erase()) erase_pen(background);
    go(n > 0 ? bottom : top, 0);
    out_ += scroll_text(n);
    move_rows(top, bottom, n, can_erase() ? blank_cell(background) : shown_cell{});
    if (!whole) out_ += codes_.scroll_region(0, codes_.window_rows - 1);
    region_whole_ = true;
    // A scroll leaves the cursor where it was; setting the region again moves it.
    cursor_known_ = row_known_ = whole;
  }

  // False when the output grew past the limit on the way.
  bool paint_rows() {
    for (int r = 0; r <= last_row_; ++r) {
      paint_row(r);
      if (out_.size() > limit_) return false;
    }
    return true;
  }

  void limit(std::size_t bytes) { limit_ = bytes; }

  void place_cursor(int row, int column) { go(row, column); }

  void keep(terminal_frame& frame) const {
    frame.cells = cells_;
    frame.valid = true;
    frame.pen_known = pen_known_;
    frame.pen = pen_;
    frame.cursor_known = cursor_known_;
    frame.cursor_row_known = row_known_;
    frame.cursor_row = row_;
    frame.cursor_column = column_;
    frame.region_whole = region_whole_;
  }

 private:
  struct snapshot {
    std::size_t length;
    std::array<shown_cell, screen_columns> row;
    bool pen_known;
    cell_look pen;
    bool cursor_known, row_known;
    int row_at, column_at;
  };

  snapshot save(int r) const {
    snapshot s{out_.size(), {}, pen_known_, pen_, cursor_known_, row_known_, row_, column_};
    std::copy_n(cells_.begin() + static_cast<std::ptrdiff_t>(at(r, 0)), screen_columns,
                s.row.begin());
    return s;
  }

  void restore(int r, const snapshot& s) {
    out_.resize(s.length);
    std::copy(s.row.begin(), s.row.end(), cells_.begin() + static_cast<std::ptrdiff_t>(at(r, 0)));
    pen_known_ = s.pen_known;
    pen_ = s.pen;
    cursor_known_ = s.cursor_known;
    row_known_ = s.row_known;
    row_ = s.row_at;
    column_ = s.column_at;
  }

  // A scroll by n rows, up when n > 0: one row at a time, or all at once where that is
  // shorter and moves more than one row.
  std::string scroll_text(int n) const {
    const int k = n > 0 ? n : -n;
    const std::string& one = n > 0 ? codes_.scroll_forward : codes_.scroll_reverse;
    const auto& by = n > 0 ? codes_.scroll_forward_by : codes_.scroll_reverse_by;
    std::string step;
    if (!one.empty()) {
      for (int i = 0; i < k; ++i) step += one;
    }
    if (by && (step.empty() || k > 1)) {
      std::string at_once = by(k);
      if (step.empty() || at_once.size() < step.size()) step = std::move(at_once);
    }
    return step;
  }

  // What the terminal shows once rows top..bottom moved by n, up when n > 0.
  void move_rows(int top, int bottom, int n, const shown_cell& fresh) {
    const int k = n > 0 ? n : -n;
    if (n > 0) {
      for (int r = top; r <= bottom; ++r)
        for (int c = 0; c < screen_columns; ++c)
          cells_[at(r, c)] = r + k <= bottom ? cells_[at(r + k, c)] : fresh;
    } else {
      for (int r = bottom; r >= top; --r)
        for (int c = 0; c < screen_columns; ++c)
          cells_[at(r, c)] = r - k >= top ? cells_[at(r - k, c)] : fresh;
    }
  }

  // The corner that cannot be written never differs: nothing would make it right.
  bool differs(int r, int c) const {
    return cells_[at(r, c)] != want_.form[at(r, c)] &&
           !(r == last_row_ && c == last_column && corner_unwritable(codes_));
  }

  // A row's changes, either cell by cell or with its blank end erased at once, whichever is
  // shorter.
  void paint_row(int r) {
    const auto row_bytes = sizeof(shown_cell) * screen_columns;
    if (std::memcmp(&cells_[at(r, 0)], &want_.form[at(r, 0)], row_bytes) == 0) return;
    int first = -1, last = -1;
    for (int c = 0; c < screen_columns; ++c) {
      if (!differs(r, c)) continue;
      if (first < 0) first = c;
      last = c;
    }
    if (first < 0) return;
    int erase_from = -1;
    const shown_cell& end = want_.form[at(r, last_column)];
    if (!codes_.erase_to_row_end.empty() && can_erase() && erasable(end)) {
      int t = last_column;
      while (t > 0 && want_.form[at(r, t - 1)] == end) --t;
      if (last >= t) {
        erase_from = std::max(t, first);
        while (!differs(r, erase_from)) ++erase_from;
      }
    }
    if (erase_from < 0) {
      paint_cells(r, first, last);
      return;
    }
    const snapshot before = save(r);
    paint_cells(r, first, last);
    const std::size_t cell_by_cell = out_.size();
    restore(r, before);
    if (erase_from > first) paint_cells(r, first, erase_from - 1);
    go(r, erase_from);
    erase_pen(end.look.background);
    out_ += codes_.erase_to_row_end;
    for (int c = erase_from; c < screen_columns; ++c) cells_[at(r, c)] = end;
    if (out_.size() <= cell_by_cell) return;
    restore(r, before);
    paint_cells(r, first, last);
  }

  void paint_cells(int r, int first, int last) {
    for (int c = first; c <= last; ++c) {
      if (!differs(r, c)) continue;
      const shown_cell& form = want_.form[at(r, c)];
      if (codes_.erase_cells && can_erase() && erasable(form)) {
        int n = 1;
        while (c + n <= last && want_.form[at(r, c + n)] == form) ++n;
        while (!differs(r, c + n - 1)) --n;
        // Erasing pays only for a long stretch: the cursor stays and must be moved past it.
        if (n >= 8) {
          std::string erase = codes_.erase_cells(n);
          if (erase.size() + 4 < static_cast<std::size_t>(n)) {
            go(r, c);
            erase_pen(form.look.background);
            out_ += erase;
            for (int i = 0; i < n; ++i) cells_[at(r, c + i)] = form;
            c += n - 1;
            continue;
          }
        }
      }
      write(r, c);
    }
  }

  void write(int r, int c) {
    const shown_cell& form = want_.form[at(r, c)];
    const bool bottom_right = r == last_row_ && c == last_column && codes_.last_cell_scrolls;
    if (bottom_right && codes_.margins_off.empty()) {
      insert_corner(r);
      return;
    }
    // The cell before a corner that is inserted is written with it.
    if (r == last_row_ && c == last_column - 1 && codes_.last_cell_scrolls &&
        codes_.margins_off.empty() && !corner_unwritable(codes_) && differs(r, last_column))
      return;
    go(r, c);
    pen_for(form, want_.paint[at(r, c)]);
    if (bottom_right) out_ += codes_.margins_off;
    out_ += glyph_text(codes_, form.glyph);
    if (bottom_right) out_ += codes_.margins_on;
    cells_[at(r, c)] = form;
    // After the last column the cursor waits there to wrap, or has wrapped: its column is in no
    // state worth relying on, its row only where the terminal waits or has no margins.
    cursor_known_ = c < last_column;
    row_known_ = cursor_known_ || codes_.row_kept_after_last_column;
    row_ = r;
    column_ = c + 1;
  }

  // The bottom right cell written in the cell before it, then pushed into place by inserting
  // that cell again in front of it.
  void insert_corner(int r) {
    const int before = last_column - 1;
    if (corner_unwritable(codes_)) {
      cells_[at(r, last_column)] = shown_cell{};
      return;
    }
    const shown_cell& corner = want_.form[at(r, last_column)];
    go(r, before);
    pen_for(corner, want_.paint[at(r, last_column)]);
    out_ += glyph_text(codes_, corner.glyph);
    column_ = last_column;
    go(r, before);
    const shown_cell& form = want_.form[at(r, before)];
    pen_for(form, want_.paint[at(r, before)]);
    const bool by_mode = codes_.insert_character.empty();
    out_ += by_mode ? codes_.insert_mode_on : codes_.insert_character;
    out_ += glyph_text(codes_, form.glyph);
    if (by_mode) out_ += codes_.insert_mode_off;
    cells_[at(r, before)] = form;
    cells_[at(r, last_column)] = corner;
    column_ = last_column;
  }

  void set_pen(const cell_look& to) {
    if (pen_known_ && pen_ == to) return;
    out_ += codes_.style(pen_known_ ? &pen_ : nullptr, to);
    pen_ = to;
    pen_known_ = true;
  }

  // Whether writing with the current pen makes the cell look as wanted.
  bool fits(const shown_cell& form) const {
    if (!pen_known_) return false;
    if (plain_blank(form))
      return pen_.background == form.look.background && !pen_.reverse &&
             pen_.blink == form.look.blink;
    return pen_ == form.look;
  }

  void pen_for(const shown_cell& form, const cell_look& paint) {
    if (fits(form)) return;
    if (pen_known_ && plain_blank(form) && !pen_.reverse) {
      cell_look look = pen_;  // a blank needs only its background
      look.background = form.look.background;
      look.blink = form.look.blink;
      set_pen(look);
      return;
    }
    set_pen(paint);
  }

  // Erasing takes the pen's background and, to be safe, no attributes.
  void erase_pen(short background) {
    cell_look look = pen_known_ ? pen_ : plain_look_on(background);
    look.background = background;
    look.bold = look.blink = look.reverse = false;
    set_pen(look);
  }

  // The look of a cell erased before any pen was set: the background, with a foreground that
  // shows on it.
  cell_look plain_look_on(short background) const {
    cell_look look;
    if (codes_.colours > 0) look.foreground = background == 7 ? 0 : 7;
    look.background = background;
    return look;
  }

  void go(int r, int c) {
    if (cursor_known_ && row_ == r && column_ == c) return;
    out_ += move_text(r, c);
    cursor_known_ = row_known_ = true;
    row_ = r;
    column_ = c;
  }

  // The shortest way there, of: the absolute move; to the row first (up or down, one row or
  // n at a time, or by carriage return and line feed to the next), then along it by column, by
  // relative moves or by writing again the cells in between when they already show what the
  // pen writes.
  std::string move_text(int r, int c) const {
    std::string best = codes_.move(r, c);
    if (!row_known_) return best;
    const auto consider = [&best](std::string s) {
      if (s.size() < best.size()) best = std::move(s);
    };
    std::string vertical;  // to row r, the column kept
    if (r < row_) vertical = shortest_of(codes_.move_up, codes_.move_up_by, row_ - r);
    // A reverse index below the region's top is a move up a row too, often the shortest.
    if (r == row_ - 1 && region_whole_ && !codes_.scroll_reverse.empty() &&
        (vertical.empty() || codes_.scroll_reverse.size() < vertical.size()))
      vertical = codes_.scroll_reverse;
    if (r > row_) vertical = shortest_of({}, codes_.move_down_by, r - row_);
    // Past the last column only the row is known: the moves that set the column are taken.
    const bool column_known = cursor_known_;
    if (r == row_ || !vertical.empty()) {
      if (column_known) along_row(r, column_, c, vertical, consider);
      if (codes_.move_column && (c != column_ || !column_known))
        consider(vertical + codes_.move_column(c));
    }
    if (codes_.carriage_return.empty()) return best;
    if (r == row_) {
      if (c < column_ || !column_known) along_row(r, 0, c, codes_.carriage_return, consider);
    } else if (r == row_ + 1 && r <= last_row_ && !codes_.move_down.empty()) {
      along_row(r, 0, c, codes_.carriage_return + codes_.move_down, consider);
    } else if (!vertical.empty()) {
      along_row(r, 0, c, codes_.carriage_return + vertical, consider);
    }
    return best;
  }

  // n times `one`, or `by` n, whichever is shorter; empty when the terminal has neither.
  static std::string shortest_of(const std::string& one, const std::function<std::string(int)>& by,
                                 int n) {
    std::string best;
    if (by) best = by(n);
    if (!one.empty() && (best.empty() || one.size() * static_cast<std::size_t>(n) < best.size())) {
      best.clear();
      for (int i = 0; i < n; ++i) best += one;
    }
    return best;
  }

  template <typename F>
  void along_row(int r, int from, int to, const std::string& prefix, const F& consider) const {
    if (to == from) {
      consider(prefix);
      return;
    }
    if (to < from) {
      const std::string left = shortest_of(codes_.move_left, codes_.move_left_by, from - to);
      if (!left.empty()) consider(prefix + left);
      return;
    }
    const std::string right = shortest_of(codes_.move_right_one, codes_.move_right, to - from);
    if (!right.empty()) consider(prefix + right);
    std::string again = prefix;
    for (int c = from; c < to; ++c) {
      const shown_cell& s = cells_[at(r, c)];
      if (!s.known || !fits(s) || again.size() > 12) return;
      again += glyph_text(codes_, s.glyph);
    }
    consider(std::move(again));
  }

  const terminal_codes& codes_;
  const wanted& want_;
  const int last_row_;  // the window's last row
  std::string out_;
  std::size_t limit_ = std::string::npos;
  std::array<shown_cell, cell_count> cells_;
  bool pen_known_ = false;
  cell_look pen_;
  bool cursor_known_ = false;
  bool row_known_ = false;  // the row, when the column is not known
  int row_ = 0, column_ = 0;
  bool region_whole_ = false;
};

// The looks of every colour pair, a blank's and a glyph's, made once per colour count.
struct pair_looks {
  cell_look glyph, blank;
  bool hidden;
};

const std::array<pair_looks, 32 * 16>& looks_for(int colours) {
  thread_local std::array<pair_looks, 32 * 16> looks;
  thread_local int made_for = -1000;
  if (made_for == colours) return looks;
  for (int f = 0; f < 32; ++f)
    for (int b = 0; b < 16; ++b) {
      pair_looks& p = looks[static_cast<std::size_t>(f * 16 + b)];
      p.glyph = look_of(f, b, colours);
      p.hidden = p.glyph.hidden;
      p.glyph.hidden = false;
      p.blank = shown_form_of(' ', p.glyph).look;
    }
  made_for = colours;
  return looks;
}

// Fills `want` with the screen as the terminal is to show it; returns how many of the rows it
// shows differ from what it shows now, cell by cell.
int build_wanted(const screen_model& screen, const terminal_frame& shown,
                 const terminal_codes& codes, wanted& want) {
  const auto& looks = looks_for(codes.colours);
  const int rows = codes.rows;
  const std::size_t never = corner_unwritable(codes) ? at(rows - 1, last_column) : cell_count;
  int differing = 0;
  for (int r = 0; r < screen_rows; ++r) {
    for (int c = 0; c < screen_columns; ++c) {
      const cell& k = screen.at(r + 1, c + 1);
      // Field by field: a whole cell written and read back at once stalls the processor.
      const pair_looks& p =
          looks[static_cast<std::size_t>((k.foreground & 31) * 16 + (k.background & 15))];
      const std::size_t i = at(r, c);
      const bool blank = p.hidden || k.glyph == ' ' || k.glyph == 0;
      const unsigned char glyph = blank ? ' ' : k.glyph;
      const cell_look& look = blank ? p.blank : p.glyph;
      const shown_cell& have = shown.cells[i];
      if (r < rows && i != never &&
          (!shown.valid || !have.known || have.glyph != glyph ||
           std::memcmp(&have.look, &look, sizeof look) != 0))
        ++differing;
      shown_cell& form = want.form[i];
      form.glyph = glyph;
      form.known = true;
      form.look = look;
      want.paint[i] = p.glyph;
    }
  }
  return differing;
}

// Rows top..bottom moved by `rows` (up when positive), and how many rows that leaves right
// that were not right before.
struct shift {
  int gain, top, bottom, rows;
  short background;
};

// Each row as one number, so that rows are compared at once.
template <typename F>
std::uint64_t row_key(const F& get) {
  std::uint64_t h = 1469598103934665603ull;
  for (int c = 0; c < screen_columns; ++c) {
    const shown_cell& s = get(c);
    std::uint64_t v = 0;
    std::memcpy(&v, &s.look, sizeof s.look);
    h ^= v * 31 + s.glyph;
    h *= 1099511628211ull;
  }
  return h;
}

// The rows the terminal shows beside the rows it is to show, each as one key, for judging what
// a scroll would leave right.
class row_matches {
 public:
  row_matches(const wanted& want, const terminal_frame& shown, const terminal_codes& codes)
      : want_(want), codes_(codes), rows_(codes.rows) {
    for (int r = 0; r < rows_; ++r) {
      const auto i = static_cast<std::size_t>(r);
      want_key_[i] = row_key([&](int c) -> const shown_cell& { return want.form[at(r, c)]; });
      shown_key_[i] = row_key([&](int c) -> const shown_cell& { return shown.cells[at(r, c)]; });
      shown_whole_[i] = std::all_of(shown.cells.begin() + static_cast<std::ptrdiff_t>(at(r, 0)),
                                    shown.cells.begin() + static_cast<std::ptrdiff_t>(at(r + 1, 0)),
                                    [](const shown_cell& s) { return s.known; });
    }
  }

  int rows() const { return rows_; }

  // Wanted row w is what shown row s holds, every cell of it known.
  bool same(int w, int s) const {
    return shown_whole_[static_cast<std::size_t>(s)] &&
           want_key_[static_cast<std::size_t>(w)] == shown_key_[static_cast<std::size_t>(s)];
  }

  // The wanted row w is shown k rows away in `direction`, and not already in place.
  bool moved(int w, int direction, int k) const {
    const int from = w + direction * k;
    return from >= 0 && from < rows_ && same(w, from) && !same(w, w);
  }

  bool can_scroll(int top, int bottom, int direction) const {
    const bool whole = top == 0 && bottom == codes_.window_rows - 1;
    if (!whole && !codes_.scroll_region) return false;
    if (direction > 0) return !codes_.scroll_forward.empty() || bool{codes_.scroll_forward_by};
    return !codes_.scroll_reverse.empty() || bool{codes_.scroll_reverse_by};
  }

  // The rows that come in take the background the new screen has there.
  short background_at(int new_row) const {
    const shown_cell& edge = want_.form[at(new_row, last_column)];
    return erasable(edge) ? edge.look.background : want_.paint[at(new_row, 0)].background;
  }

  // Rows right after moving top..bottom by k in `direction`, less those right before.
  int gain_of(int top, int bottom, int direction, int k, short background) const {
    const shown_cell fresh = can_erase(codes_) ? blank_cell(background) : shown_cell{};
    const std::uint64_t fresh_key = row_key([&](int) -> const shown_cell& { return fresh; });
    int gain = 0;
    for (int r = top; r <= bottom; ++r) {
      const int from = r + direction * k;
      const bool after = from >= top && from <= bottom
                             ? same(r, from)
                             : fresh.known && want_key_[static_cast<std::size_t>(r)] == fresh_key;
      gain += int{after} - int{same(r, r)};
    }
    return gain;
  }

  // The shift of top..bottom in `direction` that leaves the most rows right, if any gains.
  std::optional<shift> best_area_shift(int top, int bottom, int direction) const {
    if (!can_scroll(top, bottom, direction)) return std::nullopt;
    const short background = background_at(direction > 0 ? bottom : top);
    int best_shift = 0, best_gain = 0;
    for (int k = 1; k <= bottom - top; ++k) {
      const int gain = gain_of(top, bottom, direction, k, background);
      if (gain > best_gain) {
        best_gain = gain;
        best_shift = k;
      }
    }
    if (best_shift == 0) return std::nullopt;
    return shift{best_gain, top, bottom, direction * best_shift, background};
  }

  // Each block of rows that moved by k in `direction` (a list that lost or gained a line), as a
  // region just around it, where moving it gains.
  void add_block_shifts(int direction, int k, std::vector<shift>& shifts) const {
    for (int r = 0; r < rows_;) {
      if (!moved(r, direction, k)) {
        ++r;
        continue;
      }
      const int first = r;
      while (r < rows_ && moved(r, direction, k)) ++r;
      const int top = direction > 0 ? first : first - k;
      const int bottom = direction > 0 ? r - 1 + k : r - 1;
      if (!can_scroll(top, bottom, direction)) continue;
      const short background = background_at(direction > 0 ? bottom : top);
      const int gain = gain_of(top, bottom, direction, k, background);
      if (gain > 0) shifts.push_back({gain, top, bottom, direction * k, background});
    }
  }

 private:
  const wanted& want_;
  const terminal_codes& codes_;
  const int rows_;
  std::array<std::uint64_t, screen_rows> want_key_{}, shown_key_{};
  std::array<bool, screen_rows> shown_whole_{};
};

// Keeps the `count` shifts from `from` on that gain the most, the first found winning a tie.
void keep_best(std::vector<shift>& shifts, std::size_t from, std::size_t count) {
  std::stable_sort(shifts.begin() + static_cast<std::ptrdiff_t>(from), shifts.end(),
                   [](const shift& a, const shift& b) { return a.gain > b.gain; });
  if (shifts.size() > from + count) shifts.resize(from + count);
}

// The scrolls worth drawing out: the two of the scrolling area and the whole window, and the two
// of the blocks of rows that moved, that leave the most rows right.
std::vector<shift> scroll_candidates(const wanted& want, const terminal_frame& shown,
                                     const terminal_codes& codes) {
  const row_matches rows(want, shown, codes);
  const int last_row = rows.rows() - 1;
  std::vector<shift> shifts;
  // The scrolling area, and the whole window where that is more, by the best shift each way.
  std::vector<std::pair<int, int>> regions{{0, std::min(scroll_rows, rows.rows()) - 1}};
  if (last_row > regions[0].second) regions.emplace_back(0, last_row);
  for (const auto& [top, bottom] : regions)
    for (const int direction : {1, -1})
      if (const auto best = rows.best_area_shift(top, bottom, direction)) shifts.push_back(*best);
  // The best two of these stay whatever the blocks below gain: a block leaves out the rows a
  // whole scroll gets wrong, so it always seems to gain more, yet may cost more.
  keep_best(shifts, 0, 2);
  const std::size_t areas = shifts.size();
  for (const int direction : {1, -1})
    for (int k = 1; k < rows.rows(); ++k) rows.add_block_shifts(direction, k, shifts);
  keep_best(shifts, areas, 2);
  return shifts;
}

// Keeps the shortest of the ways drawn out. Each is drawn in full unless it grows past the
// shortest so far on the way.
class shortest {
 public:
  shortest(const terminal_codes& codes, const wanted& want, const terminal_frame& shown)
      : codes_(codes), want_(want), shown_(shown) {}

  // `prepare` does what the way does before the cells are painted; a preferred way wins a tie.
  template <typename F>
  void consider(const F& prepare, bool preferred = false) {
    auto p = std::make_unique<plan>(codes_, want_, shown_);
    if (best_) p->limit(best_->out().size());
    prepare(*p);
    if (!p->paint_rows()) return;
    if (!best_ || p->out().size() < best_->out().size() ||
        (preferred && p->out().size() == best_->out().size()))
      best_ = std::move(p);
  }

  std::size_t length() const { return best_->out().size(); }
  plan& best() { return *best_; }

 private:
  const terminal_codes& codes_;
  const wanted& want_;
  const terminal_frame& shown_;
  std::unique_ptr<plan> best_;
};

// The background of the commonest erasable blank of the rows shown, and how many cells are
// something else.
struct commonest {
  short background;
  std::size_t others;
};

commonest commonest_blank(const wanted& want, int rows) {
  const std::size_t shown_cells = at(rows, 0);
  std::array<int, 9> blanks{};
  for (std::size_t i = 0; i < shown_cells; ++i)
    if (erasable(want.form[i]))
      ++blanks[static_cast<std::size_t>(want.form[i].look.background + 1)];
  const auto most = std::max_element(blanks.begin(), blanks.end());
  return {static_cast<short>(most - blanks.begin() - 1),
          shown_cells - static_cast<std::size_t>(*most)};
}

// Clearing the whole screen, or the bottom rows that are all one blank, then writing the rest.
void consider_clears(shortest& ways, const wanted& want, const terminal_frame& shown,
                     const terminal_codes& codes) {
  const int rows = codes.rows, last_row = rows - 1;
  const std::size_t shown_cells = at(rows, 0);
  // Every cell not cleared to the commonest blank costs a byte at least, which bounds what
  // clearing can save.
  const commonest blank = commonest_blank(want, rows);
  if (!codes.clear.empty() && blank.others + codes.clear.size() < ways.length())
    ways.consider([&](plan& p) { p.clear_screen(blank.background); });

  const shown_cell& corner = want.form[at(last_row, last_column)];
  int from_row = rows;
  while (from_row > 0 && erasable(corner) &&
         std::all_of(want.form.begin() + static_cast<std::ptrdiff_t>(at(from_row - 1, 0)),
                     want.form.begin() + static_cast<std::ptrdiff_t>(at(from_row, 0)),
                     [&](const shown_cell& f) { return f == corner; }))
    --from_row;
  if (codes.erase_to_screen_end.empty() || from_row >= rows) return;
  // Above, a glyph that differs costs a byte at least; blanks may go by erasing.
  std::size_t above = 0;
  bool below_differs = false;
  for (std::size_t i = 0; i < shown_cells; ++i) {
    if (shown.valid && shown.cells[i] == want.form[i]) continue;
    if (i >= at(from_row, 0))
      below_differs = true;
    else if (!erasable(want.form[i]))
      ++above;
  }
  if (below_differs && above + codes.erase_to_screen_end.size() < ways.length())
    ways.consider([&](plan& p) { p.clear_below(from_row, corner.look.background); });
}

// Shows or hides the cursor as wanted, after the frame has placed it; after a start nothing is
// known of it.
void cursor_change(bool cursor, bool fresh, terminal_frame& shown, const terminal_codes& codes,
                   std::string& out) {
  if (cursor && (fresh || !shown.cursor_visible)) out += codes.show_cursor;
  if (!cursor && (fresh || shown.cursor_visible)) out += codes.hide_cursor;
  shown.cursor_visible = cursor;
}

}  // namespace

std::string frame_update(const screen_model& screen, bool cursor, terminal_frame& shown,
                         const terminal_codes& codes) {
  // Scratch space reused from frame to frame: a frame is made often and allocates little.
  thread_local wanted want;
  // A cursor on a row the window lacks cannot be shown; moving there would scroll.
  if (screen.row() > codes.rows) cursor = false;
  const bool fresh = !shown.valid;
  if (fresh && !codes.clear.empty()) {
    // Whatever is on the window, ours or not, and beyond our 80 columns too, goes first.
    build_wanted(screen, shown, codes, want);
    shortest ways(codes, want, shown);
    const short background =
        can_erase(codes) ? commonest_blank(want, codes.rows).background : short{0};
    ways.consider([&](plan& p) { p.clear_screen(background); });
    plan& best = ways.best();
    if (cursor) best.place_cursor(screen.row() - 1, screen.column() - 1);
    std::string out = best.out();
    best.keep(shown);
    cursor_change(cursor, true, shown, codes, out);
    return out;
  }
  const int differing = build_wanted(screen, shown, codes, want);
  const bool cursor_stays = !cursor || (shown.cursor_visible && shown.cursor_known &&
                                        shown.cursor_row == screen.row() - 1 &&
                                        shown.cursor_column == screen.column() - 1);
  if (differing == 0 && cursor_stays) {
    std::string out;
    cursor_change(cursor, fresh, shown, codes, out);
    return out;
  }
  shortest ways(codes, want, shown);
  // A few cells cannot be written much shorter another way.
  const bool small = differing <= 4;
  // Scrolling goes first, as where it applies it is far the shortest; writing the cells that
  // differ wins a tie.
  if (!small && shown.valid) {
    for (const shift& t : scroll_candidates(want, shown, codes))
      ways.consider([&](plan& p) { p.scroll(t.top, t.bottom, t.rows, t.background); });
  }
  ways.consider([](plan&) {}, true);
  if (!small && can_erase(codes)) consider_clears(ways, want, shown, codes);

  plan& best = ways.best();
  if (cursor) best.place_cursor(screen.row() - 1, screen.column() - 1);
  std::string out = best.out();
  best.keep(shown);
  cursor_change(cursor, fresh, shown, codes, out);
  return out;
}

}  // namespace console
