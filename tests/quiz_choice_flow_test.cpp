// Choice questions inside a whole quiz run: menu, quiz loop, headers with the running score,
// the closing summary.
#include "quiz_support.hpp"

using namespace quiz_test;

namespace {

const std::vector<float> plain_remarks = {0, 0, 0, 0, 0, .5f, .5f, .5f, .5f, 0};

void write_amino_bank(const temp_bank& bank) {
  bank.write("TALVO.LST", index_bytes({{"Amino Acids", "1", "1"}}));
  bank.write("TALVOQ1.1",
             question_file({
                 "mc 4,Which amino acid has no chiral carbon,Glycine,Alanine,Serine,Proline,"
                 "Its side chain is a hydrogen atom,,1",
                 "T/F,At pH 7 the side chain of lysine carries a positive charge,,,"
                 "The epsilon-amino group has a pKa near 10.5,,,,1",
             }));
}

// A subject quiz of the two questions: the multiple-choice question answered by typing, the
// true/false question with T.
void script_amino_quiz(quiz_run& q) {
  const std::vector<float> start = {
      0.0f,              // menu colour
      0.0f,              // separator colour 2
      0.0f, 0.0f, 0.0f,  // question 1: the file, slot 1, the short file accepted
  };
  for (const float r : start) q.rng.add(r);
  for (const float r : plain_remarks) q.rng.add(r);
  for (const float r : {0.0f, 0.5f, 0.0f}) q.rng.add(r);  // question 2: the file, slot 2, accepted
  for (const float r : plain_remarks) q.rng.add(r);
  q.rng.add(0.9f);  // no "True or False?  " prefix
  q.con.type("a");
  q.con.line("glycine");
}

}  // namespace

TEST(choice_flow, mc_and_true_false_questions_in_a_subject_quiz) {
  temp_bank bank;
  write_amino_bank(bank);
  quiz_run q(bank.path());
  script_amino_quiz(q);
  EXPECT_THROW(q.run(), console::script_exhausted);  // waiting for T or F
  std::vector<std::string> expected(25, "");
  // clang-format off
  const std::vector<std::string> bottom = {
      "Press ESC when you want to stop",
      " The < and > keys will change background color",
      "",
      ">Question  1",
      "Which amino acid has no chiral carbon?",
      " >-< glycine",
      ">That is correct! Glycine.   Its side chain is a hydrogen atom.",
      std::string(80, '*'),
      "",
      // 12.5 of 10 points: a typed first attempt earns more than a question's full value.
      ">Question  2" + std::string(11, ' ') + "SCORE:  125 %",
      "At pH 7 the side chain of lysine carries a positive charge",
      "          >-< Press <T> for True or <F> for False.",
      "",
  };
  // clang-format on
  for (std::size_t i = 0; i < bottom.size(); ++i) expected[11 + i] = bottom[i];
  expect_screen(q, expected);
  EXPECT_EQ(q.state.question_number, 2);
  EXPECT_EQ(q.state.question_slot, 2);
  EXPECT_FLOAT_EQ(q.state.score_total, 12.5f);
  EXPECT_FLOAT_EQ(q.state.score_maximum, 10.0f);
  EXPECT_EQ(q.state.questions_done, 1);
  EXPECT_EQ(q.rng.left(), 0u);
}

TEST(choice_flow, subject_quiz_ends_with_the_run_score_and_the_summary) {
  temp_bank bank;
  write_amino_bank(bank);
  quiz_run q(bank.path());
  script_amino_quiz(q);
  q.con.type("t");
  q.con.key("\x1b");  // ESC on the menu: the summary
  q.con.key("x");     // the closing key
  q.run();
  EXPECT_EQ(q.status, 0);
  EXPECT_EQ(q.con.keys_left(), 0u);
  EXPECT_EQ(q.rng.left(), 0u);
  EXPECT_FLOAT_EQ(q.state.score_total, 22.5f);
  EXPECT_FLOAT_EQ(q.state.score_maximum, 20.0f);
  EXPECT_EQ(q.state.questions_done, 2);
  EXPECT_TRUE(q.con.tones().empty());
  // The summary, moved up one row by the closing empty line.
  EXPECT_EQ(q.con.row_text(22), ">YOU REVIEWED 2 QUESTIONS");
  EXPECT_EQ(q.con.row_text(23), "       SCORE:  112 %");
}

TEST(choice_flow, random_quiz_of_keyword_questions_and_a_damaged_record) {
  temp_bank bank;
  bank.write("TALVO.LST", index_bytes({{"Amino Acids", "1", "1"}}));
  bank.write("TALVOQ1.1", question_file({
                              "mc 2ON,wit,Glycine is achiral,Alanine is achiral,,,,,1",
                              "mc 2ON,stfs,Glycine is achiral,Alanine is achiral,,,,,2",
                              "mc 2ON,PERMUTE,\"2<DNA has ? strands>3,\",4<DNA has ? bases>#,,,,,0",
                              "mc 4,Which amino acid is achiral,Glycine,Alanine,,,,,7",
                              "T/F,Lysine is basic,,,,,,,1",
                          }));
  quiz_run q(bank.path());
  const std::vector<std::vector<float>> draws = {
      {0, 0},  // menu colour, separator colour
      // 1: slot 1 "wit": "Which of the following is true?", no exchange of the two choices.
      {0, 0, 0},
      plain_remarks,
      {0, 0, 0},
      {0, 0, 0, 0, 0, 0},
      // 2: slot 2 "stfs": prompt 5; no exchange; the sentence "It is definitely wrong to say so,
      // because ".
      {0, .3f, 0},
      plain_remarks,
      {.45f, .9f, .5f},
      {0, 0, 0, 0, 0, 0},
      {.5f, .1f, 0, .5f, 0, .5f, 0, .1f, .9f},
      // 3: slot 3 "PERMUTE": statement 1 the true one, statement 2 "DNA has 0 bases".
      {0, .5f, 0},
      plain_remarks,
      {0, 0, .05f},
      {0},
      // 4: slot 4, damaged: its answer 7 names no choice.
      {0, .7f, 0},
      plain_remarks,
      // 5: slot 5, true/false without the prefix.
      {0, .9f, 0},
      plain_remarks,
      {.9f},
  };
  for (const auto& list : draws)
    for (const float r : list) q.rng.add(r);
  q.rng.set_fallback(0.0f);  // question 6 is the "wit" question again, left with ESC
  q.con.type("R");
  q.con.type("121T");
  q.con.key("\x1b");  // abandons question 6 for the title screen
  q.con.key("\x1b");  // the summary
  q.con.key("x");
  q.run();
  EXPECT_EQ(q.status, 0);
  EXPECT_EQ(q.con.keys_left(), 0u);
  EXPECT_EQ(q.state.question_number, 6);
  EXPECT_EQ(q.state.questions_done, 4);
  EXPECT_FLOAT_EQ(q.state.score_total, 40.0f);
  EXPECT_FLOAT_EQ(q.state.score_maximum, 40.0f);
  EXPECT_EQ(q.con.row_text(22), ">YOU REVIEWED 4 QUESTIONS");
  EXPECT_EQ(q.con.row_text(23), "       SCORE:  100 %");
}

TEST(choice_flow, damaged_record_in_a_quiz_is_skipped_uncounted) {
  temp_bank bank;
  bank.write("TALVO.LST", index_bytes({{"Amino Acids", "1", "1"}}));
  bank.write("TALVOQ1.1", question_file({
                              "mc 4,Which amino acid is achiral,Glycine,Alanine,,,,,7",
                              "T/F,Lysine is basic,,,,,,,1",
                          }));
  quiz_run q(bank.path());
  for (const float r : {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}) q.rng.add(r);
  for (const float r : plain_remarks) q.rng.add(r);
  for (const float r : {0.0f, 0.5f, 0.0f}) q.rng.add(r);
  for (const float r : plain_remarks) q.rng.add(r);
  q.rng.add(0.9f);
  q.con.type("a");
  q.con.type("T");
  q.con.key("\x1b");
  q.con.key("x");
  q.run();
  EXPECT_EQ(q.status, 0);
  EXPECT_EQ(q.state.questions_done, 1);  // only the true/false question counted
  EXPECT_FLOAT_EQ(q.state.score_total, 10.0f);
  EXPECT_FLOAT_EQ(q.state.score_maximum, 10.0f);
  EXPECT_EQ(q.rng.left(), 0u);
}

// M after wrong keys leaves for the menu with the score at the start of the remark row: no
// part of the remark stays beside it.
TEST(choice_flow, menu_key_after_a_remark_leaves_no_remark_beside_the_score) {
  temp_bank bank;
  bank.write("TALVO.LST", index_bytes({{"Amino Acids", "1", "1"}}));
  bank.write("TALVOQ1.1",
             question_file({
                 "T/F,At pH 7 the side chain of lysine carries a positive charge,,,,,,,1",
                 "mc 4,Which amino acid has no chiral carbon,Glycine,Alanine,Serine,Proline,,,1",
             }));
  quiz_run q(bank.path());
  for (const float r : {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}) q.rng.add(r);  // question 1: slot 1
  for (const float r : plain_remarks) q.rng.add(r);
  q.rng.add(0.9f);                                        // no "True or False?  " prefix
  for (const float r : {0.0f, 0.5f, 0.0f}) q.rng.add(r);  // question 2: slot 2
  for (const float r : plain_remarks) q.rng.add(r);
  for (int i = 0; i < 10; ++i) q.rng.add(0.0f);  // no exchange of choices
  q.con.type("a");
  q.con.key("t");
  q.con.line("x");
  q.con.type("23m");
  EXPECT_THROW(q.run(), console::script_exhausted);  // at the menu
  // The remark of attempt 4 stood on the row where the score is printed.
  std::vector<std::string> expected = {
      " 1 ) Glycine",
      " 2 )  -",
      " 3 )  -",
      " 4 ) Proline",
      "       SCORE:  100 %",
      "",
      "",
      "",
      "",
      "",
      "",
  };
  for (const auto& row : title_block()) expected.push_back(row);
  expected.resize(25, "");
  expect_screen(q, expected);
}
