// True/false questions and the guard against records that cannot be answered.
#include "quiz_choice_support.hpp"

using namespace quiz_test;

namespace {

// The statement has 58 characters, 74 with the 16 of "True or False?  ", so it fills one 80-column
// row either way. The 50 characters of the prompt never fit behind it, which keeps the prompt on a
// row of its own in the expected screens.
const std::string lysine = "At pH 7 the side chain of lysine carries a positive charge";
const std::string tf_prompt = "          >-< Press <T> for True or <F> for False.";
// The record holds this sentence without the three leading blanks and the closing period; the
// question adds both when it shows an explanation line.
const std::string epsilon = "   The epsilon-amino group has a pKa near 10.5.";

// Fills slot 1, so it has to come before run(). Answer "1" makes the statement true and "2" makes
// it false. The two-byte "ab" must stay off the screen, which the full-screen comparisons check by
// not listing it.
void lysine_question(choice_run& q, const std::string& type, const std::string& answer) {
  // Fields 1 and 2 are overwritten; 3 to 6 are explanation lines when 3 bytes or longer.
  q.record(type, lysine,
           {"ignored", "ignored", "The epsilon-amino group has a pKa near 10.5", "ab", "", ""},
           answer);
}

}  // namespace

TEST(choice_true_false, right_with_the_prefix) {
  choice_run q;
  lysine_question(q, "T/F", "1");
  // The ten remark draws are taken first, then this one. At 0.5 it lies below the limit of 0.6, so
  // the statement gets its prefix.
  q.question_draws({0.5f});
  // The first four keys are passed over without an effect on the score, and the lower-case t
  // counts as T.
  q.con.type("xM1Rt");  // only T and F end this wait
  EXPECT_EQ(q.run(), stopped::question_ended);
  // The prompt does not fit after the statement and takes the next row. No ">That is
  // correct! " for the exact type "T/F".
  // clang-format off
  const std::vector<std::string> bottom = {
      ">Question  1",
      "True or False?  " + lysine,
      tf_prompt,
      "TRUE." + epsilon,
      stars,
      "",
  };
  // clang-format on
  expect_rows(q, screen_ending_at(24, bottom));
  // The record had "ignored" in both fields. The question writes its two fixed choices there, so
  // the slot no longer matches what was loaded.
  EXPECT_EQ(q.slot().slot_choice[1], "TRUE");
  EXPECT_EQ(q.slot().slot_choice[2], "FALSE");
  EXPECT_FLOAT_EQ(q.s.score_total, 10.0f);
  EXPECT_FLOAT_EQ(q.s.score_maximum, 10.0f);
  // The six expected rows end at row 24, so they start at row 19 and the verdict "TRUE." is on row
  // 22. It is red on white, unlike the question text.
  EXPECT_EQ(q.con.screen().at(22, 1).foreground, 4);
  EXPECT_EQ(q.con.screen().at(22, 1).background, 7);
}

// A single wrong key ends the question: there is no second try, and the verdict names the true
// state of the statement before the explanation follows.
TEST(choice_true_false, wrong_without_the_prefix) {
  choice_run q;
  lysine_question(q, "T/F", "1");
  q.question_draws({0.6f});  // 0.6 is not below 0.6
  q.con.type("F");
  EXPECT_EQ(q.run(), stopped::question_ended);
  // clang-format off
  const std::vector<std::string> bottom = {
      ">Question  1",
      lysine,
      tf_prompt,
      "",
      std::string(40, ' ') + "NO - THE STATEMENT IS TRUE.",
      epsilon,
      stars,
      "",
  };
  // clang-format on
  expect_rows(q, screen_ending_at(24, bottom));
  // A wrong answer earns nothing but still raises the possible score by 10, and the question
  // counts as done. This is what separates it from a damaged record, which leaves the maximum at
  // 0.
  EXPECT_FLOAT_EQ(q.s.score_total, 0.0f);
  EXPECT_FLOAT_EQ(q.s.score_maximum, 10.0f);
  EXPECT_EQ(q.s.questions_done, 1);
  // The 40 blanks keep the question's colours; the verdict line is red on white.
  EXPECT_EQ(q.con.screen().at(21, 1).foreground, 3);
  // Column 41 is the first one after the 40 blanks, where the verdict and its own colours begin.
  EXPECT_EQ(q.con.screen().at(21, 41).foreground, 4);
  EXPECT_EQ(q.con.screen().at(21, 41).background, 7);
}

// With the exact type "T/F", a right F gets an extra line, "That's a false statement.", ahead of
// the verdict. A right T has no such line, so this screen is one row longer.
TEST(choice_true_false, right_for_a_false_statement) {
  choice_run q;
  lysine_question(q, "T/F", "2");
  q.question_draws({0.9f});
  q.con.type("f");
  EXPECT_EQ(q.run(), stopped::question_ended);
  // clang-format off
  const std::vector<std::string> bottom = {
      ">Question  1",
      lysine,
      tf_prompt,
      "That's a false statement.",
      "FALSE." + epsilon,
      stars,
      "",
  };
  // clang-format on
  expect_rows(q, screen_ending_at(24, bottom));
  EXPECT_FLOAT_EQ(q.s.score_total, 10.0f);
}

TEST(choice_true_false, wrong_for_a_false_statement) {
  choice_run q;
  lysine_question(q, "T/F", "2");
  q.question_draws({0.9f});
  q.con.type("t");
  EXPECT_EQ(q.run(), stopped::question_ended);
  // Eight rows end at row 24 here, as for a true statement answered with F, which puts the verdict
  // on row 21.
  EXPECT_EQ(q.con.row_text(21), std::string(40, ' ') + "NO - THE STATEMENT IS FALSE.");
}

// The same record and key as for the right answer to a false statement, with only the type
// lengthened. The extra line gives way to ">That is correct! ", which shares a row with the
// verdict.
TEST(choice_true_false, longer_type_says_that_is_correct_and_no_false_statement_line) {
  choice_run q;
  lysine_question(q, "T/F 2", "2");
  q.question_draws({0.9f});
  q.con.type("F");
  EXPECT_EQ(q.run(), stopped::question_ended);
  // clang-format off
  const std::vector<std::string> bottom = {
      ">Question  1",
      lysine,
      tf_prompt,
      ">That is correct! FALSE." + epsilon,
      stars,
      "",
  };
  // clang-format on
  expect_rows(q, screen_ending_at(24, bottom));
}

TEST(choice_true_false, prefix_only_below_200_bytes) {
  for (const std::size_t length : {199u, 200u}) {
    std::string statement = "Lysine";
    while (statement.size() < length) statement += " is basic";
    // The loop adds 9 bytes at a time to the first 6, so it steps from 195 to 204 for both
    // lengths. Cutting back gives exactly 199 or 200, the two sides of the limit.
    statement.resize(length, 'x');
    choice_run q;
    q.record("T/F", statement, {"", "", "", "", "", ""}, "1");
    // A draw of 0 would choose the prefix for a short statement, so its absence at 200 bytes can
    // come from the length alone. No key is scripted, and the run therefore stops at the answer
    // prompt.
    q.question_draws({0.0f});
    EXPECT_EQ(q.run(), stopped::waiting_for_key);
    bool prefixed = false;
    // The prefix and statement together are longer than a row and wrap, so the search looks for a
    // row that begins with the prefix instead of comparing a whole row.
    for (const auto& row : q.rows()) prefixed = prefixed || row.starts_with("True or False?  ");
    EXPECT_EQ(prefixed, length == 199) << length;
    EXPECT_EQ(q.rng.left(), 0u) << length;  // the draw is made in both cases
  }
}

TEST(choice_true_false, tones_with_sound_on_and_off) {
  struct tone_case {
    int sound;
    std::string key;
    std::vector<console::tone> tones;
  };
  // With sound on, both answers share the first two tones; three more follow a right answer and
  // one follows a wrong one. With sound off the list must be empty, whichever key is pressed.
  const std::vector<tone_case> cases = {
      {1, "T", {{140, 2}, {100, 3}, {803, 1}, {1003, 2}, {1203, 3}}},
      {1, "F", {{140, 2}, {100, 3}, {66, 10}}},
      {0, "T", {}},
      {0, "F", {}},
  };
  for (const auto& c : cases) {
    choice_run q;
    q.s.sound_on = c.sound == 1;
    lysine_question(q, "T/F", "1");
    q.question_draws({0.9f});
    q.con.type(c.key);
    EXPECT_EQ(q.run(), stopped::question_ended);
    EXPECT_EQ(q.con.tones(), c.tones) << c.sound << " " << c.key;
  }
}

TEST(choice_true_false, colour_key_restarts_with_a_new_prefix_draw) {
  choice_run q;
  lysine_question(q, "T/F", "1");
  q.question_draws({0.9f});
  // The colour key starts the question over, and that takes the ten remark draws again as well as
  // a new prefix draw. The first pass has 0.9 and no prefix, the second 0.1 and a prefix.
  q.question_draws({0.1f});
  q.con.type("<T");
  EXPECT_EQ(q.run(), stopped::question_ended);
  EXPECT_EQ(q.s.background_colour, 7);  // 6 becomes 7 again
  // The prefix on row 20 shows that the second draw decided the wording. The total of 10 below
  // shows that the restart did not score the question twice.
  EXPECT_EQ(q.con.row_text(20), "True or False?  " + lysine);
  EXPECT_FLOAT_EQ(q.s.score_total, 10.0f);
}

// A record that cannot be answered is not asked: one line names it, the question is not
// counted, and the quiz goes on.
TEST(choice_damaged_record, table) {
  struct damaged_case {
    std::string type, text;
    std::array<std::string, 6> choices;
    std::string answer;
    std::string message;
  };
  const std::array<std::string, 6> four = {"Glycine", "Alanine", "Serine", "Proline", "", ""};
  const std::string count = ">Damaged record TALVOQ1.1 slot 1: its choice count is not 2 to 6";
  const std::string answer = ">Damaged record TALVOQ1.1 slot 1: its answer names no offered choice";
  const std::string tf = ">Damaged record TALVOQ1.1 slot 1: its answer is not 1 or 2";
  const std::string templ =
      ">Damaged record TALVOQ1.1 slot 1: a statement template lacks <, > or ?";
  // The rows that expect this message name choice 1 as the answer, so a fault in a choice that is
  // not the answer is enough to refuse the record.
  const std::string bang =
      ">Damaged record TALVOQ1.1 slot 1: its choice 2 has no alternative to show";
  // The groups follow the messages. The count must be a digit from 2 to 6 after "mc" and one
  // blank, and a trailing ON does not excuse a bad one. Answers are matched as text: " 2", "02"
  // and "2." are refused although choice 2 exists, and so is an answer whose choice is blank. In
  // the PERMUTE rows the first template is sound and the second is at fault: a mark is missing,
  // the ? lies outside < and >, the two brackets are in reverse order, or the template is empty.
  const std::vector<damaged_case> cases = {
      {"mc", "Which is achiral", four, "1", count},
      {"mc 1", "Which is achiral", four, "1", count},
      {"mc 0", "Which is achiral", four, "1", count},
      {"mc 7", "Which is achiral", four, "1", count},
      {"mc x4", "Which is achiral", four, "1", count},
      {"mc4", "Which is achiral", four, "1", count},
      {"mc 1ON", "Which is achiral", four, "1", count},
      {"mc 4", "Which is achiral", four, "5", answer},
      {"mc 4", "Which is achiral", four, "0", answer},
      {"mc 4", "Which is achiral", four, "", answer},
      {"mc 4", "Which is achiral", four, " 2", answer},
      {"mc 4", "Which is achiral", four, "02", answer},
      {"mc 4", "Which is achiral", four, "2.", answer},
      {"mc 4", "Which is achiral", {"Glycine", "", "Serine", "Proline", "", ""}, "2", answer},
      {"mc 4", "Which is achiral", {"Glycine", " ", "Serine", "Proline", "", ""}, "2", answer},
      {"mc 4", "Which is achiral", {"Glycine", "  ", "Serine", "Proline", "", ""}, "2", answer},
      {"mc 4", "Which is achiral", {"Glycine", "!", "Serine", "Proline", "", ""}, "1", bang},
      {"mc 4ON", "Which is achiral", {"Glycine", "!,,", "Serine", "Proline", "", ""}, "1", bang},
      {"mc 4", "Which is achiral", {"Glycine", "! ,  ,", "Serine", "Proline", "", ""}, "1", bang},
      {"mc 4", "wit", four, "6", answer},
      {"mc 4ON", "stfs", four, "9", answer},
      {"T/F", "Lysine is basic", four, "0", tf},
      {"T/F", "Lysine is basic", four, "3", tf},
      {"T/F", "Lysine is basic", four, "", tf},
      {"T/F", "Lysine is basic", four, " 1", tf},
      {"T/F", "Lysine is basic", four, "T", tf},
      {"mc 2",
       "PERMUTE",
       {"1<DNA has ? strands>3,", "2<DNA has ? strands", "", "", "", ""},
       "",
       templ},
      {"mc 2",
       "PERMUTE",
       {"1<DNA has ? strands>3,", "2 DNA has ? strands>3,", "", "", "", ""},
       "",
       templ},
      {"mc 2",
       "PERMUTE",
       {"1<DNA has ? strands>3,", "2<DNA has two strands>3,", "", "", "", ""},
       "",
       templ},
      {"mc 2",
       "PERMUTE",
       {"1<DNA has ? strands>3,", "?2<DNA has strands>3,?", "", "", "", ""},
       "",
       templ},
      {"mc 2",
       "PERMUTE",
       {"1<DNA has ? strands>3,", "2>DNA has ? strands<3,", "", "", "", ""},
       "",
       templ},
      {"mc 2", "PERMUTE", {"1<DNA has ? strands>3,", "", "", "", "", ""}, "", templ},
  };
  for (const auto& c : cases) {
    choice_run q;
    q.record(c.type, c.text, c.choices, c.answer);
    q.question_draws({});
    // A copy of the slot from before the run, since asking a question can write generated text or
    // TRUE and FALSE into its choices.
    const auto before = q.slot();
    // No key is scripted, so a record that was asked by mistake would stop at waiting_for_key
    // instead of reaching the end.
    EXPECT_EQ(q.run(), stopped::question_ended) << c.type << " / " << c.answer;
    // clang-format off
    const std::vector<std::string> bottom = {
        ">Question  1",
        c.message,
        "",
        stars,
        "",
    };
    // clang-format on
    expect_rows(q, screen_ending_at(24, bottom));
    EXPECT_TRUE(q.uncounted()) << c.type << " / " << c.answer;
    EXPECT_FALSE(q.counted()) << c.type << " / " << c.answer;
    EXPECT_EQ(q.s.questions_done, 0);
    EXPECT_FLOAT_EQ(q.s.score_maximum, 0.0f);
    EXPECT_EQ(q.rng.left(), 0u);  // only the remarks were drawn
    EXPECT_EQ(q.con.key_waits(), 0);
    EXPECT_EQ(q.slot().slot_choice, before.slot_choice);  // nothing generated or overwritten
    EXPECT_EQ(q.s.separator_colour, 4);                   // the separator line moved on
  }
}

TEST(choice_damaged_record, generated_answer_that_is_empty) {
  choice_run q;
  // Both templates are well formed, so they pass the check for <, > and ?. The fault appears only
  // once the statements have been generated, which means the answer has to be checked again after
  // that step.
  q.record("mc 2ON", "PERMUTE", {"<?>a,", "<?>a,", "", "", "", ""}, "");
  q.question_draws({0.0f, 0.0f, 0.0f});  // d = 1, kind 1: statement 1 is the empty true filler
  EXPECT_EQ(q.run(), stopped::question_ended);
  EXPECT_EQ(q.con.row_text(21),
            ">Damaged record TALVOQ1.1 slot 1: its answer names no offered choice");
  EXPECT_EQ(q.s.questions_done, 0);
  // The three draws are used up, which shows that the statements were generated before the record
  // was refused.
  EXPECT_EQ(q.rng.left(), 0u);
}

TEST(choice_damaged_record, names_the_label_and_the_slot) {
  choice_run q;
  // The question is taken from slot 7, so the message must follow the current slot and not a fixed
  // 1.
  q.s.question_slot = 7;
  auto& slot = q.s.slot_at(7);
  slot.slot_type = "mc 4";
  slot.slot_text = "R:TALVOQ12.3: Which amino acid is achiral";
  slot.slot_choice = {"Glycine", "Alanine", "Serine", "Proline", "", ""};
  slot.slot_answer = "9";
  // Moves the label in front of the text into question_file_name. It has to run before the
  // question, because the message takes the file name from there: R:TALVOQ12.3, not one built from
  // the bank name.
  quiz::strip_question_label(q.s);
  q.question_draws({});
  EXPECT_EQ(q.run(), stopped::question_ended);
  EXPECT_EQ(q.con.row_text(21),
            ">Damaged record R:TALVOQ12.3 slot 7: its answer names no offered choice");
  EXPECT_EQ(q.s.question_file_name, "R:TALVOQ12.3");
}

TEST(choice_damaged_record, sound_keyword_records_are_asked) {
  struct sound_case {
    std::string type, text;
    std::array<std::string, 6> choices;
    std::string answer;
  };
  // Records close to the refused ones that must still pass: answer 6 of 6 choices, a keyword
  // joined directly to its text, PERMUTE with an empty answer because the answer is generated, and
  // a true/false record whose choices are empty because the question fills them in.
  const std::vector<sound_case> cases = {
      {"mc 6", "Which is achiral", {"a", "b", "c", "d", "e", "Glycine"}, "6"},
      {"mc 2", "wit", {"Glycine is achiral", "Alanine is achiral", "", "", "", ""}, "1"},
      {"mc 3", "wotfis achiral", {"Glycine", "Alanine", "Serine", "", "", ""}, "1"},
      {"mc 3",
       "stfs",
       {"Glycine is chiral", "Alanine is chiral", "Serine is chiral", "", "", ""},
       "1"},
      {"mc 2", "PERMUTE", {"2<DNA has ? strands>3,", "4<DNA has ? bases>#", "", "", "", ""}, ""},
      {"T/F", "Lysine is basic", {"", "", "", "", "", ""}, "2"},
  };
  for (const auto& c : cases) {
    choice_run q;
    q.record(c.type, c.text, c.choices, c.answer);
    q.question_draws({});
    // The record types need different numbers of draws after the ten remarks. The fallback
    // supplies 0 for these, so the table does not have to list them.
    q.rng.set_fallback(0.0f);
    // Reaching the wait for a key is the proof that the record was accepted; a refused one would
    // have ended without waiting.
    EXPECT_EQ(q.run(), stopped::waiting_for_key) << c.type << " / " << c.text;
    EXPECT_FALSE(q.uncounted()) << c.type << " / " << c.text;
  }
}
