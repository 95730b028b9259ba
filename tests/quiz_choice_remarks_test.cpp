// Wrong-answer remarks and explanation sentences.
#include "quiz_choice_support.hpp"

using namespace quiz_test;

namespace {

// The default texts for draws that change nothing. A replacement word takes the place of what
// stands before " - ", so drawing Wrong gives "Wrong - Try again..." here.
const std::string plain2 = "You chose the wrong one - Try again...";
const std::string plain3 = "Still not correct - Keep trying...";
const std::string plain4 = "That's not the correct response either.";
const std::string plain5 = "This is your last chance.";

}  // namespace

// Each case scripts the ten draws that build_remarks takes and compares the whole table it
// returns. Since the meaning of a draw depends on its position, one draw more or less in
// build_remarks shifts all later ones, and every case then has to be rewritten.
TEST(choice_remarks, table_of_draws_and_remarks) {
  struct remark_case {
    // Printed with a failed check, because the loop runs all cases inside one test.
    const char* name;
    // x, i, j, p, v, then the draws of remarks 3, 4, 5, the "OOPS!" draw and k.
    std::vector<float> draws;
    std::array<std::string, 5> remarks;  // entries 2 to 6
  };
  const std::vector<remark_case> cases = {
      {"plain", {0, 0, 0, 0, 0, .5f, .5f, .5f, .5f, 0}, {plain2, plain3, plain4, plain5, ""}},
      {"no-text with a number in entry 2",
       {.75f, .34f, .7f, 0, 0, .5f, .5f, .5f, .5f, 0},
       {"NO NO NO!   1500 times NO! - Try again...", plain3, plain4, plain5, ""}},
      {"no-text without a number in entry 3",
       {.48f, .7f, .7f, 0, 0, .5f, .5f, .5f, .5f, 0},
       {plain2, "Still NO NO NO!   - Keep trying...", plain4, plain5, ""}},
      {"Wrong",
       {0, .34f, 0, 0, 0, .5f, .5f, .5f, .5f, 0},
       {"Wrong - Try again...", plain3, plain4, plain5, ""}},
      {"Incorrect",
       {0, .7f, .4f, 0, 0, .5f, .5f, .5f, .5f, 0},
       {plain2, "Still Incorrect - Keep trying...", plain4, plain5, ""}},
      {"entry 1 drawn: nothing replaced",
       {0, 0, .7f, 0, 0, .5f, .5f, .5f, .5f, 0},
       {plain2, plain3, plain4, plain5, ""}},
      {"I'm sorry",
       {0, 0, 0, .12f, .34f, .5f, .5f, .5f, .5f, 0},
       {"I'm sorry - You chose the wrong one - Try again...", plain3, plain4, plain5, ""}},
      {"Unfortunately",
       {0, 0, 0, .23f, .5f, .5f, .5f, .5f, .5f, 0},
       {plain2, "Still Unfortunately not correct - Keep trying...", plain4, plain5, ""}},
      {"I'm afraid before Wrong",
       {0, .7f, 0, .34f, .5f, .5f, .5f, .5f, .5f, 0},
       {plain2, "Still I'm afraid Wrong - Keep trying...", plain4, plain5, ""}},
      {"p of 4: no prefix",
       {0, 0, 0, .5f, .34f, .5f, .5f, .5f, .5f, 0},
       {plain2, plain3, plain4, plain5, ""}},
      {"v of 1: no prefix",
       {0, 0, 0, .12f, .2f, .5f, .5f, .5f, .5f, 0},
       {plain2, plain3, plain4, plain5, ""}},
      {"Perhaps",
       {0, 0, 0, 0, 0, .1f, .5f, .5f, .5f, 0},
       {plain2, "Perhaps you should think longer or more clearly before answering...", plain4,
        plain5, ""}},
      {"Perhaps at 0.2: no",
       {0, 0, 0, 0, 0, .2f, .2f, .6f, .5f, 0},
       {plain2, plain3, plain4, plain5, ""}},
      {"pretty bad",
       {0, 0, 0, 0, 0, .5f, .1f, .5f, .5f, 0},
       {plain2, plain3, "You're getting pretty bad at this", plain5, ""}},
      {"enlighten",
       {0, 0, 0, 0, 0, .5f, .5f, .7f, .5f, 0},
       {plain2, plain3, plain4, "Allow me to be the first to enlighten you on this matter.", ""}},
      {"OOPS",
       {0, 0, 0, 0, 0, .5f, .5f, .5f, .1f, 0},
       {"OOPS!  You chose the wrong one - Try again...", plain3, plain4, plain5, ""}},
      {"OOPS before I'm sorry",
       {0, 0, 0, .12f, .34f, .5f, .5f, .5f, .1f, 0},
       {"OOPS!  I'm sorry - You chose the wrong one - Try again...", plain3, plain4, plain5, ""}},
      {"I don't think so for 2",
       {0, 0, 0, 0, 0, .5f, .5f, .5f, .1f, .02f},
       {"I don't think so...", plain3, plain4, plain5, ""}},
      {"I don't think so for 3",
       {0, 0, 0, 0, 0, .5f, .5f, .5f, .5f, .03f},
       {plain2, "I don't think so...", plain4, plain5, ""}},
      {"I don't think so for 4",
       {0, 0, 0, 0, 0, .5f, .5f, .5f, .5f, .045f},
       {plain2, plain3, "I don't think so...", plain5, ""}},
      {"I don't think so for 5",
       {0, 0, 0, 0, 0, .5f, .5f, .5f, .5f, .06f},
       {plain2, plain3, plain4, "I don't think so...", ""}},
      {"k of 6: the last remark stays empty",
       {0, 0, 0, 0, 0, .5f, .5f, .5f, .5f, .08f},
       {plain2, plain3, plain4, plain5, ""}},
  };
  for (const auto& c : cases) {
    // A new run for each case keeps leftover draws from reaching the next one.
    choice_run q;
    q.draws(c.draws);
    const quiz::remark_table remarks = quiz::build_remarks(q.s);
    // Entry 1 is empty in every case, as no wrong answer has been given before the first attempt.
    EXPECT_EQ(remarks.at(1), "") << c.name;
    // Attempts count from 2 and the array from 0, so attempt 2 reads element 0 and attempt 6 reads
    // element 4.
    for (int attempt = 2; attempt <= 6; ++attempt)
      EXPECT_EQ(remarks.at(attempt), c.remarks[static_cast<std::size_t>(attempt - 2)])
          << c.name << ", remark " << attempt;
    // All ten draws must be used even where their result is not visible, as with j when i selects
    // entry 1.
    EXPECT_EQ(q.rng.left(), 0u) << c.name;
  }
}

TEST(choice_remarks, the_sixth_attempt_shows_only_the_prompt_sign) {
  choice_run q;
  q.record("mc 6ON", "Which amino acid has no chiral carbon",
           {"Glycine", "Alanine", "Serine", "Proline", "Valine", "Leucine"}, "1");
  // The reordering takes its draws in pairs, seven pairs for six choices. A pair of zeros
  // exchanges the first choice with itself, so Glycine stays choice 1 and the answer stays "1".
  q.question_draws(std::vector<float>(14, 0.0f));
  // Five wrong keys use up attempts 1 to 5, and the run then stops while it waits for the sixth.
  // Remark 6 is empty, which leaves only the sign on the bottom row.
  q.con.type("23456");
  EXPECT_EQ(q.run(), stopped::waiting_for_key);
  EXPECT_EQ(q.con.row_text(24), ">");
  EXPECT_EQ(q.con.row_text(18), " 1 ) Glycine");  // the last redraw starts where the list did
}

namespace {

// One call of build_explanation: the record it reads, the draws it takes, the sentence it returns
// and what it leaves in fields 5 and 6.
struct sentence_case {
  const char* name;
  // Decides which fields hold reasons: 5 and 6 with three or four choices, only 6 with five, none
  // with six.
  int choices;
  std::array<std::string, 6> fields;
  std::string answer;
  std::vector<float> draws;
  std::string sentence;
  // A reason that went into the sentence is emptied, so that it is not printed a second time. A
  // reason that was left out must still be there for the explanation lines.
  std::string field5_after, field6_after;
};

const std::string reason = "Its side chain is a second hydrogen atom";
// 136 bytes, long enough to be quoted in the sentence. Short statements are replaced by "so" or
// "that".
const std::string long_statement =
    "Glycine has a chiral alpha carbon because its side chain is a methyl group, which makes "
    "the four groups around that carbon all different";
// Sized for the 245-byte limit, which counts the 30 bytes of "It is definitely wrong to say " too.
// With 95 bytes in field 6 the total is 30 + 120 + 95 = 245 and the reasons are appended; with 96
// it is 246 and they are left out.
const std::string r120(120, 'r');

// The verb and judgement draws of "It is definitely wrong to say ".
const std::vector<float> definitely_wrong_to_say = {.5f, .1f, 0, .5f, 0, .5f, 0};

// The first list is taken by value, so shared constants such as definitely_wrong_to_say stay
// unchanged.
std::vector<float> join(std::vector<float> a, const std::vector<float>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

TEST(choice_explanation, sentence_table) {
  // With the 26 bytes of "It is wrong to state that " this makes 256, which passes the 255-byte
  // bound, so only the statement is returned.
  const std::string a230 = "A" + std::string(229, 'a');
  // After the verb a short statement takes two more draws: the first gives "so" (.1) or "that"
  // (.9), the second "since" (.1) or "because" (.9). A long one takes a single draw for "that",
  // present at .3 and absent at .7 after "wrong to state". The judgement uses the smaller of two
  // draws, so .5 and .1 give "false", while .99 and .99 are needed for "a lie". Reasons left out
  // because of their length take no draws after the verb.
  const std::vector<sentence_case> cases = {
      {"short, four choices, reason in field 5",
       4,
       {"Alanine is chiral", "Glycine is chiral", "Serine is polar", "Lysine is basic", reason, ""},
       "2",
       join(definitely_wrong_to_say, {.1f, .9f}),
       "It is definitely wrong to say so, because its side chain is a second hydrogen atom",
       "",
       ""},
      {"short, six choices: nothing appended",
       6,
       {"a1", "a2", "Glycine is chiral", "a4", "a5", "a6"},
       "3",
       join(definitely_wrong_to_say, {.9f, .1f}),
       "It is definitely wrong to say that, since ",
       "a5",
       "a6"},
      {"short, five choices: field 6 appended, smaller of two judgements",
       5,
       {"a1", "Glycine is chiral", "a3", "a4", "a5", "The reason"},
       "2",
       {.5f, .6f, .9f, .1f, .5f, .1f, .9f, .9f, .9f},
       "It would be false to consider that, because the reason",
       "a5",
       ""},
      {"short, field 5 under three bytes stays",
       4,
       {"Glycine is chiral", "a2", "a3", "a4", "ab", "Because of its hydrogen"},
       "1",
       join(definitely_wrong_to_say, {.1f, .1f}),
       "It is definitely wrong to say so, since because of its hydrogen",
       "ab",
       ""},
      {"short, three choices: fields 5 and 6 joined as they are",
       3,
       {"Glycine is chiral", "a2", "a3", "", "Reason five", "and six"},
       "1",
       join(definitely_wrong_to_say, {.1f, .1f}),
       "It is definitely wrong to say so, since reason fiveand six",
       "",
       ""},
      {"most certainly",
       4,
       {"Glycine is chiral", "a2", "a3", "a4", "", ""},
       "1",
       {.5f, .1f, .3f, .1f, 0, .5f, .9f, .1f, .1f},
       "It is most certainly wrong to consider so, since ",
       "",
       ""},
      {"would be most definitely",
       4,
       {"Glycine is chiral", "a2", "a3", "a4", "", ""},
       "1",
       {.5f, .6f, 0, .1f, .99f, .99f, .5f, .1f, .1f},
       "It would be most definitely a lie to think so, since ",
       "",
       ""},
      {"long statement quoted after You would have to be",
       4,
       {"a1", long_statement, "a3", "a4", "Reason five", "Reason six"},
       "2",
       {.1f, .8f, .7f, .9f},
       "You would have to be moronic to believe that glycine has a chiral alpha carbon because "
       "its side chain is a methyl group, which makes the four groups around that carbon all "
       "different",
       "Reason five",
       "Reason six"},
      {"long statement with a capital second letter keeps its case",
       4,
       {"ATP" + long_statement.substr(7), "a2", "a3", "a4", "", ""},
       "1",
       {.5f, .1f, .9f, .1f, 0, 0, .2f, .3f},
       "It is wrong to state that ATP" + long_statement.substr(7),
       "",
       ""},
      {"long statement without that",
       4,
       {long_statement, "a2", "a3", "a4", "", ""},
       "1",
       {.5f, .1f, .9f, .1f, 0, 0, .2f, .7f},
       "It is wrong to state g" + long_statement.substr(1),
       "",
       ""},
      {"a sentence of 255 bytes or more: the statement alone",
       4,
       {a230, "a2", "a3", "a4", "", ""},
       "1",
       {.5f, .1f, .9f, .1f, 0, 0, .2f, .3f},
       a230,
       "",
       ""},
      {"All of these gets no sentence",
       4,
       {"a1", "a2", "a3", "All of these", "", ""},
       "4",
       {},
       "All of these",
       "",
       ""},
      {"None of these gets no sentence",
       4,
       {"a1", "None of these", "a3", "a4", "", ""},
       "2",
       {},
       "None of these",
       "",
       ""},
      {"four choices, reasons over 245 bytes: cut after the verb",
       4,
       {"Glycine is chiral", "a2", "a3", "a4", r120, std::string(96, 's')},
       "1",
       definitely_wrong_to_say,
       "It is definitely wrong to say ",
       r120,
       std::string(96, 's')},
      {"four choices, reasons of exactly 245 bytes: appended",
       4,
       {"Glycine is chiral", "a2", "a3", "a4", r120, std::string(95, 's')},
       "1",
       join(definitely_wrong_to_say, {.1f, .1f}),
       "It is definitely wrong to say so, since " + r120 + std::string(95, 's'),
       "",
       ""},
      {"five choices, field 6 over 245 bytes: cut",
       5,
       {"Glycine is chiral", "a2", "a3", "a4", "a5", std::string(216, 's')},
       "1",
       definitely_wrong_to_say,
       "It is definitely wrong to say ",
       "a5",
       std::string(216, 's')},
      {"five choices, field 5 does not count",
       5,
       {"Glycine is chiral", "a2", "a3", "a4", r120, std::string(215, 's')},
       "1",
       join(definitely_wrong_to_say, {.1f, .1f}),
       "It is definitely wrong to say so, since " + std::string(215, 's'),
       r120,
       ""},
  };
  for (const auto& c : cases) {
    choice_run q;
    q.record("mc " + std::to_string(c.choices), "Stfs", c.fields, c.answer);
    quiz::choice_question asked(q.slot(), {});
    // Set by hand because the test calls build_explanation directly and does not run the question.
    asked.choice_count = c.choices;
    q.draws(c.draws);
    const std::string answer = quiz::answer_choice(asked);
    // Has to come before the two field checks, since this call is what empties the fields.
    EXPECT_EQ(quiz::build_explanation(q.s, asked, answer), c.sentence) << c.name;
    // slot_choice counts from 1, so this is the fifth entry of the case's fields.
    EXPECT_EQ(q.slot().slot_choice[5], c.field5_after) << c.name;
    EXPECT_EQ(q.slot().slot_choice[6], c.field6_after) << c.name;
    // For "All of these" and "None of these" this shows that no draw is made at all.
    EXPECT_EQ(q.rng.left(), 0u) << c.name;
  }
}

TEST(choice_explanation, a_sentence_too_long_for_the_statement_is_printed_first) {
  choice_run q;
  const std::string a230 = "A" + std::string(229, 'a');
  q.record("mc 4", "Stfs", {a230, "a2", "a3", "a4", "", ""}, "1");
  quiz::choice_question asked(q.slot(), {});
  asked.choice_count = 4;
  q.draws({.5f, .1f, .9f, .1f, 0, 0, .2f, .3f});
  // The sentence does not fit in one piece, so the call prints the opening itself and returns the
  // statement with its capital letter kept.
  EXPECT_EQ(quiz::build_explanation(q.s, asked, a230), a230);
  EXPECT_EQ(q.con.row_text(23), "It is wrong to state that");
  // The cursor is already at the start of a new row, so the returned statement does not continue
  // the opening's row.
  EXPECT_EQ(q.con.screen().row(), 24);
  EXPECT_EQ(q.con.screen().column(), 1);
}

TEST(choice_explanation, short_statement_whole_screen) {
  choice_run q;
  q.record("mc 4ON", "stfs",
           {"Alanine has a methyl side chain", "Glycine has a chiral alpha carbon",
            "Serine has a hydroxyl group", "Lysine is basic", reason, ""},
           "2");
  // The first three values choose "Which of these is false?" without an opener. The ten zeros are
  // five pairs that leave the four choices in order, so key 2 is right.
  q.question_draws(join({.45f, .9f, .5f}, std::vector<float>(10, 0.0f)));
  // Queued after the question's draws because the sentence is built only once the answer is in.
  // The final period on the screen is not part of the sentence but is added when it is printed.
  q.draws(join(definitely_wrong_to_say, {.1f, .9f}));
  q.con.type("2");
  EXPECT_EQ(q.run(), stopped::question_ended);
  // The reason is part of the sentence and is not shown again as an explanation line.
  // clang-format off
  const std::vector<std::string> bottom = {
      ">Question  1",
      "Which of these is false?",
      " 1 ) Alanine has a methyl side chain",
      " 2 ) Glycine has a chiral alpha carbon",
      " 3 ) Serine has a hydroxyl group",
      " 4 ) Lysine is basic",
      "It is definitely wrong to say so, because its side chain is a",
      "         second hydrogen atom.",
      stars,
      "",
  };
  // clang-format on
  expect_rows(q, screen_ending_at(24, bottom));
  EXPECT_FLOAT_EQ(q.s.score_total, 10.0f);
  EXPECT_EQ(q.rng.left(), 0u);
}

TEST(choice_explanation, long_statement_whole_screen) {
  choice_run q;
  q.record("mc 4ON", "stfs",
           {"Alanine has a methyl side chain", long_statement, "Serine has a hydroxyl group",
            "Lysine is basic", "Its side chain is a hydrogen atom",
            "It is the only achiral standard amino acid"},
           "2");
  q.question_draws(join({.45f, .9f, .5f}, std::vector<float>(10, 0.0f)));
  // With this opening "that" appears although the last draw is .9. The draw is still taken, as the
  // check for leftover draws confirms.
  q.draws({.1f, .8f, .7f, .9f});
  q.con.type("2");
  EXPECT_EQ(q.run(), stopped::question_ended);
  // The statement is quoted; the explanation fields follow as explanation lines.
  // clang-format off
  const std::vector<std::string> bottom = {
      ">Question  1",
      "Which of these is false?",
      " 1 ) Alanine has a methyl side chain",
      " 2 ) Glycine has a chiral alpha carbon because its side chain is a methyl",
      "        group, which makes the four groups around that carbon all different",
      " 3 ) Serine has a hydroxyl group",
      " 4 ) Lysine is basic",
      "You would have to be moronic to believe that glycine has a chiral",
      "         alpha carbon because its side chain is a methyl group, which makes",
      "         the four groups around that carbon all different.",
      "   Its side chain is a hydrogen atom.",
      "   It is the only achiral standard amino acid.",
      stars,
      "",
  };
  // clang-format on
  expect_rows(q, screen_ending_at(24, bottom));
  EXPECT_EQ(q.rng.left(), 0u);
}

// The two reasons have 132 and 110 bytes, 242 together, which alone would be within 245. The 30
// bytes of the opening bring the total to 272, so both are left out.
TEST(choice_explanation, reasons_over_245_bytes_whole_screen) {
  const std::string r5 =
      "The side chain of glycine is a single hydrogen atom, so two of the four groups on its "
      "alpha carbon are the same and it is not chiral";
  const std::string r6 =
      "Every other standard amino acid has four different groups on its alpha carbon and so has "
      "a chiral centre there";
  choice_run q;
  q.record("mc 4ON", "stfs",
           {"Alanine has a methyl side chain", "Glycine has a chiral alpha carbon",
            "Serine has a hydroxyl group", "Lysine is basic", r5, r6},
           "2");
  q.question_draws(join({.45f, .9f, .5f}, std::vector<float>(10, 0.0f)));
  // Only the seven verb draws are queued: with the reasons left out, neither "so" or "that" nor
  // "since" or "because" is drawn.
  q.draws(definitely_wrong_to_say);
  q.con.type("2");
  EXPECT_EQ(q.run(), stopped::question_ended);
  // The sentence ends in the verb and a blank and gets a lone period; the reasons follow as
  // explanation lines.
  // clang-format off
  const std::vector<std::string> bottom = {
      ">Question  1",
      "Which of these is false?",
      " 1 ) Alanine has a methyl side chain",
      " 2 ) Glycine has a chiral alpha carbon",
      " 3 ) Serine has a hydroxyl group",
      " 4 ) Lysine is basic",
      "It is definitely wrong to say .",
      "   The side chain of glycine is a single hydrogen atom, so two of the four",
      "groups on its alpha carbon are the same and it is not chiral.",
      "   Every other standard amino acid has four different groups on its alpha",
      "carbon and so has a chiral centre there.",
      stars,
      "",
  };
  // clang-format on
  expect_rows(q, screen_ending_at(24, bottom));
  EXPECT_EQ(q.rng.left(), 0u);
}
