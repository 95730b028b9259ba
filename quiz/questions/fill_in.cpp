// The typed question: a passage in a frame of shade glyphs with a run of words cut out of one
// line, five typed attempts with kept letters and random letter hints, and a last-chance partial
// anagram. Page questions build the passage from their six choice fields; list questions arrive
// with their lines already set.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.hpp"
#include "quiz/loading.hpp"
#include "quiz/questions/key_wait.hpp"
#include "quiz/questions/scoring.hpp"
#include "quiz/questions/typed.hpp"
#include "quiz/screen_layout.hpp"
#include "quiz/text.hpp"

namespace quiz {

namespace {

using console::glyphs::middle_dot;
using console::glyphs::shade;
constexpr std::size_t line_bytes = 78;  // every laid-out passage line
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
int message_row_for(const typed_question& q, bool cut) {
  const int line_count = static_cast<int>(q.passage_lines.size());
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

// The lines from index `from` on, each on its row inside the frame.
void draw_passage_lines(quiz_state& s, const typed_question& q, int from) {
  use_pen(s.con, passage_pen);
  for (int r = from; r < static_cast<int>(q.passage_lines.size()); ++r) {
    s.con.locate(r + 5, 2);
    s.con.print_text(q.passage_lines[at(r)]);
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

// Fields that hold more than the passage can take together lose whole fields, drawn at random,
// until the rest fits.
void drop_fields_over_limit(quiz_state& s, bank::choice_fields& fields) {
  const auto total = [&] {
    std::size_t sum = 0;
    for (const auto& f : fields) sum += f.size();
    return sum;
  };
  while (total() > max_field_total) fields[at(s.rng.draw(6, 1))].clear();
}

// Each field in up to four pieces of the width (the fourth takes the rest), its last piece
// closed with a stop. A last field of one blank gives no line.
std::vector<std::string> cut_fields(const bank::choice_fields& fields, std::size_t w) {
  std::vector<std::string> lines;
  for (const std::string& f : fields) {
    lines.push_back(f.substr(0, std::min(w, f.size())));
    if (f.size() > w) lines.push_back(f.substr(w, w));
    if (f.size() > 2 * w) {
      lines.push_back(f.substr(2 * w, w));
      if (f.size() > 3 * w) lines.push_back(f.substr(3 * w));
    }
    lines.back() += ".  ";
  }
  if (lines.back() == " .  ") lines.pop_back();
  return lines;
}

// Where a line that runs past the width breaks: after its last blank, colon or question mark
// close to the width. 0 when there is none close enough.
std::size_t break_point(const std::string& line, int width) {
  std::size_t i = std::min(at(width), line.size());
  while (i >= 1) {
    const char b = line[i - 1];
    if (b == ' ' || b == ':' || b == '?') return i;
    --i;
    if (i < 10 || static_cast<int>(i) < width - 12) break;
  }
  return 0;
}

// Breaks each line at its break point and puts the rest in front of the next line, so breaks
// cascade downwards. What is pushed past the last line is lost.
void rebreak_lines(std::vector<std::string>& lines, int width) {
  for (std::size_t r = 0; r < lines.size(); ++r) {
    std::string& line = lines[r];
    const std::size_t i = break_point(line, width);
    if (i == 0) continue;
    if (r + 1 < lines.size()) lines[r + 1].insert(0, line, i);
    line.resize(i);
  }
}

// Cuts the six choice fields into lines of a drawn width and re-breaks them at blanks. Returns
// every line made; the screen shows the first ones that fit.
std::vector<std::string> build_passage(quiz_state& s) {
  auto& fields = s.slot().slot_choice;
  drop_fields_over_limit(s, fields);
  const int width = 78 - s.rng.draw(25, 0);
  std::vector<std::string> lines = cut_fields(fields, at(width));
  rebreak_lines(lines, width);
  return lines;
}

// Centres the lines (unless a list asked for its own indent) and makes each 78 bytes.
void lay_out_passage(typed_question& q) {
  for (std::string& line : q.passage_lines) {
    std::size_t pad = line.size() < line_bytes ? (line_bytes - line.size()) / 2 : 0;
    if (q.indent_style > 0) pad = 0;
    std::string out = std::string(pad, ' ') + line + std::string(pad + 1, ' ');
    if (out.size() < line_bytes) out += std::string(line_bytes, ' ');
    out.resize(line_bytes);
    line = std::move(out);
  }
}

void draw_passage(quiz_state& s, const typed_question& q, bool cut) {
  auto& c = s.con;
  const int line_count = static_cast<int>(q.passage_lines.size());
  draw_passage_lines(s, q, 0);
  use_pen(c, frame_pen);
  c.locate(line_count + 5, 1);
  c.print_text(std::string(80, shade));
  for (int row = 5; row <= line_count + 4; ++row) {
    c.locate(row, 1);
    c.print_text(std::string(1, shade));
    c.locate(row, 80);
    c.print_text(std::string(1, shade));
  }
  if (cut) {
    // Under the bottom frame, so the student knows the passage goes on; the hints and outcome
    // lines start under it.
    c.set_colour(s.text_colour, 0);
    print_note(s, line_count + 6, ">THIS PASSAGE IS LONGER THAN 16 LINES- SHOWING THE 1st 16");
    use_pen(c, frame_pen);
  }
  c.locate(3, 80);
  c.print_text(std::string(1, shade));
}

// The first place in reading order where the random search could cut a blank; none when the
// passage offers no such place. Draws nothing.
bool first_blank_place(const typed_question& q, blank_place& p) {
  for (int r = 0; r < static_cast<int>(q.passage_lines.size()); ++r) {
    const std::string& line = q.passage_lines[at(r)];
    const int last = std::min(70, static_cast<int>(line.size()));
    for (int column = 2; column <= last; ++column) {
      if (!blank_may_start(line, column)) continue;
      if (const int k = extend_run(line, column, 4); k > 0) {
        p = {r, column, k - 1};
        return true;
      }
    }
  }
  return false;
}

// The random search for the blank. Only called for a passage that holds a place.
blank_place draw_blank_place(quiz_state& s, const typed_question& q) {
  for (int round = 1; round <= max_blank_rounds; ++round) {
    const int line = s.rng.draw(static_cast<number>(q.passage_lines.size()), 1) - 1;
    int column = s.rng.draw(50, 1);
    int k = s.rng.draw(10, 4);
    const std::string& text = q.passage_lines[at(line)];
    bool rescanned = false;
    for (;;) {
      ++column;
      if (column > 70 || column > static_cast<int>(text.size())) break;
      if (!blank_may_start(text, column)) continue;
      if (const int end = extend_run(text, column, k); end > 0) return {line, column, end - 1};
      // The run reached the end of the line without an end mark: scan the line once more from
      // column 2 with a fresh length, then choose afresh, so the search cannot circle.
      if (rescanned) break;
      rescanned = true;
      k = s.rng.draw(10, 4);
      column = 1;
    }
  }
  blank_place p;
  first_blank_place(q, p);
  return p;
}

void cut_blank(typed_question& q, const blank_place& p) {
  q.blank = p;
  std::string& line = q.passage_lines[at(p.line)];
  const auto before = at(p.column);
  const auto length = at(p.length);
  q.answer_text = line.substr(before, length);
  q.blank_text = std::string(length, '_');
  line = line.substr(0, before) + q.blank_text + line.substr(before + length);
  q.chances_left = 6;
}

void give_hints(quiz_state& s, typed_question& q, const std::string& attempt) {
  auto& c = s.con;
  const std::size_t size = q.answer_text.size();
  c.set_colour(6, 8);
  c.locate(q.message_row, 1);
  for (std::size_t i = 0; i < size; ++i) {
    if (q.blank_text[i] == '_' && attempt[i] == q.answer_text[i]) q.blank_text[i] = attempt[i];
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
    if (q.blank_text[at(p) - 1] != '_') p = s.rng.draw(static_cast<number>(size), 1);
    const char letter = q.answer_text[at(p) - 1];
    q.blank_text[at(p) - 1] = letter;
    c.print_text(letter == ' ' ? std::string("<space> ") : std::string{letter, ' '});
    beep(s, static_cast<number>(5 * p + 999 + 20 * q.chances_left), 3);
  }
}

void show_anagram(quiz_state& s, typed_question& q) {
  auto& c = s.con;
  const std::size_t size = q.answer_text.size();
  std::string work = q.answer_text;
  std::string scrambled;
  for (std::size_t t = 0; t < size; ++t) {
    int p = s.rng.draw(static_cast<number>(size), 1);
    // An answer made only of asterisks would leave nothing to draw.
    if (work.find_first_not_of('*') != std::string::npos) {
      while (work[at(p) - 1] == '*') p = s.rng.draw(static_cast<number>(size), 1);
    }
    scrambled += q.answer_text[at(p) - 1];
    scrambled += ' ';
    work = q.blank_text;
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
  if (q.message_row > lowest) {
    q.message_row = lowest;
    print_note(s, q.message_row, "");
  }
  c.locate(q.message_row, 1);
  c.print_text(intro);
  c.print_text(scrambled);
}

outcome take_attempts(quiz_state& s, typed_question& q) {
  auto& c = s.con;
  const std::size_t size = q.answer_text.size();
  const int blank_row = q.blank.row();
  const int blank_col = q.blank.screen_column();
  for (;;) {
    c.set_colour(s.text_colour, 0);
    c.locate(1, 62);
    --q.chances_left;
    if (q.chances_left == 1) {
      c.print_text("LAST CHANCE ANAGRAM");
      show_anagram(s, q);
    } else {
      c.print_number(static_cast<number>(q.chances_left));
      c.print_text("chances left");
      c.locate(blank_row, blank_col);
      c.set_colour(24, 2);
      c.print_text(q.blank_text);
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
    c.locate(q.message_row, 1);
    // 240 blanks from row 22 would end at row 24, column 80 and scroll the screen, moving the
    // passage away from where the blank is printed: stop one short of that cell.
    const int clearing = std::min(240, (remark_row - q.message_row) * 80 + 79);
    c.print_text(std::string(at(clearing), ' '));
    c.locate(q.message_row, 1);
    if (attempt == "give up") return report_no_points(s, q, true);
    if (attempt.size() != size) {
      draw_passage_lines(s, q, q.blank.line);
      if (attempt.size() > size) attempt.resize(size);
      for (int t = 1; t <= 3; ++t) {
        beep(s, static_cast<number>(600 - 50 * q.chances_left), 3);
        beep(s, 22000, 1);
      }
      attempt.resize(size, ' ');
    }
    if (attempt == q.answer_text) return report_correct(s, q);
    if (q.chances_left == 1) return report_no_points(s, q, false);
    give_hints(s, q, attempt);
  }
}

// The prompt and its Enter wait, then the cleared screen in a drawn text colour with the
// heading. Empty unless a global key leaves the question.
std::optional<outcome> open_passage_screen(quiz_state& s) {
  auto& c = s.con;
  c.print_text("PRESS <ENTER> to Fill in Blank", true);
  if (const key_result k = wait_answer_key(s, key_mode_kind::enter); k.leaves())
    return outcome::left_by(k.action);
  c.clear_screen();
  s.text_colour = s.rng.draw(7, 9);
  normalise_colours(s);
  print_heading(s);
  return std::nullopt;
}

// The blank cut into the laid-out passage, then shown only or asked.
outcome cut_and_ask(quiz_state& s, typed_question& q, bool cut) {
  blank_place place;
  if (!first_blank_place(q, place)) {
    q.message_row = message_row_for(q, cut);
    s.con.set_colour(s.text_colour, 0);
    print_note(s, q.message_row, ">THIS PASSAGE HAS NO PLACE FOR A BLANK");
    return outcome::refused(refusal::no_place_for_blank);
  }
  cut_blank(q, draw_blank_place(s, q));
  if (s.rng.next() < 0.5f) {
    clear_below_heading(s);
    return outcome::shown();
  }
  q.message_row = message_row_for(q, cut);
  return take_attempts(s, q);
}

// From the passage's lines to the question's end; the outcome tells what the passage showed.
outcome ask_for_blank(quiz_state& s, typed_question& q) {
  const bool cut = q.passage_lines.size() > at(max_passage_lines);
  if (cut) q.passage_lines.resize(at(max_passage_lines));
  lay_out_passage(q);
  draw_passage(s, q, cut);
  outcome o = cut_and_ask(s, q, cut);
  o.passage = {q.passage_lines, q.answer_text};
  return o;
}

}  // namespace

outcome ask_typed_question(quiz_state& s, typed_question& q) {
  q = typed_question{};
  if (auto left = open_passage_screen(s)) return *left;
  q.passage_lines = build_passage(s);
  return ask_for_blank(s, q);
}

outcome ask_typed_question_on_list(quiz_state& s, typed_question& q) {
  if (auto left = open_passage_screen(s)) return *left;
  return ask_for_blank(s, q);
}

}  // namespace quiz
