// The typed attempts: the counter, wrong-length redraw and tones, kept letters and letter hints,
// the last-chance anagram, "give up", and the score by attempt.
#include "quiz_typed_support.hpp"

using namespace quiz_test;
using console::tone;
using quiz::outcome_kind;

namespace {

const std::string shades = [] {
  std::string s;
  for (int i = 0; i < 80; ++i) s += "▓";
  return s;
}();

const std::string line_1 =
    "▓                        Enzymes speed up reactions.                           ▓";
const std::string line_3 =
    "▓                                     .                                        ▓";
const std::string line_4 =
    "▓             Each enzyme binds a substrate at its active site.                ▓";
const std::string line_5 =
    "▓                        Heat denatures most enzymes.                          ▓";
const std::string header = "TALVOQ1.1 Q# 1   Fill in the blank or type 'give up'";

// Line 2 of the enzyme page with the given ten bytes in the blank.
std::string line_2(const std::string& blank) {
  return "▓                     They lower the " + blank + " energy.                        ▓";
}

// The draws of one wrong attempt's hint on a short answer: one letter, at position p.
void one_letter_at(typed_run& q, int p, int length = 10) {
  q.draws({0.0f, 0.0f, pick(p, length)});
}

}  // namespace

TEST(quiz_typed_attempts, right_at_the_first_attempt) {
  enzyme_page q;
  q.to_activation();
  q.con.key("\r");
  q.con.line("activation");
  q.con.key("\x1b");  // ends the pause like any other key
  EXPECT_TRUE(closed_typed(q.run()));
  const std::vector<std::string> screen = {
      header + "          5 chances left",
      shades,
      "▓Enzymes at work                                                               ▓",
      shades,
      line_1,
      line_2("activation"),
      line_3,
      line_4,
      line_5,
      shades,
      "",
      " CORRECT!  activation  SCORE 10 out of 10",
      " Press a key to continue",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      std::string(80, '*'),
      "",
      "",
  };
  expect_rows(q.con, screen);
  EXPECT_EQ(q.s.score_total, 10);
  EXPECT_EQ(q.s.score_maximum, 10);
  EXPECT_EQ(q.s.questions_done, 1);
  EXPECT_EQ(q.con.keys_left(), 0u);
  EXPECT_TRUE(q.con.tones().empty()) << "sound is off";
  expect_colours(q, 6, 38, 47, 7, 9);  // the answer stands in the blank
  expect_colours(q, 12, 1, 41, 9, 0);
  expect_colours(q, 13, 1, 25, 9, 0);
  expect_colours(q, 23, 1, 80, 4, 7);  // the separator colour moved on from 3
  EXPECT_EQ(q.con.screen().row(), 24);
  EXPECT_EQ(q.con.screen().column(), 1);
}

TEST(quiz_typed_attempts, wrong_length_redraws_plays_tones_and_gives_a_letter) {
  enzyme_page q;
  q.s.sound_on = true;
  q.to_activation();
  one_letter_at(q, 5);
  q.con.key("\r");
  q.con.line("act");
  EXPECT_FALSE(q.run()) << "waits for the second attempt";
  // "act" stays as kept letters, "v" is given; the typed text is gone from the passage.
  const std::vector<std::string> screen = {
      header + "          4 chances left",
      shades,
      "▓Enzymes at work                                                               ▓",
      shades,
      line_1,
      line_2("act_v_____"),
      line_3,
      line_4,
      line_5,
      shades,
      "",
      "   Giving you one letter:    v",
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
  EXPECT_EQ(q.typed.blank_text, "act_v_____");
  EXPECT_EQ(q.typed.chances_left, 4);
  const std::vector<tone> tones = {{350, 3}, {22000, 1}, {350, 3}, {22000, 1},
                                   {350, 3}, {22000, 1}, {1124, 3}};
  EXPECT_EQ(q.con.tones(), tones);
  expect_colours(q, 6, 38, 47, 24, 2);
  expect_colours(q, 12, 1, 30, 6, 8);
}

TEST(quiz_typed_attempts, hint_lines) {
  // "the activation" has a blank inside: line 2 after column 32.
  const std::vector<float> to_the_activation = {0.0f, 0.0f, pick(2, 5), pick(31, 50), 0.0f, 0.7f};
  const std::vector<float> to_activation = {0.0f, 0.0f, pick(2, 5), pick(35, 50), 0.0f, 0.7f};
  struct hint_case {
    const char* name;
    std::vector<float> blank_draws;
    std::string attempt;
    std::vector<float> hint_draws;  // r1, r2, then the positions
    std::string message;
    std::string blank_text;
  };
  const std::vector<hint_case> cases = {
      // Letters typed in the right places are kept before the hint is drawn.
      {"kept letters",
       to_activation,
       "activatiox",
       {0.0f, 0.0f, pick(10, 10)},
       "   Giving you one letter:    n",
       "activation"},
      // A position already uncovered is drawn once more, and the second draw stands.
      {"second draw",
       to_activation,
       "axxxxxxxxx",
       {0.0f, 0.0f, pick(1, 10), pick(3, 10)},
       "   Giving you one letter:    t",
       "a_t_______"},
      {"second draw hits a letter too",
       to_activation,
       "acxxxxxxxx",
       {0.0f, 0.0f, pick(1, 10), pick(2, 10)},
       "   Giving you one letter:    c",
       "ac________"},
      // 14 bytes: floor(14/12 + r1 - r2) letters.
      {"two letters, one a blank",
       to_the_activation,
       "xxxxxxxxxxxxxx",
       {0.9f, 0.0f, pick(4, 14), pick(1, 14)},
       "   Giving you  2 letters:    <space> t",
       "t__ __________"},
      {"at least one letter",
       to_the_activation,
       "xxxxxxxxxxxxxx",
       {0.0f, 0.99f, pick(14, 14)},
       "   Giving you one letter:    n",
       "_____________n"},
      // Enter alone is padded with blanks, so the blank inside the answer is kept.
      {"empty attempt",
       to_the_activation,
       "",
       {0.0f, 0.0f, pick(2, 14)},
       "   Giving you one letter:    h",
       "_h_ __________"},
  };
  for (const auto& c : cases) {
    enzyme_page q;
    for (const float r : c.blank_draws) q.rng.add(r);
    for (const float r : c.hint_draws) q.rng.add(r);
    q.con.key("\r");
    q.con.line(c.attempt);
    EXPECT_FALSE(q.run()) << c.name;
    EXPECT_EQ(q.con.row_text(12), c.message) << c.name;
    EXPECT_EQ(q.typed.blank_text, c.blank_text) << c.name;
    EXPECT_EQ(q.rng.left(), 0u) << c.name;
    // The next attempt shows the blank with what is uncovered so far.
    EXPECT_NE(q.con.row_text(6).find(" " + c.blank_text + " "), std::string::npos) << c.name;
    EXPECT_EQ(q.con.row_text(1), header + "          4 chances left") << c.name;
  }
}

TEST(quiz_typed_attempts, give_up) {
  enzyme_page q;
  q.s.sound_on = true;
  q.s.score_total = 5;
  q.to_activation();
  q.con.key("\r");
  q.con.line("give up");
  q.con.key("x");
  EXPECT_TRUE(closed_typed(q.run()));
  const std::vector<std::string> screen = {
      header + "          5 chances left",
      shades,
      "▓Enzymes at work                                                               ▓",
      shades,
      line_1,
      line_2("activation"),
      line_3,
      line_4,
      line_5,
      shades,
      "",
      "Score no points    Press a key to continue",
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
      std::string(80, '*'),
      "",
      "",
  };
  expect_rows(q.con, screen);
  EXPECT_EQ(q.s.score_total, 5);
  EXPECT_EQ(q.s.score_maximum, 10);
  EXPECT_EQ(q.s.questions_done, 1);
  const std::vector<tone> tones = {{90, 5}};
  EXPECT_EQ(q.con.tones(), tones);
  expect_colours(q, 6, 38, 47, 7, 9);
}

TEST(quiz_typed_attempts, only_the_exact_give_up_gives_up) {
  for (const std::string attempt : {"Give up", "give up ", " give up", "GIVE UP"}) {
    enzyme_page q;
    q.to_activation();
    one_letter_at(q, 1);
    q.con.key("\r");
    q.con.line(attempt);
    EXPECT_FALSE(q.run()) << attempt;
    EXPECT_EQ(q.typed.chances_left, 4) << attempt;
    EXPECT_EQ(q.s.questions_done, 0) << attempt;
  }
}

TEST(quiz_typed_attempts, points_by_attempt) {
  struct score_case {
    int wrong_before;  // wrong attempts before the last one typed
    std::string last;
    std::string message;
    float points;
  };
  const std::vector<score_case> cases = {
      {0, "activation", " CORRECT!  activation  SCORE 10 out of 10", 10},
      {1, "activation", " CORRECT!  activation  SCORE 9 out of 10", 9},
      {3, "activation", " CORRECT!  activation  SCORE 7 out of 10", 7},
      {4, "activation", " CORRECT!  activation  SCORE 6 out of 10", 6},
      {4, "activatiom", "Score no points    Press a key to continue", 0},
      // Letter case matters: a hint, and the next attempt.
      {0, "Activation", "   Giving you one letter:    a", 0},
  };
  for (const auto& c : cases) {
    enzyme_page q;
    q.to_activation();
    q.con.key("\r");
    for (int i = 1; i <= c.wrong_before; ++i) {
      one_letter_at(q, i);
      q.con.line("x");
    }
    if (c.wrong_before == 4) {
      for (int p = 1; p <= 10; ++p) q.rng.add(pick(p, 10));  // the anagram
    }
    q.con.line(c.last);
    const bool ends = c.last != "Activation";
    if (!ends) one_letter_at(q, 1);
    q.con.key("x");
    const auto next = q.run();
    const int attempts = c.wrong_before + 1;
    EXPECT_EQ(q.con.row_text(12), c.message) << attempts << " " << c.last;
    EXPECT_EQ(q.s.score_total, c.points) << attempts << " " << c.last;
    if (!ends) {
      EXPECT_FALSE(next);
      EXPECT_EQ(q.typed.chances_left, 4);
      EXPECT_EQ(q.s.questions_done, 0);
    } else {
      EXPECT_TRUE(closed_typed(next)) << attempts << " " << c.last;
      EXPECT_EQ(q.s.score_maximum, 10) << attempts << " " << c.last;
      EXPECT_EQ(q.s.questions_done, 1) << attempts << " " << c.last;
      EXPECT_EQ(q.rng.left(), 0u) << attempts << " " << c.last;
    }
  }
}

TEST(quiz_typed_attempts, longer_attempt_that_starts_with_the_answer_is_accepted) {
  enzyme_page q;
  q.s.sound_on = true;
  q.to_activation();
  q.con.key("\r");
  q.con.line("activationase");
  q.con.key("x");
  EXPECT_TRUE(closed_typed(q.run()));
  EXPECT_EQ(q.con.row_text(12), " CORRECT!  activation  SCORE 10 out of 10");
  // The redraw after a wrong length leaves its colours for the outcome line.
  expect_colours(q, 12, 1, 41, 9, 7);
  const std::vector<tone> tones = {{350, 3},   {22000, 1}, {350, 3}, {22000, 1}, {350, 3},
                                   {22000, 1}, {400, 1},   {500, 1}, {600, 1}};
  EXPECT_EQ(q.con.tones(), tones);
}

TEST(quiz_typed_attempts, last_chance_anagram) {
  enzyme_page q;
  q.to_activation();
  q.con.key("\r");
  for (int i = 1; i <= 4; ++i) {
    one_letter_at(q, i);
    q.con.line("x");
  }
  // Accepted positions 3 7 1 10 5 9 2 4 6 8; a draw of the position just used is drawn again.
  for (const int p : {3, 3, 7, 1, 1, 10, 5, 9, 9, 2, 4, 4, 6, 8}) q.rng.add(pick(p, 10));
  EXPECT_FALSE(q.run()) << "waits for the last attempt";
  // The blank keeps the plain underscores of the last redraw: it is not shown again.
  const std::vector<std::string> screen = {
      header + "         LAST CHANCE ANAGRAM",
      shades,
      "▓Enzymes at work                                                               ▓",
      shades,
      line_1,
      line_2("__________"),
      line_3,
      line_4,
      line_5,
      shades,
      "",
      " YOUR LAST CHANCE PARTIAL ANAGRAM is:   t t a n v o c i a i",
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
  EXPECT_EQ(q.typed.chances_left, 1);
  EXPECT_EQ(q.typed.blank_text, "acti______");
  EXPECT_EQ(q.rng.left(), 0u);
  expect_colours(q, 1, 62, 80, 9, 0);
  expect_colours(q, 6, 38, 47, 9, 7);
  expect_colours(q, 12, 1, 59, 9, 0);
  EXPECT_EQ(q.con.screen().row(), 6);
  EXPECT_EQ(q.con.screen().column(), 38);
}

TEST(quiz_typed_attempts, anagram_of_a_long_answer_starts_on_the_next_row) {
  typed_run q("PAGE", "Aldolase",
              {"Aldolase gives glyceraldehyde-3-phosphate and DHAP", "It splits a hexose", "", "",
               "", " "});
  q.draws({0.0f, 0.0f, pick(1, 5), pick(26, 50), 0.0f, 0.7f});
  q.con.key("\r");
  for (int i = 1; i <= 4; ++i) {
    q.draws({0.0f, 0.5f, pick(i, 26)});  // floor(26/12 - 0.5): one letter
    q.con.line("x");
  }
  for (int p = 1; p <= 26; ++p) q.rng.add(pick(p, 26));
  EXPECT_FALSE(q.run());
  EXPECT_EQ(q.typed.answer_text, "glyceraldehyde-3-phosphate");
  EXPECT_EQ(q.con.row_text(12), " YOUR LAST CHANCE PARTIAL ANAGRAM is:");
  EXPECT_EQ(q.con.row_text(13), "g l y c e r a l d e h y d e - 3 - p h o s p h a t e");
  EXPECT_EQ(q.rng.left(), 0u);
}

TEST(quiz_typed_attempts, message_rows_under_the_note_are_cleared_without_scrolling) {
  // 17 lines at width 54: 16 are shown, the note under the frame stays on row 22 and the
  // messages start on row 23.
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
  q.draws({0.0f, 0.98f, pick(16, 16), pick(20, 50), 0.0f, 0.7f});  // "strong"
  q.draws({0.0f, 0.0f, pick(1, 6)});
  q.con.key("\r");
  q.con.line("weak");
  EXPECT_FALSE(q.run());
  const std::vector<std::string> screen = {
      header + "          4 chances left",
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
      "▓               Heat and s_____ acids undo the folding without                 ▓",
      shades,
      ">THIS PASSAGE IS LONGER THAN 16 LINES- SHOWING THE 1st 16",
      "   Giving you one letter:    s",
      "",
      "",
  };
  expect_rows(q.con, screen);
  EXPECT_EQ(q.typed.message_row, 23);
  // Rows 23 and 24 were cleared in the text colour, all but the last cell, whose blank would
  // scroll the whole screen away from the blank's position.
  expect_colours(q, 22, 1, 57, 9, 0);
  expect_colours(q, 23, 32, 80, 9, 0);
  expect_colours(q, 24, 1, 79, 9, 0);
  expect_colours(q, 24, 80, 80, 7, 0);
}

// Whatever the line editor wrote outside the blank (a long echo over the passage, the frame and
// the next row; cells blanked again by Backspace) is put back after the attempt.
TEST(quiz_typed_attempts, the_echo_leaves_nothing_outside_the_blank) {
  struct echo_case {
    const char* name;
    std::vector<std::string> keys;
    std::vector<std::string> screen;
  };
  const auto rows = [](std::vector<std::string> top) {
    top.resize(25, "");
    return top;
  };
  const std::string backspace(1, '\b');
  const std::vector<echo_case> cases = {
      {"a long attempt runs into the frame and the next row",
       {"the energy barrier of the reaction is lowered by the enzyme", "\r"},
       rows({header + "          4 chances left", shades,
             "▓Enzymes at work                                                               ▓",
             shades, line_1, line_2("____v_____"), line_3, line_4, line_5, shades, "",
             "   Giving you one letter:    v"})},
      {"erased with Backspace, the right length at the end",
       {"activationXXXXX", backspace, backspace, backspace, backspace, backspace, "\r"},
       rows({header + "          5 chances left", shades,
             "▓Enzymes at work                                                               ▓",
             shades, line_1, line_2("activation"), line_3, line_4, line_5, shades, "",
             " CORRECT!  activation  SCORE 10 out of 10", " Press a key to continue"})},
  };
  for (const auto& c : cases) {
    enzyme_page q;
    q.to_activation();
    one_letter_at(q, 5);
    q.con.key("\r");
    for (const auto& k : c.keys) q.con.type(k);
    EXPECT_FALSE(q.run()) << c.name;
    expect_rows(q.con, c.screen);
    expect_colours(q, 6, 1, 1, 2, 0);
    expect_colours(q, 6, 80, 80, 2, 0);
    expect_colours(q, 7, 1, 1, 2, 0);
  }
}

// A blank near the end of row 20 and an attempt of the full 255 bytes: the echo ends on row 24
// and its Enter scrolls the screen; the passage is put back where the blank is printed.
TEST(quiz_typed_attempts, an_attempt_that_scrolled_the_screen_is_undone) {
  std::string items;
  for (int i = 1; i <= 15; ++i) items += "enzyme " + std::to_string(i) + "/";
  const std::string last = std::string(64, 'n') + " carboxylase";
  typed_run q("LIST", "Enzymes", {items + last, "", "", "", "", ""});
  for (int i = 0; i < 16; ++i) q.draws({pick(1, 16), pick(2, 16)});  // the stored order
  q.draws({0.0f, 0.0f});                                             // shown, indent style 0
  q.draws({0.0f, pick(16, 16), pick(50, 50), 0.0f, 0.7f});           // "carboxylase" on row 20
  q.draws({0.0f, 0.0f, pick(1, 11)});                                // the hint: "c"
  q.con.key("\r");
  q.con.line(std::string(255, 'z'));
  EXPECT_FALSE(q.run());
  const auto framed = [](const std::string& line) { return "▓" + line + "▓"; };
  std::vector<std::string> screen = {header + "          4 chances left", shades,
                                     framed("Enzymes" + std::string(71, ' ')), shades};
  for (int i = 1; i <= 15; ++i) {
    const std::string item = "enzyme " + std::to_string(i);
    const std::size_t pad = (78 - item.size()) / 2;
    screen.push_back(
        framed(std::string(pad, ' ') + item + std::string(78 - pad - item.size(), ' ')));
  }
  screen.push_back(framed(" " + std::string(64, 'n') + " c__________ "));
  screen.push_back(shades);
  screen.push_back("   Giving you one letter:    c");
  screen.resize(25, "");
  expect_rows(q.con, screen);
  EXPECT_EQ(q.typed.answer_text, "carboxylase");
  // No row scrolled in from below in the echo's green: the message rows were cleared in the
  // text colour, and the last cell keeps the black of the cleared screen.
  expect_colours(q, 24, 1, 79, 9, 0);
  EXPECT_EQ(q.at(24, 80).background, 0);
}
