// The typed question: a passage in a frame of shade glyphs with a run of words cut out of one
// line, five typed attempts with kept letters and random letter hints, and a last-chance partial
// anagram. Page questions build the passage from their six choice fields; list questions arrive
// with their lines already set.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.hpp"
#include "quiz/loading.hpp"
#include "quiz/questions/key_wait.hpp"
#include "quiz/questions/kinds.hpp"
#include "quiz/questions/scoring.hpp"
#include "quiz/screen_layout.hpp"
#include "quiz/text.hpp"

namespace quiz {

namespace {

using console::glyphs::middle_dot;
using console::glyphs::shade;
constexpr std::size_t line_bytes = 78;  // every laid-out passage line
// Hints and outcome lines use rows 22 to 24; 16 lines put the bottom frame on row 21, just
// above them. Pages and lists (of up to 18 items) alike show at most this many.
constexpr int max_page_lines = 16;
constexpr std::size_t max_field_total = 1400;
// The random blank search normally ends within a few rounds; past this many a passage known to
// hold a place gets its first one.
constexpr int max_blank_rounds = 10000;

std::size_t at(int i) {
  return static_cast<std::size_t>(i);
}

// The byte at 1-based position i, or 0 past the end (a byte no test below accepts).
char byte_of(std::string_view line, int i) {
  return i >= 1 && at(i) <= line.size() ? line[at(i) - 1] : '\0';
}

bool starts_blank(char b) {
  return b == ' ' || b == '/' || b == '.' || b == '?' || b == ',';
}
bool ends_blank(char b) {
  return b == '?' || b == '!' || b == ' ' || b == '.' || b == ',';
}

// A blank may start after `column` when the byte there is a start mark and a non-blank follows.
bool blank_may_start(std::string_view line, int column) {
  return starts_blank(byte_of(line, column)) && byte_of(line, column + 1) != ' ';
}

// Grows the run length k until the byte after the run is an end mark; 0 when k passes 75.
int extend_run(std::string_view line, int column, int k) {
  for (;;) {
    ++k;
    if (k > 75) return 0;
    if (ends_blank(byte_of(line, column + k))) return k;
  }
}

// A cut passage keeps its note on the row under the frame, so its hints and outcome lines go one
// row lower.
int message_row_for(int line_count, bool cut) {
  return cut ? last_message_row + 1 : std::min(line_count + 7, last_message_row);
}

// A passage shown without asking leaves the screen to the next question: everything under the
// heading goes, so no passage text stands beside what is printed next. The last cell of row 24
// stays, as writing it would scroll; the cursor ends on row 4 for the separator.
void clear_below_heading(quiz_state& s) {
  auto& c = s.con;
  c.set_colour(s.separator_colour, s.background_colour);
  c.locate(5, 1);
  c.print_text(std::string((remark_row - 4) * 80 - 1, ' '));
  c.locate(4, 1);
}

void draw_passage_lines(quiz_state& s, int from) {
  use_pen(s.con, passage_pen);
  for (int r = from; r <= s.passage_line_count; ++r) {
    s.con.locate(r + 4, 2);
    s.con.print_text(s.passage_lines[at(r)]);
  }
}

// A one-line message of the question's own, over whatever the row held; the cursor ends at
// column 1 of the next row.
void print_note(quiz_state& s, int row, const std::string& text) {
  s.con.locate(row, 1);
  std::string line = text;
  line.resize(79, ' ');
  s.con.print_text(line, true);
}

void print_heading(quiz_state& s) {
  auto& c = s.con;
  c.locate(1, 1);
  c.print_text(s.question_file_name);
  c.print_text(" Q#");
  c.print_number(static_cast<number>(s.question_slot));
  c.print_text("  Fill in the blank or type 'give up' ");
  use_pen(c, frame_pen);
  c.locate(2, 1);
  c.print_text(std::string(81, shade));
  c.set_colour(1, 7);
  c.locate(3, 2);
  c.print_text(std::string(79, ' '));
  c.locate(3, 2);
  std::string heading = s.slot().slot_text;
  if (heading.size() > 78) heading = heading.substr(0, 75) + std::string(3, middle_dot);
  heading.resize(78, ' ');
  print_wrapped(c, heading);
  // Whatever the wrapped print left on row 4 goes under the frame.
  use_pen(c, frame_pen);
  c.locate(4, 1);
  c.print_text(std::string(80, shade));
  use_pen(c, passage_pen);
}

// Cuts the six choice fields into lines of the drawn width and re-breaks them at blanks. Returns
// how many lines were made; the table keeps the first ones that fit on the screen.
int build_passage(quiz_state& s) {
  auto& fields = s.slot().slot_choice;
  const auto total = [&] {
    std::size_t sum = 0;
    for (std::size_t k = 1; k <= 6; ++k) sum += fields[k].size();
    return sum;
  };
  while (total() > max_field_total) fields[at(s.rng.draw(6, 1))].clear();
  const int width = 78 - s.rng.draw(25, 0);
  const auto w = at(width);

  std::vector<std::string> lines;
  for (std::size_t k = 1; k <= 6; ++k) {
    const std::string& f = fields[k];
    lines.push_back(f.substr(0, std::min(w, f.size())));
    if (f.size() > w) lines.push_back(f.substr(w, w));
    if (f.size() > 2 * w) {
      lines.push_back(f.substr(2 * w, w));
      if (f.size() > 3 * w) lines.push_back(f.substr(3 * w));
    }
    lines.back() += ".  ";
  }
  if (lines.back() == " .  ") lines.pop_back();

  // A line that runs past the width breaks at its last blank, colon or question mark close to
  // the width; the rest goes in front of the next line, so breaks cascade downwards. What is
  // pushed past the last line is lost.
  for (std::size_t r = 0; r < lines.size(); ++r) {
    std::string& line = lines[r];
    std::size_t i = std::min(w, line.size());
    while (i >= 1) {
      const char b = line[i - 1];
      if (b == ' ' || b == ':' || b == '?') {
        if (r + 1 < lines.size()) lines[r + 1].insert(0, line, i);
        line.resize(i);
        break;
      }
      --i;
      if (i < 10 || static_cast<int>(i) < width - 12) break;
    }
  }

  const int made = static_cast<int>(lines.size());
  s.passage_line_count = std::min(made, max_page_lines);
  for (int r = 1; r <= s.passage_line_count; ++r) s.passage_lines[at(r)] = lines[at(r - 1)];
  return made;
}

// Centres the lines (unless a list asked for its own indent) and makes each 78 bytes.
void lay_out_passage(quiz_state& s) {
  for (int r = 1; r <= s.passage_line_count; ++r) {
    std::string& line = s.passage_lines[at(r)];
    std::size_t pad = line.size() < line_bytes ? (line_bytes - line.size()) / 2 : 0;
    if (s.indent_style > 0) pad = 0;
    std::string out = std::string(pad, ' ') + line + std::string(pad + 1, ' ');
    if (out.size() < line_bytes) out += std::string(line_bytes, ' ');
    out.resize(line_bytes);
    line = std::move(out);
  }
}

void draw_passage(quiz_state& s, bool cut) {
  auto& c = s.con;
  draw_passage_lines(s, 1);
  use_pen(c, frame_pen);
  c.locate(s.passage_line_count + 5, 1);
  c.print_text(std::string(80, shade));
  for (int row = 5; row <= s.passage_line_count + 4; ++row) {
    c.locate(row, 1);
    c.print_text(std::string(1, shade));
    c.locate(row, 80);
    c.print_text(std::string(1, shade));
  }
  if (cut) {
    // Under the bottom frame, so the student knows the passage goes on; the hints and outcome
    // lines start under it.
    c.set_colour(s.text_colour, 0);
    print_note(s, s.passage_line_count + 6,
               ">THIS PASSAGE IS LONGER THAN 16 LINES- SHOWING THE 1st 16");
    use_pen(c, frame_pen);
  }
  c.locate(3, 80);
  c.print_text(std::string(1, shade));
}

struct blank_place {
  int line = 0;
  int column = 0;
  int k = 0;  // the answer is k - 1 bytes
};

// The first place in reading order where the random search could cut a blank; none when the
// passage offers no such place. Draws nothing.
bool first_blank_place(const quiz_state& s, blank_place& p) {
  for (int r = 1; r <= s.passage_line_count; ++r) {
    const std::string& line = s.passage_lines[at(r)];
    const int last = std::min(70, static_cast<int>(line.size()));
    for (int column = 2; column <= last; ++column) {
      if (!blank_may_start(line, column)) continue;
      if (const int k = extend_run(line, column, 4); k > 0) {
        p = {r, column, k};
        return true;
      }
    }
  }
  return false;
}

// The random search for the blank. Only called for a passage that holds a place.
blank_place draw_blank_place(quiz_state& s) {
  for (int round = 1; round <= max_blank_rounds; ++round) {
    const int line_number = s.rng.draw(static_cast<number>(s.passage_line_count), 1);
    int column = s.rng.draw(50, 1);
    int k = s.rng.draw(10, 4);
    const std::string& line = s.passage_lines[at(line_number)];
    bool rescanned = false;
    for (;;) {
      ++column;
      if (column > 70 || column > static_cast<int>(line.size())) break;
      if (!blank_may_start(line, column)) continue;
      if (const int end = extend_run(line, column, k); end > 0) return {line_number, column, end};
      // The run reached the end of the line without an end mark: scan the line once more from
      // column 2 with a fresh length, then choose afresh, so the search cannot circle.
      if (rescanned) break;
      rescanned = true;
      k = s.rng.draw(10, 4);
      column = 1;
    }
  }
  blank_place p;
  first_blank_place(s, p);
  return p;
}

void cut_blank(quiz_state& s, const blank_place& p) {
  s.blank_line = p.line;
  s.blank_column = p.column;
  std::string& line = s.passage_lines[at(p.line)];
  const auto before = at(p.column);
  const auto length = at(p.k - 1);
  s.answer_text = line.substr(before, length);
  s.blank_text = std::string(length, '_');
  line = line.substr(0, before) + s.blank_text + line.substr(before + length);
  s.chances_left = 6;
}

void give_hints(quiz_state& s, const std::string& attempt) {
  auto& c = s.con;
  const std::size_t size = s.answer_text.size();
  c.set_colour(6, 8);
  c.locate(s.message_row, 1);
  for (std::size_t i = 0; i < size; ++i) {
    if (s.blank_text[i] == '_' && attempt[i] == s.answer_text[i]) s.blank_text[i] = attempt[i];
  }
  c.print_text("   Giving you ");
  const number r1 = s.rng.next();
  const number r2 = s.rng.next();
  int n = static_cast<int>(console::floor_of(static_cast<number>(size) / 12 + r1 - r2));
  if (n < 1) n = 1;
  if (n == 1) {
    c.print_text("one letter:    ");
  } else {
    c.print_number(static_cast<number>(n));
    c.print_text("letters:    ");
  }
  for (int t = 1; t <= n; ++t) {
    int p = s.rng.draw(static_cast<number>(size), 1);
    if (s.blank_text[at(p) - 1] != '_') p = s.rng.draw(static_cast<number>(size), 1);
    const char letter = s.answer_text[at(p) - 1];
    s.blank_text[at(p) - 1] = letter;
    c.print_text(letter == ' ' ? std::string("<space> ") : std::string{letter, ' '});
    beep(s, static_cast<number>(5 * p + 999 + 20 * s.chances_left), 3);
  }
}

void show_anagram(quiz_state& s) {
  auto& c = s.con;
  const std::size_t size = s.answer_text.size();
  std::string work = s.answer_text;
  std::string scrambled;
  for (std::size_t t = 0; t < size; ++t) {
    int p = s.rng.draw(static_cast<number>(size), 1);
    // An answer made only of asterisks would leave nothing to draw.
    if (work.find_first_not_of('*') != std::string::npos) {
      while (work[at(p) - 1] == '*') p = s.rng.draw(static_cast<number>(size), 1);
    }
    scrambled += s.answer_text[at(p) - 1];
    scrambled += ' ';
    work = s.blank_text;
    work[at(p) - 1] = '*';
  }
  const std::string intro = " YOUR LAST CHANCE PARTIAL ANAGRAM is:   ";
  // The letters follow the intro on its row, on the next row when they do not fit beside it,
  // or from beside it when they are longer than a row; the cursor must end on row 24 at the
  // latest, or the screen would scroll away from the blank. Only the row under a cut passage's
  // note is low enough for that to matter: the message row then moves up over the note.
  const std::size_t letters_from =
      scrambled.size() > 80 - intro.size() && scrambled.size() <= 80 ? 80 : intro.size();
  const int lowest = remark_row - static_cast<int>((letters_from + scrambled.size()) / 80);
  if (s.message_row > lowest) {
    s.message_row = lowest;
    print_note(s, s.message_row, "");
  }
  c.locate(s.message_row, 1);
  c.print_text(intro);
  c.print_text(scrambled);
}

outcome take_attempts(quiz_state& s) {
  auto& c = s.con;
  const std::size_t size = s.answer_text.size();
  const int blank_row = s.blank_line + 4;
  const int blank_col = s.blank_column + 2;
  for (;;) {
    c.set_colour(s.text_colour, 0);
    c.locate(1, 62);
    --s.chances_left;
    if (s.chances_left == 1) {
      c.print_text("LAST CHANCE ANAGRAM");
      show_anagram(s);
    } else {
      c.print_number(static_cast<number>(s.chances_left));
      c.print_text("chances left");
      c.locate(blank_row, blank_col);
      c.set_colour(24, 2);
      c.print_text(s.blank_text);
    }
    c.locate(blank_row, blank_col);
    c.set_colour(4, 2);
    // The echo of a long attempt runs on over the passage, the frame and the rows below, and
    // may scroll the screen; only what it leaves in the blank stays.
    const console::screen_model before = c.screen();
    std::string attempt = c.read_line();
    c.restore_cells(before);
    if (attempt.size() == size) {
      c.locate(blank_row, blank_col);
      c.print_text(attempt);
    }
    c.set_colour(s.text_colour, 0);
    c.locate(s.message_row, 1);
    // 240 blanks from row 22 would end at row 24, column 80 and scroll the screen, moving the
    // passage away from where the blank is printed: stop one short of that cell.
    const int clearing = std::min(240, (remark_row - s.message_row) * 80 + 79);
    c.print_text(std::string(at(clearing), ' '));
    c.locate(s.message_row, 1);
    if (attempt == "give up") return report_no_points(s, true);
    if (attempt.size() != size) {
      draw_passage_lines(s, s.blank_line);
      if (attempt.size() > size) attempt.resize(size);
      for (int t = 1; t <= 3; ++t) {
        beep(s, static_cast<number>(600 - 50 * s.chances_left), 3);
        beep(s, 22000, 1);
      }
      attempt.resize(size, ' ');
    }
    if (attempt == s.answer_text) return report_correct(s);
    if (s.chances_left == 1) return report_no_points(s, false);
    give_hints(s, attempt);
  }
}

}  // namespace

outcome ask_typed_question(quiz_state& s, bool from_list) {
  auto& c = s.con;
  if (!from_list) {
    for (auto& line : s.passage_lines) line.clear();
    s.indent_style = 0;
  }
  c.print_text("PRESS <ENTER> to Fill in Blank", true);
  if (const key_result k = wait_answer_key(s, key_mode_kind::enter); k.leaves())
    return outcome::left_by(k.action);
  c.clear_screen();
  s.text_colour = s.rng.draw(7, 9);
  normalise_colours(s);

  print_heading(s);
  bool cut = false;
  if (!from_list) {
    cut = build_passage(s) > max_page_lines;
  } else if (s.passage_line_count > max_page_lines) {
    cut = true;
    s.passage_line_count = max_page_lines;
  }
  lay_out_passage(s);
  draw_passage(s, cut);

  blank_place place;
  if (!first_blank_place(s, place)) {
    s.message_row = message_row_for(s.passage_line_count, cut);
    c.set_colour(s.text_colour, 0);
    print_note(s, s.message_row, ">THIS PASSAGE HAS NO PLACE FOR A BLANK");
    return outcome::refused(refusal::no_place_for_blank);
  }
  cut_blank(s, draw_blank_place(s));
  if (s.rng.next() < 0.5f) {
    clear_below_heading(s);
    return outcome::shown();
  }
  s.message_row = message_row_for(s.passage_line_count, cut);
  return take_attempts(s);
}

}  // namespace quiz
