// The page question's screen: the frame and heading, the passage cut from the six choice
// fields and re-broken at blanks, the choice of the blank, and the ends that come before any
// attempt.
#include "quiz_typed_support.hpp"

using namespace quiz_test;
using quiz::outcome_kind;

namespace {

// A passage row as the screen shows it: the shade columns around 78 cells.
std::string framed(const std::string& cells) {
  std::string row = "▓" + cells;
  // Sizes here are bytes, while the screen counts cells. The glyph is multibyte in UTF-8, so the
  // resize adds only what the text lacks: 15 bytes of "Enzymes at work" get 78 - 15 = 63 blanks.
  // This holds only for ASCII text; a longer text would be cut at 78 bytes.
  row.resize(row.size() + 78 - cells.size(), ' ');
  return row + "▓";
}

// A full frame row of 80 glyphs, built once before the tests run. It is built in a loop because
// std::string's fill constructor repeats a single char, and the glyph takes several bytes.
const std::string shades = [] {
  std::string s;
  for (int i = 0; i < 80; ++i) s += "▓";
  return s;
}();

}  // namespace

// Checks the whole screen, the stored question values and the colours at one moment, so a change
// in the layout shows up here first. The other tests look at one rule each.
TEST(quiz_typed_page, screen_at_the_first_attempt) {
  enzyme_page q;
  // Draws and keys must be scripted before run(), which uses them up. The draws 0.3 and 0.69 pick
  // line floor(5 * 0.3) + 1 = 2 and start number floor(50 * 0.69) + 1 = 35.
  q.to_activation();
  // The one key answers the Enter prompt. The script is then empty, so run() stops at the first
  // attempt and returns no outcome, with the screen still standing.
  q.con.key("\r");
  EXPECT_FALSE(q.run()) << "waits for the first attempt";
  const std::vector<std::string> screen = {
      "TALVOQ1.1 Q# 1   Fill in the blank or type 'give up'          5 chances left",
      shades,
      "▓Enzymes at work                                                               ▓",
      shades,
      "▓                        Enzymes speed up reactions.                           ▓",
      "▓                     They lower the __________ energy.                        ▓",
      "▓                                     .                                        ▓",
      "▓             Each enzyme binds a substrate at its active site.                ▓",
      "▓                        Heat denatures most enzymes.                          ▓",
      shades,
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
  };
  expect_rows(q.con, screen);
  EXPECT_EQ(q.typed.passage_lines.size(), 5u) << "a last field of one blank gives no line";
  EXPECT_EQ(q.typed.answer_text, "activation");
  EXPECT_EQ(q.s.text_colour, 9);
  // The bottom frame is on row 4 + 5 + 1 = 10, and the message row lies two below it. The 16-line
  // passage follows the same rule: frame on 21, message row 23.
  EXPECT_EQ(q.typed.message_row, 12);
  // The header keeps the colours in force; the counter is in the text colour.
  expect_colours(q, 1, 1, 53, 7, 0);
  // The counter shows 5 while the first attempt is waiting, although a question that is never
  // asked still holds 6 chances.
  expect_colours(q, 1, 62, 76, 9, 0);
  expect_colours(q, 2, 1, 80, 2, 0);
  expect_colours(q, 3, 1, 1, 2, 0);
  expect_colours(q, 3, 2, 79, 1, 7);
  expect_colours(q, 3, 80, 80, 2, 0);
  expect_colours(q, 4, 1, 80, 2, 0);
  expect_colours(q, 5, 2, 79, 9, 7);
  expect_colours(q, 6, 2, 37, 9, 7);
  // "activation" has ten letters, so the blank covers columns 38 to 47. The ranges on either side
  // show that its colours do not spill into the rest of the line.
  expect_colours(q, 6, 38, 47, 24, 2);  // the blinking blank
  expect_colours(q, 6, 48, 79, 9, 7);
  // Rows 5 to 9 are the five passage lines. Their frame cells must keep the frame's colours beside
  // text printed in other ones.
  for (int row = 5; row <= 9; ++row) {
    expect_colours(q, row, 1, 1, 2, 0);
    expect_colours(q, row, 80, 80, 2, 0);
  }
  expect_colours(q, 10, 1, 80, 2, 0);
  // The attempt is typed into the blank, red on green.
  EXPECT_EQ(q.con.screen().row(), 6);
  // The blank's stored column is 36, counted from 0 within the line. The frame cell adds one and
  // the screen's count from 1 adds another, which gives 38.
  EXPECT_EQ(q.con.screen().column(), 38);
  EXPECT_EQ(q.con.screen().foreground(), 4);
  EXPECT_EQ(q.con.screen().background(), 2);
}

TEST(quiz_typed_page, enter_wait_before_the_screen) {
  // Under the question header; only Enter goes on, ESC leaves the question uncounted.
  {
    enzyme_page q;
    q.con.print_text(">Question  1", true);
    // A letter, a digit and a blank are all passed over by the prompt. The script then runs out,
    // so the run is still waiting and the header on row 1 has not been cleared.
    q.con.type("mr1 ");
    EXPECT_FALSE(q.run());
    EXPECT_EQ(q.con.row_text(1), ">Question  1");
    EXPECT_EQ(q.con.row_text(2), "PRESS <ENTER> to Fill in Blank");
    EXPECT_EQ(q.rng.used(), 0u) << "nothing is drawn before Enter";
  }
  {
    enzyme_page q;
    // The "x" comes first to show that an ignored key does not use up the prompt: the ESC after it
    // still works.
    q.con.type("x\x1b");
    EXPECT_EQ(kind_of(q.run()), outcome_kind::left) << "ESC leaves the question for the menu";
    EXPECT_EQ(q.s.questions_done, 0);
    EXPECT_EQ(q.s.score_maximum, 0);
  }
}

// A heading has one row, so its length decides its form: up to 77 bytes it is shown whole, 78
// bytes are broken at a blank, and the 94-byte one is shortened before it is broken. The passage
// must start on row 5 in all of these cases.
TEST(quiz_typed_page, heading_forms) {
  struct heading_case {
    const char* name;
    std::string heading;
    std::string row3;
  };
  // In the 94-byte case the cut at 75 bytes leaves "...the reciprocal subs" and the dots. The last
  // blank is byte 71, so 70 bytes stay on row 3. The last case spells out its row without
  // framed(), because the middle dots take more bytes than cells: 75 + 3 cells already fill the
  // 78.
  const std::vector<heading_case> cases = {
      {"short", "Enzymes at work", framed("Enzymes at work")},
      {"77 bytes", "Michaelis and Menten: the rate rises with substrate until the enzyme saturate",
       framed("Michaelis and Menten: the rate rises with substrate until the enzyme saturate")},
      // 78 bytes are broken at the last blank; the last word goes under the frame on row 4.
      {"78 bytes", "Michaelis and Menten: the rate rises with substrate until the enzyme saturates",
       framed("Michaelis and Menten: the rate rises with substrate until the enzyme")},
      // Cut to 75 bytes and three middle dots, then broken the same way.
      {"94 bytes",
       "Lineweaver and Burk plotted the reciprocal rate against the reciprocal substrate "
       "concentration",
       framed("Lineweaver and Burk plotted the reciprocal rate against the reciprocal")},
      {"no blank to break at", std::string(90, 'x'), "▓" + std::string(75, 'x') + "···▓"},
  };
  for (const auto& c : cases) {
    enzyme_page q;
    // The constructor has already loaded the slot, so only the heading is replaced, and this has
    // to happen before run() reads it.
    q.s.slot_at(1).slot_text = c.heading;
    q.to_activation();
    q.con.key("\r");
    EXPECT_FALSE(q.run()) << c.name;
    EXPECT_EQ(q.con.row_text(3), c.row3) << c.name;
    // The part of a broken heading that goes to row 4 must be fully covered by the frame, so the
    // row is compared whole.
    EXPECT_EQ(q.con.row_text(4), shades) << c.name;
    EXPECT_EQ(q.con.row_text(5),
              "▓                        Enzymes speed up reactions.                           ▓")
        << c.name;
  }
}

// Covers the two steps of the layout: fields are first cut by width, then the line ends are moved
// back to a break place. The cut fixes the number of lines; the second step only moves text
// between them. In the cascade case the first field gives four lines and the other five one each,
// so nine rows stay nine.
TEST(quiz_typed_page, long_fields_are_cut_and_re_broken_at_blanks) {
  struct break_case {
    const char* name;
    // Each field gets a full stop when it is laid out. An empty field therefore still gives a line
    // holding just the stop, while a last field of one blank gives none.
    std::array<std::string, 6> fields;
    float width_draw;  // 0 gives 78 bytes a line, 0.98 gives 54
    // The rows hold the full text without the blank, which the test puts in after the run.
    std::vector<std::string> rows;
  };
  // In the first case the cut at 78 bytes ends in "and y", so the "y" goes back in front of
  // "ields". In the fourth, byte 54 falls inside "glyceraldehyde-3-phos"; the nearest blank is
  // byte 33, 21 back and out of reach, and the hyphen at byte 50 is no break place. Text moved
  // down in front of another field is joined to it with two blanks, as in "returns.  Aspartate".
  const std::vector<break_case> cases = {
      {"cut at 78, rest in front of the next line",
       {"Glycolysis splits one molecule of glucose into two molecules of pyruvate and yields a "
        "net gain of two ATP",
        "It runs in the cytosol", "", "NAD is reduced on the way", "Oxygen is not needed", " "},
       0.0f,
       {
           "▓Glycolysis splits one molecule of glucose into two molecules of pyruvate and  ▓",
           "▓                       yields a net gain of two ATP.                          ▓",
           "▓                          It runs in the cytosol.                             ▓",
           "▓                                     .                                        ▓",
           "▓                         NAD is reduced on the way.                           ▓",
           "▓                           Oxygen is not needed.                              ▓",
       }},
      {"broken after a colon",
       {"Two products of the pathway decide the energy balance of the cell in the end: ATP and "
        "NADH",
        "Both are made in the cytosol", "Pyruvate goes on", "Lactate forms without oxygen",
        "Muscle uses it", "Liver too"},
       0.0f,
       {
           "▓Two products of the pathway decide the energy balance of the cell in the end: ▓",
           "▓                               ATP and NADH.                                  ▓",
           "▓                       Both are made in the cytosol.                          ▓",
           "▓                             Pyruvate goes on.                                ▓",
           "▓                       Lactate forms without oxygen.                          ▓",
           "▓                              Muscle uses it.                                 ▓",
           "▓                                 Liver too.                                   ▓",
       }},
      {"broken after a question mark",
       {"Why is the first step of glycolysis irreversible? Hexokinase spends ATP",
        "Glucose stays trapped", "Phosphate adds a charge", "Transporters ignore it",
        "The cell keeps it", "Done"},
       0.98f,
       {
           "▓              Why is the first step of glycolysis irreversible?               ▓",
           "▓                           Hexokinase spends ATP.                             ▓",
           "▓                           Glucose stays trapped.                             ▓",
           "▓                          Phosphate adds a charge.                            ▓",
           "▓                          Transporters ignore it.                             ▓",
           "▓                             The cell keeps it.                               ▓",
           "▓                                   Done.                                      ▓",
       }},
      // The breaker looks back 12 bytes at most; a longer word is cut in two.
      {"no blank near the width",
       {"The sixth enzyme of the pathway, glyceraldehyde-3-phosphate-dehydrogenase, reduces NAD",
        "It uses inorganic phosphate", "The product is high in energy", "ATP follows",
        "Two per glucose", "Net"},
       0.98f,
       {
           "▓            The sixth enzyme of the pathway, glyceraldehyde-3-phos            ▓",
           "▓                     phate-dehydrogenase, reduces NAD.                        ▓",
           "▓                        It uses inorganic phosphate.                          ▓",
           "▓                       The product is high in energy.                         ▓",
           "▓                                ATP follows.                                  ▓",
           "▓                              Two per glucose.                                ▓",
           "▓                                    Net.                                      ▓",
       }},
      // A field over three widths gives a fourth line with all the rest; what is moved down
      // makes the next lines longer, and they break in turn.
      {"four lines and a cascade",
       {"The urea cycle turns ammonia into urea in the liver; carbamoyl phosphate synthetase I "
        "starts it in the mitochondria, ornithine carries the carbons, and arginase releases "
        "urea at the end in the cytosol while ornithine returns",
        "Aspartate brings the second nitrogen", "Fumarate links it to the citric acid cycle",
        "Three ATP are spent", "Defects raise blood ammonia", "Urea leaves with urine"},
       0.98f,
       {
           "▓            The urea cycle turns ammonia into urea in the liver;              ▓",
           "▓              carbamoyl phosphate synthetase I starts it in the               ▓",
           "▓              mitochondria, ornithine carries the carbons, and                ▓",
           "▓              arginase releases urea at the end in the cytosol                ▓",
           "▓            while ornithine returns.  Aspartate brings the second             ▓",
           "▓               nitrogen.  Fumarate links it to the citric acid                ▓",
           "▓                        cycle.  Three ATP are spent.                          ▓",
           "▓                        Defects raise blood ammonia.                          ▓",
           "▓                          Urea leaves with urine.                             ▓",
       }},
      // Text pushed past the last line is not shown: here the last word.
      {"moved past the last line",
       {"Short one", "Short two", "Short three", "Short four", "Short five",
        "The last field runs on and on past the line width with several more words than the "
        "lines can hold at all"},
       0.98f,
       {
           "▓                                 Short one.                                   ▓",
           "▓                                 Short two.                                   ▓",
           "▓                                Short three.                                  ▓",
           "▓                                Short four.                                   ▓",
           "▓                                Short five.                                   ▓",
           "▓              The last field runs on and on past the line width               ▓",
           "▓             with several more words than the lines can hold at               ▓",
       }},
  };
  for (const auto& c : cases) {
    typed_run q("PAGE", "Passage", c.fields);
    // Blank on line 1 from its first column; the first attempt waits.
    q.draws({0.0f, c.width_draw, 0.0f, 0.0f, 0.0f, 0.7f});
    q.con.key("\r");
    EXPECT_FALSE(q.run()) << c.name;
    const int n = static_cast<int>(c.rows.size());
    EXPECT_EQ(q.typed.passage_lines.size(), c.rows.size()) << c.name;
    // This has to follow the run, since the blank's line, column and length are known only then.
    // The expected rows take the blank from the question itself, so this test does not check its
    // position; blank_for_given_draws does.
    const auto rows = with_blank(q, c.rows);
    // Passage line r stands on row r + 4, below the header, the upper frame, the heading and the
    // frame under it.
    for (int r = 1; r <= n; ++r)
      EXPECT_EQ(q.con.row_text(r + 4), rows[static_cast<std::size_t>(r - 1)])
          << c.name << ", line " << r;
    EXPECT_EQ(q.con.row_text(n + 5), shades) << c.name;
    // The row under the frame stays empty because these passages have at most 16 lines; a longer
    // one puts its notice here.
    EXPECT_EQ(q.con.row_text(n + 6), "") << c.name;
  }
}

// The limit applies to the six fields together. While the sum is over 1400, a draw names one field
// and that whole field is emptied, so the kept text can end far below the limit: 1401 bytes go
// down to 700.
TEST(quiz_typed_page, fields_over_1400_bytes_are_emptied_at_random) {
  struct drop_case {
    std::array<std::size_t, 6> lengths;
    std::vector<float> drop_draws;
    std::array<std::size_t, 6> kept;
  };
  // In the last case the sum is 1500. The first draw names field 6, which is empty already and
  // takes nothing off, so a second draw is needed; it empties field 3 and leaves 1000.
  const std::vector<drop_case> cases = {
      {{700, 700, 0, 0, 0, 0}, {}, {700, 700, 0, 0, 0, 0}},                          // exactly 1400
      {{700, 701, 0, 0, 0, 0}, {pick(2, 6)}, {700, 0, 0, 0, 0, 0}},                  // 1401
      {{500, 500, 500, 0, 0, 0}, {pick(6, 6), pick(3, 6)}, {500, 500, 0, 0, 0, 0}},  // 6 is empty
  };
  for (const auto& c : cases) {
    std::array<std::string, 6> fields;
    for (std::size_t k = 0; k < 6; ++k) fields[k] = std::string(c.lengths[k], 'a');
    typed_run q("PAGE", "Long", fields);
    // The order of the draws matters: the text colour comes first, then the fields to empty, then
    // the width. A missing or extra drop draw would shift all the later ones.
    q.rng.add(0.0f);
    for (const float r : c.drop_draws) q.rng.add(r);
    q.rng.add(0.0f);           // width 78
    // The fallback also serves the search for the blank, so its draws need not be listed. An
    // unasked question would clear the passage, and row 5 could not be read below.
    q.rng.set_fallback(0.7f);  // asked: the passage stays on the screen
    q.con.key("\r");
    q.run();
    // The lengths are read back from the slot, because the question empties the slot's own fields.
    // Those are numbered from 1, hence k + 1.
    for (std::size_t k = 0; k < 6; ++k)
      EXPECT_EQ(q.s.slot_at(1).slot_choice[k + 1].size(), c.kept[k])
          << "field " << (k + 1) << " of " << c.lengths[0] << "+" << c.lengths[1];
    // Width 78: the first line of a field with no blank is cut at the full width (the blank's
    // underscores may stand in it).
    const std::string row = q.con.row_text(5);
    const std::string line = row.substr(std::string("▓").size(), 78);
    // A blank inside these 78 bytes would mean a narrower line had been laid out, and so that the
    // width draw was taken for something else.
    EXPECT_EQ(line.find_first_not_of("a_"), std::string::npos) << row;
  }
}

TEST(quiz_typed_page, passage_over_16_lines_keeps_the_first_16_and_says_so) {
  // At width 54 the first five fields give three lines each and the last gives two, 17 in all. The
  // line that is dropped is "breaking the peptide bonds."
  typed_run q(
      "PAGE", "Protein structure",
      {"Proteins are chains of amino acids joined by peptide bonds between the carboxyl group "
       "of one residue and the amino group of the next",
       "The sequence of residues is the primary structure and it alone decides how the chain "
       "folds in water under the conditions of the cell",
       "Hydrogen bonds between backbone groups give the alpha helix and the beta sheet, the two "
       "common kinds of secondary structure",
       "Side chains pack together in the tertiary structure, with the hydrophobic ones buried "
       "away from the water around the protein",
       "Several folded chains may join into one working unit, the quaternary structure of "
       "proteins such as haemoglobin",
       "Heat and strong acids undo the folding without breaking the peptide bonds"});
  // The line is drawn from the 16 kept lines, not from 17: 15.5 / 16 is 0.96875, which gives 16
  // out of 16 but would give 17 out of 17. Start number 20 lies just past the blank after "Heat",
  // so the next start mark is the one before "strong".
  q.draws({0.0f, 0.98f, pick(16, 16), pick(20, 50), 0.0f, 0.7f});  // width 54: 17 lines
  q.con.key("\r");
  EXPECT_FALSE(q.run());
  const std::vector<std::string> screen = {
      "TALVOQ1.1 Q# 1   Fill in the blank or type 'give up'          5 chances left",
      shades,
      "▓Protein structure                                                             ▓",
      shades,
      "▓            Proteins are chains of amino acids joined by peptide              ▓",
      "▓             bonds between the carboxyl group of one residue and              ▓",
      "▓                        the amino group of the next.                          ▓",
      "▓            The sequence of residues is the primary structure and             ▓",
      "▓             it alone decides how the chain folds in water under              ▓",
      "▓                        the conditions of the cell.                           ▓",
      "▓            Hydrogen bonds between backbone groups give the alpha             ▓",
      "▓              helix and the beta sheet, the two common kinds of               ▓",
      "▓                            secondary structure.                              ▓",
      "▓            Side chains pack together in the tertiary structure,              ▓",
      "▓            with the hydrophobic ones buried away from the water              ▓",
      "▓                            around the protein.                               ▓",
      "▓            Several folded chains may join into one working unit,             ▓",
      "▓                the quaternary structure of proteins such as                  ▓",
      "▓                                haemoglobin.                                  ▓",
      "▓               Heat and ______ acids undo the folding without                 ▓",
      shades,
      ">THIS PASSAGE IS LONGER THAN 16 LINES- SHOWING THE 1st 16",
      "",
      "",
      "",
  };
  expect_rows(q.con, screen);
  EXPECT_EQ(q.typed.passage_lines.size(), 16u);
  EXPECT_EQ(q.typed.message_row, 23);
  expect_colours(q, 22, 1, 57, 9, 0);
}

// Each search takes a line, a start number and a run length. From the start number it looks for a
// start mark followed by a non-blank, and the run then goes on to an end mark. The sets of marks
// differ: "/" only starts a run, "!" only ends one, and a blank does both.
TEST(quiz_typed_page, blank_for_given_draws) {
  const std::array<std::string, 6> carriers = {
      "Carriers NADH/FADH2!carry electrons", "Both are reduced", "", "", "", " "};
  // Line 1 has a start mark in column 2 whose run finds no end mark within 75 bytes.
  const std::array<std::string, 6> runaway = {
      "x/" + std::string(75, 'y'), "Short two", "", "", "", " "};
  struct blank_case {
    const char* name;
    std::array<std::string, 6> fields;
    std::vector<float> search_draws;  // line, column, run length, ...
    // The line counts from 1, but the column is an offset from 0 into the line, so it can go
    // straight into substr.
    int line, column;
    std::string answer;
    // The count shows how often the search started over: colour, width and asked-or-not make 3,
    // and each full search adds 3. One success gives 6, one failed search before it gives 9, and
    // the rescan's single fresh length makes 10.
    std::size_t draws_used;  // with the text colour, the width and the asked-or-not draw
  };
  const std::vector<blank_case> cases = {
      {"run to the next blank",
       enzyme_page::fields,
       {pick(2, 5), pick(35, 50), 0.0f},
       2,
       36,
       "activation",
       6},
      {"short run length",
       enzyme_page::fields,
       {pick(4, 5), pick(32, 50), 0.0f},
       4,
       33,
       "substrate",
       6},
      // A long drawn run length passes the near end marks.
      {"long run length",
       enzyme_page::fields,
       {pick(4, 5), pick(32, 50), 0.95f},
       4,
       33,
       "substrate at its",
       6},
      // Past column 70 without a start: line, column and length are drawn afresh.
      {"past column 70",
       enzyme_page::fields,
       {pick(1, 5), pick(49, 50), 0.0f, pick(5, 5), pick(28, 50), 0.0f},
       5,
       29,
       "denatures",
       9},
      {"a lone full stop", enzyme_page::fields, {pick(3, 5), 0.0f, 0.0f}, 3, 37, ".   ", 6},
      // "/" does not end a run, "!" does.
      {"slash inside, bang ends",
       carriers,
       {pick(1, 5), pick(28, 50), 0.0f},
       1,
       29,
       "NADH/FADH2",
       6},
      {"slash starts", carriers, {pick(1, 5), pick(30, 50), 0.0f}, 1, 34, "FADH2", 6},
      {"bang does not start", carriers, {pick(1, 5), pick(39, 50), 0.0f}, 1, 46, "electrons", 6},
      // The run from column 2 overflows: the line is scanned once more with a fresh length,
      // overflows again, and the search starts afresh.
      {"run without an end",
       runaway,
       {pick(1, 5), 0.0f, 0.0f, 0.0f, pick(2, 5), pick(30, 50), 0.0f},
       2,
       33,
       "Short",
       10},
  };
  for (const auto& c : cases) {
    typed_run q("PAGE", "Carriers", c.fields);
    q.draws({0.0f, 0.0f});
    for (const float r : c.search_draws) q.rng.add(r);
    // The blank is cut before this last draw, so an unasked question still has its answer, its
    // underscores and its changed line to compare.
    q.rng.add(0.0f);  // not asked
    q.con.key("\r");
    EXPECT_EQ(kind_of(q.run()), outcome_kind::shown_only) << c.name;
    EXPECT_EQ(q.typed.blank.line + 1, c.line) << c.name;
    EXPECT_EQ(q.typed.blank.column, c.column) << c.name;
    EXPECT_EQ(q.typed.answer_text, c.answer) << c.name;
    EXPECT_EQ(q.typed.blank_text, std::string(c.answer.size(), '_')) << c.name;
    EXPECT_EQ(q.typed.chances_left, 6) << c.name;
    EXPECT_EQ(q.rng.used(), c.draws_used) << c.name;
    // The line holds the underscores in place of the answer and stays 78 bytes.
    const std::string& line = q.typed.passage_lines[static_cast<std::size_t>(c.line - 1)];
    EXPECT_EQ(line.size(), 78u) << c.name;
    EXPECT_EQ(line.substr(static_cast<std::size_t>(c.column), c.answer.size()),
              std::string(c.answer.size(), '_'))
        << c.name;
  }
}

TEST(quiz_typed_page, passage_without_a_place_for_a_blank_ends_uncounted) {
  // No start mark followed by a non-blank in columns 2 to 70, or one whose run never ends.
  const std::string x(75, 'x');
  // The slash in column 2 is a start mark, but the 75 letters after it leave the run without an
  // end. These lines fail for another reason than the ones of x, which have no start mark at all.
  const std::string y = "x/" + std::string(75, 'y');
  typed_run q("PAGE", "Nothing to cut", {x, x, x, y, y, y});
  q.draws({0.0f, 0.0f});
  q.con.key("\r");
  const auto next = q.run();
  EXPECT_EQ(kind_of(next), outcome_kind::not_asked);
  // Two draws are the colour and the width. A failed search draws afresh, so a passage with no
  // usable place has to be recognised before the first search.
  EXPECT_EQ(q.rng.used(), 2u) << "no blank is drawn";
  // run() closes a question only when its outcome is a typed one. Here the test makes the closing
  // call itself, which prints the separator under the notice.
  quiz::end_uncounted(q.s);
  // Lines longer than 78 bytes are cut to 78.
  const std::string xs = "▓" + x + ".  ▓";
  // With its full stop this line is 77 + 1 = 78 bytes and fills the row, while the x lines have 75
  // + 1 and need two blanks before the frame.
  const std::string ys = "▓" + y.substr(0, 77) + ".▓";
  const std::vector<std::string> screen = {
      "TALVOQ1.1 Q# 1   Fill in the blank or type 'give up'",
      shades,
      "▓Nothing to cut                                                                ▓",
      shades,
      xs,
      xs,
      xs,
      ys,
      ys,
      ys,
      shades,
      "",
      ">THIS PASSAGE HAS NO PLACE FOR A BLANK",
      std::string(80, '*'),
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
  };
  expect_rows(q.con, screen);
  EXPECT_EQ(q.s.questions_done, 0);
  EXPECT_EQ(q.s.score_maximum, 0);
}

TEST(quiz_typed_page, unasked_half_is_counted_with_nothing_added_to_the_maximum) {
  enzyme_page q;
  // Starting from values other than 0 shows that the maximum is left alone and not reset, and that
  // the count goes up by one from 3.
  q.s.score_maximum = 30;
  q.s.questions_done = 3;
  // The last draw, 0.49, lies just under the half from which a question is asked. The draws before
  // it still make the blank for "activation".
  q.draws({0.0f, 0.0f, pick(2, 5), pick(35, 50), 0.0f, 0.49f});
  q.con.key("\r");
  EXPECT_EQ(kind_of(q.run()), outcome_kind::shown_only);
  // The Enter for the prompt is the only key used: a question that is not asked waits for no
  // attempt and no closing pause.
  EXPECT_EQ(q.con.keys_left(), 0u);
  // As with an uncounted ending, the test closes the question itself, but through the call that
  // counts it.
  quiz::end_of_question(q.s, quiz::outcome::shown());
  // The separator covers the heading's bottom frame and nothing of the passage is left under
  // it for the next question to print beside.
  std::vector<std::string> screen = {
      "TALVOQ1.1 Q# 1   Fill in the blank or type 'give up'",
      shades,
      "▓Enzymes at work                                                               ▓",
      std::string(80, '*'),
  };
  // The remaining rows up to 25 must be empty, so a passage line left behind anywhere fails the
  // comparison.
  screen.resize(25, "");
  expect_rows(q.con, screen);
  // In the question screens' colours, where the next question prints.
  expect_colours(q, 5, 1, 80, 3, 7);
  expect_colours(q, 24, 1, 79, 3, 7);
  // The next question prints from the cursor, so it must stand at the start of the row right below
  // the separator.
  EXPECT_EQ(q.con.screen().row(), 5);
  EXPECT_EQ(q.con.screen().column(), 1);
  EXPECT_EQ(q.s.questions_done, 4);
  EXPECT_EQ(q.s.score_maximum, 30);
  EXPECT_EQ(q.s.score_total, 0);
}
