// Which-is-true and which-is-false questions: the question lines, the generated
// "PERMUTE" statements and the pick among alternatives.
#include "quiz_choice_support.hpp"

using namespace quiz_test;

namespace {

std::vector<float> join(std::vector<float> a, const std::vector<float>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<float> no_exchange_4(10, 0.0f);

}  // namespace

TEST(choice_prompt, question_line_table) {
  struct prompt_case {
    std::string text;          // as stored
    std::vector<float> draws;  // the prompt's own draws
    std::string line;          // the question line shown
  };
  const std::vector<prompt_case> cases = {
      // "Wit": a first draw of five, then the draw of nine that counts, then an ending.
      {"wit", {0.0f, 0.0f, 0.0f}, "Which of the following is true?"},
      {"Wit", {0.9f, 0.12f, 0.5f}, "Which of these is accurate?"},
      {"Wit", {0.0f, 0.23f, 0.25f}, "Which of these listed is correct?"},
      {"Wit", {0.0f, 0.34f, 0.75f}, "Which one of these is not false?"},
      {"Wit", {0.0f, 0.45f, 0.0f}, "What one of these is true?"},
      {"Wit", {0.0f, 0.56f}, "Select the true statement:"},
      {"Wit", {0.0f, 0.67f}, "Only one of these is true:"},
      {"Wit", {0.0f, 0.78f}, "Find the best statement here:"},
      {"Wit", {0.0f, 0.9f}, "Choose the true statement:"},
      // "Wotf": one draw, a blank between phrase and predicate.
      {"wotfis an essential amino acid",
       {0.0f},
       "Which of the following is an essential amino acid?"},
      {"Wotfis an essential amino acid", {0.3f}, "Which of these is an essential amino acid?"},
      {"wotfcontain sulphur.", {0.5f}, "Which of these listed contain sulphur."},
      {"wotfcan be phosphorylated", {0.7f}, "Which one of these can be phosphorylated?"},
      {"wotfis aromatic!", {0.9f}, "What one of these is aromatic!"},
      // "Stfs": a draw of nine, then the opener draws for prompts 1 to 7; the text is not shown.
      {"stfs", {0.0f, 0.0f, 0.5f}, "Select the false statement:"},
      {"Stfs", {0.12f, 0.5f}, "Quick!  Save the princess!  Find the false statement below:"},
      {"Stfs",
       {0.23f, 0.0f, 0.05f},
       "Here's your chance to save the world.  Find the bad statement:"},
      {"Stfs", {0.34f, 0.9f, 0.5f}, "It would be incorrect to say:"},
      {"stfs about proteins", {0.45f, 0.9f, 0.5f}, "Which of these is false?"},
      {"Stfs",
       {0.56f, 0.6f},
       "Quick!  Save the princess!  Which of these statements is the false one?"},
      {"Stfs", {0.67f, 0.1f, 0.5f}, "Which of the following is a false statement?"},
      {"Stfs", {0.78f}, "One of these is not a correct statement.  Which one?"},
      {"Stfs", {0.9f}, "Which one of these is not true?"},
      {"stfs.", {0.45f, 0.9f, 0.5f}, "Which of these is false"},
      // Ordinary questions: "?" unless the text ends in ".", ":" or "!".
      {"which amino acid is achiral", {}, "Which amino acid is achiral?"},
      {"What is the pI of glycine?", {}, "What is the pI of glycine??"},
      {"Name the achiral amino acid.", {}, "Name the achiral amino acid."},
      {"Name the achiral amino acid:", {}, "Name the achiral amino acid:"},
      {"Name the achiral amino acid!", {}, "Name the achiral amino acid!"},
      {"Wits", {}, "Wits?"},
      {"Stf questions are explained", {}, "Stf questions are explained?"},
  };
  for (const auto& c : cases) {
    choice_run q;
    q.record("mc 4ON", c.text, {"Glycine", "Alanine", "Serine", "Proline", "", ""}, "1");
    q.question_draws(join(c.draws, no_exchange_4));
    EXPECT_EQ(q.run(), stopped::waiting_for_key) << c.text;
    EXPECT_EQ(q.con.row_text(18), ">Question  1") << c.text;
    EXPECT_EQ(q.con.row_text(19), c.line) << c.text;
    EXPECT_EQ(q.con.row_text(20), " 1 ) Glycine") << c.text;
    EXPECT_EQ(q.rng.left(), 0u) << c.text;
  }
}

TEST(choice_prompt, wit_question_whole_screen) {
  choice_run q;
  q.record("mc 4ON", "wit",
           {"Glycine is chiral", "Alanine has a methyl side chain", "Serine is aromatic",
            "Proline is charged", "", ""},
           "2");
  q.question_draws(join({0.0f, 0.12f, 0.5f}, no_exchange_4));
  q.con.type("2");
  EXPECT_EQ(q.run(), stopped::question_ended);
  // clang-format off
  const std::vector<std::string> bottom = {
      ">Question  1",
      "Which of these is accurate?",
      " 1 ) Glycine is chiral",
      " 2 ) Alanine has a methyl side chain",
      " 3 ) Serine is aromatic",
      " 4 ) Proline is charged",
      ">That is correct! Alanine has a methyl side chain.",
      stars,
      "",
  };
  // clang-format on
  expect_rows(q, screen_ending_at(24, bottom));
  EXPECT_EQ(q.slot().slot_text, "Which of these is accurate");
}

TEST(choice_prompt, wotf_with_a_long_predicate_prints_the_phrase_first) {
  std::string predicate = "is the amino acid";
  for (int i = 1; i <= 22; ++i)
    predicate += (i < 10 ? " residue0" : " residue") + std::to_string(i);
  ASSERT_EQ(predicate.size(), 237u);  // with "Which of these" 251 bytes: above 250
  choice_run q;
  q.record("mc 4ON", "wotf" + predicate, {"Glycine", "Alanine", "Serine", "Proline", "", ""}, "1");
  q.question_draws(join({0.3f}, no_exchange_4));
  EXPECT_EQ(q.run(), stopped::waiting_for_key);
  // The first piece of the predicate does not fit after the phrase and starts a row of its own.
  // clang-format off
  const std::vector<std::string> bottom = {
      ">Question  1",
      "Which of these",
      "is the amino acid residue01 residue02 residue03 residue04 residue05 residue06",
      "residue07 residue08 residue09 residue10 residue11 residue12 residue13",
      "residue14 residue15 residue16 residue17 residue18 residue19 residue20",
      "residue21 residue22?",
      " 1 ) Glycine",
      " 2 ) Alanine",
      " 3 ) Serine",
      " 4 ) Proline",
      "",
  };
  // clang-format on
  expect_rows(q, screen_ending_at(24, bottom));
  EXPECT_EQ(q.slot().slot_text, predicate);
}

TEST(choice_prompt, stfs_question_has_no_that_is_correct) {
  choice_run q;
  q.record(
      "mc 4ON", "stfs",
      {"Glycine is achiral", "Serine is aromatic", "Alanine is chiral", "Lysine is basic", "", ""},
      "2");
  // Prompt 1, whose colon takes the place of the question mark; then the sentence draws.
  q.question_draws(join({0.0f, 0.0f, 0.5f}, no_exchange_4));
  q.draws({0.5f, 0.1f, 0.0f, 0.5f, 0.0f, 0.5f, 0.0f, 0.1f, 0.9f});
  q.con.type("2");
  EXPECT_EQ(q.run(), stopped::question_ended);
  // clang-format off
  const std::vector<std::string> bottom = {
      ">Question  1",
      "Select the false statement:",
      " 1 ) Glycine is achiral",
      " 2 ) Serine is aromatic",
      " 3 ) Alanine is chiral",
      " 4 ) Lysine is basic",
      "It is definitely wrong to say so, because .",
      stars,
      "",
  };
  // clang-format on
  expect_rows(q, screen_ending_at(24, bottom));
  EXPECT_EQ(q.slot().slot_text, "Stfs:");
  EXPECT_EQ(q.rng.left(), 0u);
}

namespace {

void permute_record(choice_run& q) {
  q.record("mc 4ON", "PERMUTE",
           {"0<Glycine has ? chiral centres>1,2,3,",
            "20<Proteins are built from ? standard amino acids>#",
            "2<Threonine has ? chiral centres>0,1,3,",
            "2<Cysteine and methionine are the ? sulphur amino acids>1,3,4,", "", ""},
           "7");  // the answer field is ignored
}

}  // namespace

TEST(choice_permute, kind_one_which_is_true) {
  choice_run q;
  permute_record(q);
  // d = 2, kind 1; the false statements draw their alternatives; then the Which-phrase.
  q.question_draws({0.3f, 0.2f, 0.5f, 0.0f, 0.9f, 0.3f});
  q.con.type("2");
  EXPECT_EQ(q.run(), stopped::question_ended);
  // clang-format off
  const std::vector<std::string> bottom = {
      ">Question  1",
      "Which of these is true?",
      " 1 ) Glycine has 2 chiral centres",
      " 2 ) Proteins are built from 20 standard amino acids",
      " 3 ) Threonine has 0 chiral centres",
      " 4 ) Cysteine and methionine are the 4 sulphur amino acids",
      ">That is correct! Proteins are built from 20 standard amino acids.",
      stars,
      "",
  };
  // clang-format on
  expect_rows(q, screen_ending_at(24, bottom));
  EXPECT_EQ(q.slot().slot_answer, "2");
  EXPECT_EQ(q.slot().slot_text, "Which of these is true");
  EXPECT_EQ(q.slot().slot_choice[6], "");
  EXPECT_EQ(q.s.true_filler, "2");
  EXPECT_EQ(q.rng.left(), 0u);  // the generated order is kept: no reordering draws
  EXPECT_FLOAT_EQ(q.s.score_total, 10.0f);
}

TEST(choice_permute, kind_two_which_is_false_with_a_number_list) {
  choice_run q;
  permute_record(q);
  q.question_draws({
      0.3f, 0.5f,         // d = 2, kind 2
      0.47f, 0.05f,       // "#": factor 10 is drawn again, then 2: 20 becomes 4
      0.0f, 0.2f,         // explanation lead 1, connector 2
      0.45f, 0.9f, 0.5f,  // false-statement prompt 5, no opener
  });
  // The sentence: "It would be most certainly false to think that, since " and field 6.
  q.draws({0.5f, 0.9f, 0.3f, 0.1f, 0.1f, 0.5f, 0.5f, 0.9f, 0.1f});
  q.con.type("2");
  EXPECT_EQ(q.run(), stopped::question_ended);
  // clang-format off
  const std::vector<std::string> bottom = {
      ">Question  1",
      "Which of these is false?",
      " 1 ) Glycine has 0 chiral centres",
      " 2 ) Proteins are built from 4 standard amino acids",
      " 3 ) Threonine has 2 chiral centres",
      " 4 ) Cysteine and methionine are the 2 sulphur amino acids",
      "It would be most certainly false to think that, since that is the",
      "         false selection.  The truth is that Proteins are built from 20",
      "         standard amino acids.",
      stars,
      "",
  };
  // clang-format on
  expect_rows(q, screen_ending_at(24, bottom));
  EXPECT_EQ(q.slot().slot_text, "Stfs");
  EXPECT_EQ(q.slot().slot_choice[6], "");  // folded into the sentence
  EXPECT_EQ(q.rng.left(), 0u);
  EXPECT_FLOAT_EQ(q.s.score_total, 10.0f);
}

TEST(choice_permute, kind_two_answered_by_typing_folds_the_explanation_into_the_sentence) {
  choice_run q;
  q.record("mc 3", "PERMUTE",
           {"L<Proteins are made of ?-amino acids>D,", "4<DNA has ? bases>3,5,",
            "1<Glycine has ? hydrogen side chain>2,", "", "", ""},
           "");
  q.question_draws({
      0.9f, 0.5f,  // d = 3, kind 2
      0.5f,        // statement 3 false: its one alternative "2"
      0.5f, 0.0f,  // lead 2, connector 1
      0.9f,        // prompt 9
  });
  // The statement is short and there are three choices: field 6, the stored explanation, is
  // appended with its first letter made small (the lead "NOT TRUE!  " becomes "nOT TRUE!  ").
  q.draws({0.1f, 0.8f, 0.7f, 0.9f, 0.9f});
  q.con.line("glycine has 2 hydrogen side chain");
  EXPECT_EQ(q.run(), stopped::question_ended);
  // clang-format off
  const std::vector<std::string> bottom = {
      ">Question  1",
      "Which one of these is not true?",
      " >-< glycine has 2 hydrogen side chain",
      "You would have to be moronic to believe that, because nOT TRUE!  In",
      "         actuality, Glycine has 1 hydrogen side chain.",
      stars,
      "",
  };
  // clang-format on
  expect_rows(q, screen_ending_at(24, bottom));
  EXPECT_EQ(q.rng.left(), 0u);
  EXPECT_EQ(q.slot().slot_choice[1], "Proteins are made of L-amino acids");
  EXPECT_EQ(q.slot().slot_choice[2], "DNA has 4 bases");
  EXPECT_EQ(q.slot().slot_choice[3], "Glycine has 2 hydrogen side chain");
  EXPECT_FLOAT_EQ(q.s.score_total, 40.0f / 3);
}

TEST(choice_permute, typed_answer_right_scores_the_generated_answer) {
  choice_run q;
  permute_record(q);
  q.slot().slot_type = "mc 4";
  q.question_draws({0.3f, 0.2f, 0.5f, 0.0f, 0.9f, 0.3f});
  q.con.line("proteins are built from 20 standard amino acids");
  EXPECT_EQ(q.run(), stopped::question_ended);
  EXPECT_EQ(q.con.row_text(22),
            ">That is correct! Proteins are built from 20 standard amino acids.");
  EXPECT_FLOAT_EQ(q.s.score_total, 12.5f);
}

// Generated statements keep their order for their own question only: however it ended, the
// next question's choices are reordered.
TEST(choice_permute, the_question_after_a_generated_one_is_reordered) {
  struct ending_case {
    const char* name;
    std::string type;
    std::array<std::string, 6> templates;
    std::vector<float> draws;
    std::string typed;  // empty: no typed attempt
    std::string keys;
  };
  const std::array<std::string, 6> four_templates = {
      "0<Glycine has ? chiral centres>1,2,3,",
      "20<Proteins are built from ? standard amino acids>#",
      "2<Threonine has ? chiral centres>0,1,3,",
      "2<Cysteine and methionine are the ? sulphur amino acids>1,3,4,",
      "",
      ""};
  const std::vector<float> kind_one = {0.3f, 0.2f, 0.5f, 0.0f, 0.9f, 0.3f};
  const std::vector<ending_case> cases = {
      {"right key", "mc 4ON", four_templates, kind_one, "", "2"},
      {"wrong key, then right", "mc 4ON", four_templates, kind_one, "", "12"},
      {"typed right", "mc 4", four_templates, kind_one,
       "proteins are built from 20 standard amino acids", ""},
      // The empty true filler of statement 1 leaves the generated answer naming no choice.
      {"damaged", "mc 2ON", {"<?>a,", "<?>a,", "", "", "", ""}, {0.0f, 0.0f, 0.0f}, "", ""},
  };
  for (const auto& c : cases) {
    choice_run q;
    q.record(c.type, "PERMUTE", c.templates, "");
    q.question_draws(c.draws);
    if (!c.typed.empty()) q.con.line(c.typed);
    q.con.type(c.keys);
    EXPECT_EQ(q.run(), stopped::question_ended) << c.name;

    q.record("mc 4ON", "Which amino acid has no chiral carbon",
             {"Glycine", "Alanine", "Serine", "Proline", "", ""}, "1");
    q.question_draws(join({0.0f, 0.25f}, std::vector<float>(8, 0.0f)));  // exchanges 1 and 2
    EXPECT_EQ(q.run(), stopped::waiting_for_key) << c.name;
    EXPECT_EQ(q.con.row_text(20), " 1 ) Alanine") << c.name;
    EXPECT_EQ(q.con.row_text(21), " 2 ) Glycine") << c.name;
    EXPECT_EQ(q.slot().slot_answer, "2") << c.name;
    EXPECT_EQ(q.rng.left(), 0u) << c.name;
  }
}

TEST(choice_permute, colour_key_restart_keeps_the_statements_and_reorders_them) {
  choice_run q;
  permute_record(q);
  q.question_draws({0.3f, 0.5f, 0.47f, 0.05f, 0.0f, 0.2f, 0.45f, 0.9f, 0.5f});
  // Restarted: new remarks, a new false-statement prompt (4), and a reordering that exchanges
  // statements 1 and 2.
  q.draws(plain_remarks);
  q.draws({0.34f, 0.9f, 0.5f});
  q.draws({0.0f, 0.25f, 0, 0, 0, 0, 0, 0, 0, 0});
  q.con.type(">");
  EXPECT_EQ(q.run(), stopped::waiting_for_key);
  // clang-format off
  const std::vector<std::string> bottom = {
      ">Question  1",
      "It would be incorrect to say:",
      " 1 ) Proteins are built from 4 standard amino acids",
      " 2 ) Glycine has 0 chiral centres",
      " 3 ) Threonine has 2 chiral centres",
      " 4 ) Cysteine and methionine are the 2 sulphur amino acids",
      "",
  };
  // clang-format on
  expect_rows(q, screen_ending_at(24, bottom));
  EXPECT_EQ(q.slot().slot_answer, "1");
  EXPECT_EQ(q.slot().slot_text, "Stfs:");
  EXPECT_EQ(q.rng.left(), 0u);
}

TEST(pick_alternative, table) {
  struct pick_case {
    std::string list, true_value;
    std::vector<float> draws;
    std::string result;
  };
  const std::vector<pick_case> cases = {
      {"alpha,beta,gamma,", "", {0.0f}, "alpha"},
      {"alpha,beta,gamma,", "", {0.5f}, "beta"},
      {"alpha,beta,gamma,", "", {0.99f}, "gamma"},
      {"alpha,beta", "", {0.99f}, "alpha"},  // text after the last comma is never picked
      {"alpha", "", {}, "alpha"},            // no comma: the list whole, no draw
      {"", "", {}, ""},
      {"#", "20", {0.0f}, "2"},
      {"#", "20", {0.3f}, "14"},
      {"#", "20", {0.6f}, "26"},
      {"#", "20", {0.95f}, "40"},
      {"#", "20", {0.36f, 0.5f, 0.0f}, "2"},  // factors 8 and 11 are drawn again
      {"#", "20", {0.56f, 0.0f}, "2"},        // and 12
      {"#", "1", {0.3f}, "0"},
      {"#", "1", {0.6f}, ".8"},  // 1 becomes 0.8
      {"#", "1", {0.9f}, ".8"},
      {"#", "1", {0.95f}, "2"},
      {"#", "-5", {0.05f}, "1"},  // no minus sign
      {"#", "-5", {0.6f}, "7"},
      {"#", "2.5", {0.95f}, "5"},
      {"#,", "20", {0.0f, 0.05f}, "4"},
      {"3,#,", "20", {0.5f, 0.0f}, "2"},
  };
  for (const auto& c : cases) {
    choice_run q;
    q.draws(c.draws);
    EXPECT_EQ(quiz::pick_alternative(q.s, c.list, c.true_value), c.result)
        << c.list << " / " << c.true_value;
    EXPECT_EQ(q.rng.left(), 0u) << c.list << " / " << c.true_value;
  }
}

// The pick for a "!" choice: only alternatives that would be listed are drawn from.
TEST(pick_shown_alternative, table) {
  struct pick_case {
    std::string list, true_value;
    std::vector<float> draws;
    std::string result;
  };
  const std::vector<pick_case> cases = {
      {"ATP,,adenosine triphosphate,", "", {0.0f}, "ATP"},
      {"ATP,,adenosine triphosphate,", "", {0.5f}, "adenosine triphosphate"},
      {",ATP,", "", {0.9f}, "ATP"},
      {"ATP, ,  ,", "", {0.9f}, "ATP"},
      {"ATP,NADH", "", {0.99f}, "ATP"},  // one comma: still a draw, always the first
      {"ATP", "", {}, "ATP"},            // no comma: the text whole, no draw
      {",#,", "20", {0.0f, 0.0f}, "2"},
  };
  for (const auto& c : cases) {
    choice_run q;
    q.draws(c.draws);
    EXPECT_EQ(quiz::pick_shown_alternative(q.s, c.list, c.true_value), c.result) << c.list;
    EXPECT_EQ(q.rng.left(), 0u) << c.list;
  }
}
