// Typed questions in a whole quiz: a subject quiz of one page question and one list question,
// played through the menu, the quiz loop and the summary.
#include "quiz_support.hpp"

using namespace quiz_test;

namespace {

// Draws the dispatch spends drawing up the remarks before every question.
constexpr int remark_draws = 10;

std::string two_typed_questions() {
  return question_file({
      R"("PAGE","Enzymes at work","Enzymes speed up reactions","They lower the activation )"
      R"(energy","","Each enzyme binds a substrate at its active site","Heat denatures most )"
      R"(enzymes"," ","0")",
      R"("LIST","Sugars","glucose: aldohexose","fructose: ketohexose/ribose: aldopentose",)"
      R"("lactose: milk sugar","","","","0")",
  });
}

// The bank folder is made before the quiz that reads it.
struct bank_folder {
  temp_bank bank;
};

struct typed_quiz : bank_folder, quiz_run {
  typed_quiz() : quiz_run(bank.path()) {
    bank.write("TALVO.LST", index_bytes({{"Amino Acids", "1", "1"}}));
    bank.write("TALVOQ1.1", two_typed_questions());
  }

  void draws(std::initializer_list<float> r) {
    for (const float x : r) rng.add(x);
  }
  // Picks the only file and a slot of two; the short file of two questions is accepted.
  void pick_question(int slot) {
    draws({0.0f, slot == 1 ? 0.0f : 0.75f, 0.1f});
    for (int i = 0; i < remark_draws; ++i) rng.add(0.5f);
  }
  // The page question's draws: text colour 9, width 78, the blank "activation", asked or not.
  void page_draws(bool asked) { draws({0.0f, 0.0f, 0.3f, 0.69f, 0.0f, asked ? 0.7f : 0.2f}); }
  // The list in its stored order; no item is over 20 bytes, so the form draw decides between
  // shown and counted unasked. A shown list gets indent style 3, lead 4, and the blank
  // "aldohexose", asked.
  void list_draws(float form) {
    draws({0.125f, 0.375f, 0.625f, 0.875f, 0.125f, 0.375f, 0.625f, 0.875f, form});
    if (form < 0.3f) draws({0.75f, 0.35f, 0.0f, 0.125f, 0.23f, 0.0f, 0.7f});
  }
  // The page question answered at once, then the list shown and asked: the keys and draws up to
  // the list's first attempt.
  void to_the_list_attempt() {
    draws({0.0f, 0.0f});  // menu colour, separator colour
    pick_question(1);
    page_draws(true);
    pick_question(2);
    list_draws(0.1f);
    con.type("A");
    con.key("\r");
    con.line("activation");
    con.key("x");
    con.key("\r");
  }
};

}  // namespace

TEST(quiz_typed_flow, page_answered_and_list_given_up) {
  typed_quiz q;
  q.to_the_list_attempt();
  q.con.line("give up");
  q.con.key("x");
  q.con.key("\x1b");  // the menu: the summary
  q.con.key("x");
  q.run();
  EXPECT_EQ(q.status, 0);
  EXPECT_EQ(q.con.keys_left(), 0u);
  EXPECT_EQ(q.rng.left(), 0u);
  EXPECT_EQ(q.state.questions_done, 2);
  EXPECT_EQ(q.state.score_total, 10);
  EXPECT_EQ(q.state.score_maximum, 20);
  const auto rows = q.rows();
  EXPECT_EQ(rows[21], ">YOU REVIEWED 2 QUESTIONS");
  EXPECT_EQ(rows[22], "       SCORE:  50 %");

  // The list's blank was "aldohexose": at its closing pause the answer stands in the blank, in
  // the answer's own colours.
  typed_quiz paused;
  paused.to_the_list_attempt();
  paused.con.line("give up");
  EXPECT_THROW(paused.run(), console::script_exhausted);
  const std::string answer = "aldohexose";
  const std::string blank_row = "▓    glucose: " + answer;
  EXPECT_EQ(paused.rows()[4].substr(0, blank_row.size()), blank_row);
  for (int column = 15; column < 15 + static_cast<int>(answer.size()); ++column) {
    EXPECT_EQ(paused.con.screen().at(5, column).foreground, 7) << column;
    EXPECT_EQ(paused.con.screen().at(5, column).background, 9) << column;
  }
}

TEST(quiz_typed_flow, list_screen_after_a_page_question) {
  typed_quiz q;
  q.to_the_list_attempt();
  // The script ends at the list's first attempt.
  EXPECT_THROW(q.run(), console::script_exhausted);
  std::string shades;
  for (int i = 0; i < 80; ++i) shades += "▓";
  const std::vector<std::string> screen = {
      "TALVOQ1.1 Q# 2   Fill in the blank or type 'give up'          5 chances left",
      shades,
      "▓Sugars                                                                        ▓",
      shades,
      "▓    glucose: __________                                                       ▓",
      "▓     fructose: ketohexose                                                     ▓",
      "▓      ribose: aldopentose                                                     ▓",
      "▓       lactose: milk sugar                                                    ▓",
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
  expect_screen(q, screen);
  EXPECT_EQ(q.state.question_number, 2);
  EXPECT_EQ(q.state.questions_done, 1);
}

TEST(quiz_typed_flow, unasked_page_and_list_add_nothing_to_the_maximum) {
  typed_quiz q;
  q.draws({0.0f, 0.0f});
  q.pick_question(1);
  q.page_draws(false);
  q.pick_question(2);
  q.list_draws(0.3f);
  q.con.type("A");
  q.con.key("\r");  // the page question's prompt; the list asks for nothing
  q.con.key("\x1b");
  q.con.key("x");
  q.run();
  EXPECT_EQ(q.status, 0);
  EXPECT_EQ(q.con.keys_left(), 0u);
  EXPECT_EQ(q.rng.left(), 0u);
  EXPECT_EQ(q.state.questions_done, 2);
  EXPECT_EQ(q.state.score_total, 0);
  EXPECT_EQ(q.state.score_maximum, 0);
  EXPECT_EQ(q.state.slot_at(2).slot_type, "HANGMAN");
  const auto rows = q.rows();
  EXPECT_EQ(rows[21], ">YOU REVIEWED 2 QUESTIONS");
  for (const auto& row : rows) EXPECT_EQ(row.find("SCORE:"), std::string::npos) << row;
}

namespace {

const std::string unasked_page =
    R"("PAGE","Enzymes at work","Enzymes speed up reactions","They lower the activation )"
    R"(energy","","Each enzyme binds a substrate at its active site","Heat denatures most )"
    R"(enzymes"," ","0")";

// A subject quiz of one file: the records in order, slot 1 first.
struct one_file_quiz : bank_folder, quiz_run {
  explicit one_file_quiz(const std::vector<std::string>& records) : quiz_run(bank.path()) {
    bank.write("TALVO.LST", index_bytes({{"Amino Acids", "1", "1"}}));
    bank.write("TALVOQ1.1", question_file(records));
  }
  void draws(std::initializer_list<float> r) {
    for (const float x : r) rng.add(x);
  }
  // The only file, the slot (of two), the short file accepted, the remarks.
  void pick_question(int slot) {
    draws({0.0f, slot == 1 ? 0.0f : 0.75f, 0.1f});
    for (int i = 0; i < remark_draws; ++i) rng.add(0.5f);
  }
};

}  // namespace

// A passage that is only shown leaves the rows under its heading blank: the separator over the
// heading's bottom frame, then the next question, whatever its kind, prints on blank rows.
TEST(quiz_typed_flow, an_unasked_page_leaves_blank_rows_to_the_next_question) {
  const std::string separator(80, '*');
  const std::vector<std::string> heading = {
      "TALVOQ1.1 Q# 1   Fill in the blank or type 'give up'",
      "▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓",
      "▓Enzymes at work                                                               ▓",
      separator,
      "",  // the subject quiz's empty line after loading
      ">Question  2",
  };
  const auto under_heading = [&](std::initializer_list<std::string> rows) {
    std::vector<std::string> screen = heading;
    screen.insert(screen.end(), rows);
    return screen;
  };
  struct next_case {
    const char* name;
    std::string record;
    std::vector<float> draws;  // after the question's pick
    std::vector<std::string> screen;
  };
  const std::vector<next_case> cases = {
      {"multiple choice, typed first attempt",
       R"("mc 4","Which enzyme class transfers phosphate groups","Kinases","Ligases",)"
       R"("Lyases","Isomerases","","","1")",
       {},
       under_heading({"Which enzyme class transfers phosphate groups?", " >-<"})},
      // The list at the bottom scrolls the screen by two rows.
      {"multiple choice without a typed attempt",
       R"("mc 3ON","Where does glycolysis run","In the cytosol","In the matrix",)"
       R"("In the nucleus","","","","1")",
       {0, 0, 0, 0, 0, 0, 0, 0},  // no exchange of choices
       {separator,
        "",
        ">Question  2",
        "Where does glycolysis run?",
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
        " 1 ) In the cytosol",
        " 2 ) In the matrix",
        " 3 ) In the nucleus"}},
      {"true or false",
       R"("T/F","Most enzymes are proteins","","","","","","","1")",
       {0.0f},
       under_heading({"True or False?  Most enzymes are proteins",
                      "          >-< Press <T> for True or <F> for False."})},
      {"another page", unasked_page, {}, under_heading({"PRESS <ENTER> to Fill in Blank"})},
      {"a list shown as a passage",
       R"("LIST","Sugars","glucose: an aldohexose of blood and starch","fructose","lactose",)"
       R"("","","","0")",
       {0.125f, 0.375f, 0.625f, 0.875f, 0.125f, 0.375f, 0.0f, 0.0f},  // shown, centred
       under_heading({"PRESS <ENTER> to Fill in Blank"})},
  };
  for (const auto& c : cases) {
    one_file_quiz q({unasked_page, c.record});
    q.draws({0.0f, 0.0f});  // menu colour, separator colour
    q.pick_question(1);
    q.draws({0.0f, 0.0f, 0.3f, 0.69f, 0.0f, 0.2f});  // the blank "activation", not asked
    q.pick_question(2);
    for (const float r : c.draws) q.rng.add(r);
    q.con.type("A");
    q.con.key("\r");
    EXPECT_THROW(q.run(), console::script_exhausted) << c.name;  // at the next question's wait
    std::vector<std::string> screen = c.screen;
    screen.resize(25, "");
    SCOPED_TRACE(c.name);
    expect_screen(q, screen);
  }
}

// The quiz that ends on an unasked passage shows the run's score and the title block on blank
// rows under the separator; the block scrolls the screen by two rows.
TEST(quiz_typed_flow, a_quiz_ending_on_an_unasked_page_shows_the_menu_on_blank_rows) {
  one_file_quiz q({R"("T/F","Most enzymes are proteins","","","","","","","1")", unasked_page});
  q.draws({0.0f, 0.0f});
  q.pick_question(1);
  q.rng.add(0.9f);  // no "True or False?  " prefix
  q.pick_question(2);
  q.draws({0.0f, 0.0f, 0.3f, 0.69f, 0.0f, 0.2f});
  q.con.type("A");
  q.con.key("t");
  q.con.key("\r");
  EXPECT_THROW(q.run(), console::script_exhausted);  // at the menu
  std::vector<std::string> screen = {
      "▓Enzymes at work                                                               ▓",
      std::string(80, '*'),
      "",
      "",
      "       SCORE:  100 %",
      "",
      "",
      "",
      "",
      "",
      "",
  };
  for (const auto& row : title_block()) screen.push_back(row);
  screen.resize(25, "");
  expect_screen(q, screen);
}
