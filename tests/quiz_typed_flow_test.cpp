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
};

}  // namespace

TEST(quiz_typed_flow, page_answered_and_list_given_up) {
  typed_quiz q;
  q.draws({0.0f, 0.0f});  // menu colour, separator colour
  q.pick_question(1);
  q.page_draws(true);
  q.pick_question(2);
  q.list_draws(0.1f);
  q.con.type("A");
  q.con.key("\r");
  q.con.line("activation");
  q.con.key("x");
  q.con.key("\r");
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
  EXPECT_EQ(q.state.answer_text, "aldohexose");
  const auto rows = q.rows();
  EXPECT_EQ(rows[21], ">YOU REVIEWED 2 QUESTIONS");
  EXPECT_EQ(rows[22], "       SCORE:  50 %");
}

TEST(quiz_typed_flow, list_screen_after_a_page_question) {
  typed_quiz q;
  q.draws({0.0f, 0.0f});
  q.pick_question(1);
  q.page_draws(true);
  q.pick_question(2);
  q.list_draws(0.1f);
  q.con.type("A");
  q.con.key("\r");
  q.con.line("activation");
  q.con.key("x");
  q.con.key("\r");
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
  EXPECT_EQ(q.state.question_set[2].slot_type, "HANGMAN");
  const auto rows = q.rows();
  EXPECT_EQ(rows[21], ">YOU REVIEWED 2 QUESTIONS");
  for (const auto& row : rows) EXPECT_EQ(row.find("SCORE:"), std::string::npos) << row;
}
