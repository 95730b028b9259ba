// List questions: collecting the items from the six fields, the too-short and too-long lists,
// the shuffle, the choice between showing the list and counting it unasked, and the indents.
#include <algorithm>

#include "quiz_typed_support.hpp"

using namespace quiz_test;
using quiz::outcome_kind;

namespace {

const std::string shades = [] {
  std::string s;
  for (int i = 0; i < 80; ++i) s += "▓";
  return s;
}();

// n swaps that each exchange items 1 and 2.
void swap_first_two(typed_run& q, int n) {
  for (int i = 0; i < n; ++i) q.draws({pick(1, n), pick(2, n)});
}

}  // namespace

TEST(quiz_typed_list, items_collected_from_the_fields) {
  struct collect_case {
    std::array<std::string, 6> fields;
    std::vector<std::string> items;
  };
  const std::vector<collect_case> cases = {
      {{"alpha helix", "beta sheet", "random coil", "", "", ""},
       {"alpha helix", "beta sheet", "random coil"}},
      {{"a/b/c", "", "", "", "", ""}, {"a", "b", "c"}},
      // A slash in the first or last byte belongs to its item.
      {{"/a/b", "", "", "", "", ""}, {"/a", "b"}},
      {{"/a/b", "c", "", "", "", ""}, {"/a", "b", "c"}},
      {{"a/b/", "c", "", "", "", ""}, {"a", "b/", "c"}},
      {{"/", "//", "a/", "", "", ""}, {"/", "//", "a/"}},
      {{"///", "x", "", "", "", ""}, {"/", "/", "x"}},
      // An empty piece is an item.
      {{"a//b", "", "", "", "", ""}, {"a", "", "b"}},
      // Empty fields and fields of one blank are skipped; two blanks are an item.
      {{"x", " ", "", "  ", "y", ""}, {"x", "  ", "y"}},
      {{"NAD / NADH", "", "FAD/FADH2", "", "", ""}, {"NAD ", " NADH", "FAD", "FADH2"}},
  };
  for (const auto& c : cases) {
    typed_run q("LIST", "Pieces", c.fields);
    const int n = static_cast<int>(c.items.size());
    if (n >= 3) {
      swap_first_two(q, n);
      q.draws({0.0f, 0.0f});  // shown, indent style 0
    }
    const auto next = q.run();
    std::vector<std::string> expected = c.items;
    std::vector<std::string> got = q.typed.passage_lines;
    if (n < 3) {
      EXPECT_EQ(kind_of(next), outcome_kind::not_asked) << c.fields[0];
      continue;
    }
    EXPECT_FALSE(next) << "waits for Enter: " << c.fields[0];
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected) << c.fields[0];
    EXPECT_EQ(q.rng.left(), 0u) << c.fields[0];
  }
}

TEST(quiz_typed_list, too_few_items_are_rejected_uncounted) {
  const std::vector<std::array<std::string, 6>> cases = {
      {"x/y", "", "", "", "", ""},
      {"", " ", "", "", "", ""},
      {" ", "a", "", "", "b", ""},
  };
  for (const auto& fields : cases) {
    typed_run q("LIST", "Too short", fields);
    EXPECT_EQ(kind_of(q.run()), outcome_kind::not_asked) << fields[0];
    quiz::end_uncounted(q.s);
    EXPECT_EQ(q.rng.used(), 0u);
    const std::vector<std::string> screen = {
        ">LIST FIELD IS TOO SHORT.",
        ">This data requires a later version quiz program",
        "",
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
    EXPECT_EQ(q.s.slot_at(1).slot_type, "LIST");
  }
}

TEST(quiz_typed_list, more_than_18_items_keep_the_first_18) {
  const auto numbered = [](int from, int to) {
    std::string f;
    for (int i = from; i <= to; ++i) f += (i > from ? "/i" : "i") + std::to_string(100 + i);
    return f;
  };
  std::vector<std::string> first_18;
  for (int i = 1; i <= 18; ++i) first_18.push_back("i" + std::to_string(100 + i));
  struct many_case {
    std::array<std::string, 6> fields;
    bool message;
  };
  const std::vector<many_case> cases = {
      {{numbered(1, 25), "", "", "", "", ""}, true},
      {{numbered(1, 10), "", numbered(11, 19), "", "", ""}, true},
      {{numbered(1, 10), numbered(11, 18), "", "", "", ""}, false},
  };
  for (const auto& c : cases) {
    typed_run q("LIST", "Many", c.fields);
    swap_first_two(q, 18);
    q.draws({0.0f, 0.0f});
    EXPECT_FALSE(q.run());
    EXPECT_EQ(q.typed.passage_lines.size(), 18u);
    std::vector<std::string> got = q.typed.passage_lines;
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, first_18);
    EXPECT_EQ(q.con.row_text(1), c.message ? ">THERE ARE MORE THAN 18 LIST ITEMS- TAKING THE 1st 18"
                                           : "PRESS <ENTER> to Fill in Blank");
    EXPECT_EQ(q.con.row_text(2), c.message ? "PRESS <ENTER> to Fill in Blank" : "");
    EXPECT_EQ(q.rng.left(), 0u);
  }
}

TEST(quiz_typed_list, shuffle_and_the_choice_of_form) {
  const std::array<std::string, 6> fields = {
      "short one", "a much longer item of text", "mid item", "", "", ""};
  const std::string a = "short one", b = "a much longer item of text", c = "mid item";
  struct shuffle_case {
    const char* name;
    std::vector<std::pair<int, int>> swaps;
    float form_draw;
    bool shown;
    std::vector<std::string> order;
  };
  const std::vector<shuffle_case> cases = {
      // A drawn pair of equal positions is drawn again. The long item is sampled at the
      // first swap, so the list is shown whatever the form draw.
      {"long item sampled", {{1, 1}, {1, 2}, {2, 3}, {3, 1}}, 0.99f, true, {a, c, b}},
      // The long item is never at the first position of a swap: only the short ones count.
      {"long item not sampled", {{2, 1}, {3, 2}, {2, 3}}, 0.3f, false, {b, a, c}},
      {"short items, form draw below 0.3", {{2, 1}, {3, 2}, {2, 3}}, 0.29f, true, {b, a, c}},
  };
  for (const auto& k : cases) {
    typed_run q("LIST", "Three", fields);
    for (const auto& [x, y] : k.swaps) q.draws({pick(x, 3), pick(y, 3)});
    q.rng.add(k.form_draw);
    if (k.shown) q.rng.add(0.0f);  // indent style 0
    const auto next = q.run();
    EXPECT_EQ(q.rng.left(), 0u) << k.name;
    EXPECT_EQ(q.typed.passage_lines, k.order) << k.name;
    if (k.shown) {
      EXPECT_FALSE(next) << k.name;
      EXPECT_EQ(q.con.row_text(1), "PRESS <ENTER> to Fill in Blank") << k.name;
      EXPECT_EQ(q.s.slot_at(1).slot_type, "LIST") << k.name;
    } else {
      // Counted unasked, and skipped whenever the slot comes up again.
      EXPECT_EQ(kind_of(next), outcome_kind::shown_only) << k.name;
      EXPECT_EQ(q.con.row_text(1), "") << k.name;
      EXPECT_EQ(q.s.slot_at(1).slot_type, "HANGMAN") << k.name;
      q.rng.set_fallback(0.5f);  // the remarks drawn up by the dispatch
      EXPECT_EQ(quiz::dispatch_question(q.s).kind, outcome_kind::shown_only) << k.name;
    }
  }
}

TEST(quiz_typed_list, stepped_indent_screen) {
  typed_run q("LIST", "Sugars",
              {"glucose: an aldohexose", "fructose: a ketohexose/ribose: an aldopentose",
               "sucrose: glucose and fructose", "", "", ""});
  // Four swaps that end in the stored order; indent style 3 with a lead of 4.
  for (const auto& [x, y] : {std::pair{1, 2}, {3, 4}, {1, 2}, {3, 4}})
    q.draws({pick(x, 4), pick(y, 4)});
  q.draws({0.5f, 0.75f, 0.35f});
  q.draws({0.0f, pick(4, 4), pick(15, 50), 0.0f, 0.7f});  // the blank: "glucose" on line 4
  q.con.key("\r");
  EXPECT_FALSE(q.run());
  const std::vector<std::string> screen = {
      "TALVOQ1.1 Q# 1   Fill in the blank or type 'give up'          5 chances left",
      shades,
      "▓Sugars                                                                        ▓",
      shades,
      "▓    glucose: an aldohexose                                                    ▓",
      "▓     fructose: a ketohexose                                                   ▓",
      "▓      ribose: an aldopentose                                                  ▓",
      "▓       sucrose: _______ and fructose                                          ▓",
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
      "",
  };
  expect_rows(q.con, screen);
  EXPECT_EQ(q.typed.indent_style, 3);
  EXPECT_EQ(q.typed.answer_text, "glucose");
  EXPECT_EQ(q.typed.message_row, 11);
  expect_colours(q, 8, 18, 24, 24, 2);
}

TEST(quiz_typed_list, indent_styles) {
  const std::array<std::string, 6> fields = {
      "first item of the list", "second item", "third item of the list", "", "", ""};
  struct indent_case {
    float style_draw, lead_draw;
    std::vector<std::string> rows;  // rows 5 to 7
  };
  // Three swaps of items 1 and 3 leave them exchanged; the first sampled item is long.
  const std::vector<indent_case> cases = {
      // Style 0 is centred by the typed question; no lead is drawn.
      {0.0f,
       -1.0f,
       {"▓                            third item of the list                            ▓",
        "▓                                 second item                                  ▓",
        "▓                            first item of the list                            ▓"}},
      {0.25f,
       0.2f,
       {"▓   third item of the list                                                     ▓",
        "▓   second item                                                                ▓",
        "▓   first item of the list                                                     ▓"}},
      {0.5f,
       0.0f,
       {"▓ third item of the list                                                       ▓",
        "▓  second item                                                                 ▓",
        "▓   first item of the list                                                     ▓"}},
      {0.99f,
       0.99f,
       {"▓          third item of the list                                              ▓",
        "▓           second item                                                        ▓",
        "▓            first item of the list                                            ▓"}},
  };
  for (const auto& c : cases) {
    typed_run q("LIST", "Indents", fields);
    for (int i = 0; i < 3; ++i) q.draws({pick(1, 3), pick(3, 3)});
    q.draws({0.5f, c.style_draw});
    if (c.lead_draw >= 0) q.rng.add(c.lead_draw);
    q.draws({0.0f, 0.0f, 0.0f, 0.0f, 0.7f});  // blank on line 1, asked
    q.con.key("\r");
    EXPECT_FALSE(q.run()) << c.style_draw;
    const std::vector<std::string> rows = with_blank(q, c.rows);
    for (int r = 0; r < 3; ++r)
      EXPECT_EQ(q.con.row_text(r + 5), rows[static_cast<std::size_t>(r)])
          << c.style_draw << ", line " << (r + 1);
    EXPECT_EQ(q.rng.left(), 0u) << c.style_draw;
  }
}

// A list of 17 or 18 items keeps the 16 lines a page may have, with the note under the frame;
// the messages start on row 23, under the note, so the note stays while the question is asked.
TEST(quiz_typed_list, a_list_longer_than_16_lines_shows_the_first_16) {
  const auto centred = [](const std::string& item) {
    const std::size_t pad = (78 - item.size()) / 2;
    std::string line = std::string(pad, ' ') + item;
    line.resize(78, ' ');
    return "▓" + line + "▓";
  };
  const std::vector<std::string> items = {"glycine",    "alanine",    "valine",        "leucine",
                                          "isoleucine", "proline",    "phenylalanine", "tryptophan",
                                          "methionine", "serine",     "threonine",     "cysteine",
                                          "tyrosine",   "asparagine", "glutamine",     "aspartate"};
  std::vector<std::string> screen = {
      "TALVOQ1.1 Q# 1   Fill in the blank or type 'give up'          5 chances left",
      shades,
      "▓Amino acids                                                                   ▓",
      shades,
  };
  for (const auto& item : items) screen.push_back(centred(item));
  screen.push_back(shades);
  const std::string note = ">THIS PASSAGE IS LONGER THAN 16 LINES- SHOWING THE 1st 16";
  struct attempt_case {
    const char* name;
    std::vector<std::string> lines;  // typed attempts
    std::vector<float> hint_draws;
    std::string chances;  // row 1 from column 62
    std::string blank;    // line 1 as the blank shows it
    std::vector<std::string> under_frame;
  };
  const std::vector<attempt_case> cases = {
      {"first attempt", {}, {}, "5 chances left", "_______", {note, "", "", ""}},
      // The hints go under the note; the letter typed in place and the one given are kept.
      {"a wrong attempt and its hint",
       {"gxxxxxx"},
       {0.0f, 0.0f, pick(7, 7)},
       "4 chances left",
       "g_____e",
       {note, "   Giving you one letter:    e", "", ""}},
      {"answered",
       {"glycine"},
       {},
       "5 chances left",
       "glycine",
       {note, " CORRECT!  glycine  SCORE 10 out of 10", " Press a key to continue", ""}},
  };
  for (const auto& c : cases) {
    typed_run q("LIST", "Amino acids",
                {"glycine/alanine/valine/leucine/isoleucine/proline",
                 "phenylalanine/tryptophan/methionine", "serine/threonine/cysteine",
                 "tyrosine/asparagine/glutamine", "aspartate/glutamate", "lysine"});
    swap_first_two(q, 18);  // an even number of swaps of the first two: the stored order
    q.draws({0.0f, 0.0f});  // shown, indent style 0
    q.draws({0.0f, 0.0f, 0.0f, 0.0f, 0.7f});  // text colour 9; the blank: "glycine" on line 1
    for (const float r : c.hint_draws) q.rng.add(r);
    q.con.key("\r");
    for (const auto& line : c.lines) q.con.line(line);
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(q.run());
    std::vector<std::string> expected = screen;
    expected[0] = "TALVOQ1.1 Q# 1   Fill in the blank or type 'give up'          " + c.chances;
    expected[4] = centred(c.blank);
    for (const auto& row : c.under_frame) expected.push_back(row);
    expect_rows(q.con, expected);
    EXPECT_EQ(q.typed.passage_lines.size(), 16u);
    EXPECT_EQ(q.typed.message_row, 23);
  }
}

// Under a cut list the messages start on row 23; a last-chance anagram too long to end on row
// 24 from there starts a row higher, over the note, so the screen never scrolls away from the
// blank.
TEST(quiz_typed_list, a_long_anagram_under_a_cut_list_moves_up_instead_of_scrolling) {
  const std::string word = "aminoacyl-tRNA-synthetase-of-the-cytosol-and-the-inner-mitochondrion";
  typed_run q(
      "LIST", "Long names",
      {word + "/b1/b2/b3", "c1/c2/c3/c4", "d1/d2/d3/d4", "e1/e2/e3/e4", "f1/f2/f3", "g1/g2/g3"});
  swap_first_two(q, 18);
  q.draws({0.0f, 0.0f});                    // shown, indent style 0
  q.draws({0.0f, 0.0f, 0.0f, 0.0f, 0.7f});  // text colour 9; the blank: the whole word
  const int size = static_cast<int>(word.size());
  for (int round = 0; round < 4; ++round) {  // five letters after each wrong attempt
    q.draws({0.0f, 0.0f});
    for (int i = 1; i <= 5; ++i) q.rng.add(pick(5 * round + i, size));
  }
  for (int i = 0; i < size; ++i) q.rng.add(pick(1 + i % 2, size));  // the anagram: "a m a m ..."
  q.con.key("\r");
  for (int i = 0; i < 4; ++i) q.con.line("x");
  EXPECT_FALSE(q.run());  // at the last attempt
  ASSERT_EQ(q.typed.answer_text, word);
  std::string scrambled;
  for (int i = 0; i < size; ++i) scrambled += i % 2 == 0 ? "a " : "m ";
  const std::string intro = " YOUR LAST CHANCE PARTIAL ANAGRAM is:   ";
  const auto centred = [](const std::string& item) {
    const std::size_t pad = (78 - item.size()) / 2;
    std::string line = std::string(pad, ' ') + item;
    line.resize(78, ' ');
    return "▓" + line + "▓";
  };
  std::vector<std::string> screen = {
      "TALVOQ1.1 Q# 1   Fill in the blank or type 'give up'         LAST CHANCE ANAGRAM",
      shades,
      "▓Long names" + std::string(68, ' ') + "▓",
      shades,
      centred(std::string(word.size(), '_')),
  };
  for (const char* item :
       {"b1", "b2", "b3", "c1", "c2", "c3", "c4", "d1", "d2", "d3", "d4", "e1", "e2", "e3", "e4"})
    screen.push_back(centred(item));
  screen.push_back(shades);
  // Rows 22 to 24, as the screen rows are compared: without trailing blanks.
  const std::string letters = intro + scrambled;
  for (std::size_t from = 0; from < letters.size(); from += 80) {
    std::string row = letters.substr(from, 80);
    row.erase(row.find_last_not_of(' ') + 1);
    screen.push_back(row);
  }
  screen.push_back("");
  expect_rows(q.con, screen);
  EXPECT_EQ(q.typed.message_row, 22);
}
