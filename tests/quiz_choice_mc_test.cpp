// Multiple-choice questions, whole screens with scripted keys and draws.
#include "quiz_choice_support.hpp"

using namespace quiz_test;

namespace {

// Draws of a reordering that exchanges nothing: every pair of draws names the same choice.
std::vector<float> no_exchange(int choices) {
  return std::vector<float>(static_cast<std::size_t>(2 * (choices + 1)), 0.0f);
}

std::vector<float> join(std::vector<float> a, const std::vector<float>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::array<std::string, 6> amino_choices = {
    "Glycine", "Alanine", "Serine", "Proline", "Its side chain is a hydrogen atom", ""};

void amino_question(choice_run& q, const std::string& type) {
  q.record(type, "Which amino acid has no chiral carbon", amino_choices, "1");
}

}  // namespace

TEST(choice_mc, typed_first_attempt_right_scores_twelve_and_a_half) {
  choice_run q;
  amino_question(q, "mc 4");
  q.question_draws({});
  q.con.line("glycine");
  EXPECT_EQ(q.run(), stopped::question_ended);
  // clang-format off
  const std::vector<std::string> bottom = {
      ">Question  1",
      "Which amino acid has no chiral carbon?",
      " >-< glycine",
      ">That is correct! Glycine.   Its side chain is a hydrogen atom.",
      stars,
      "",
  };
  // clang-format on
  expect_rows(q, screen_ending_at(24, bottom));
  EXPECT_FLOAT_EQ(q.s.score_total, 12.5f);
  EXPECT_FLOAT_EQ(q.s.score_maximum, 10.0f);
  EXPECT_EQ(q.s.questions_done, 1);
  EXPECT_EQ(q.rng.left(), 0u);  // no reordering after a right typed answer
  // ">That is correct! " keeps the question's colours; the answer is red on white.
  EXPECT_EQ(q.con.screen().at(22, 1).foreground, 3);
  EXPECT_EQ(q.con.screen().at(22, 19).foreground, 4);
  EXPECT_EQ(q.con.screen().at(22, 19).background, 7);
  EXPECT_TRUE(q.counted());
}

TEST(choice_mc, empty_typed_attempt_then_first_listed_key) {
  choice_run q;
  amino_question(q, "mc 4");
  q.question_draws(no_exchange(4));
  q.con.line("");
  q.con.type("1");
  EXPECT_EQ(q.run(), stopped::question_ended);
  // The list starts on row 23, over the " >-< " line: no ">The answer is one of these:".
  // clang-format off
  const std::vector<std::string> bottom = {
      ">Question  1",
      "Which amino acid has no chiral carbon?",
      " 1 ) Glycine",
      " 2 ) Alanine",
      " 3 ) Serine",
      " 4 ) Proline",
      ">That is correct! Glycine.   Its side chain is a hydrogen atom.",
      stars,
      "",
  };
  // clang-format on
  expect_rows(q, screen_ending_at(24, bottom));
  EXPECT_FLOAT_EQ(q.s.score_total, 10.0f);
  EXPECT_EQ(q.rng.left(), 0u);
}

TEST(choice_mc, wrong_typed_attempt_shows_the_answer_is_one_of_these) {
  choice_run q;
  amino_question(q, "mc 4");
  q.question_draws(no_exchange(4));
  q.con.line("x");
  q.con.type("2");
  EXPECT_EQ(q.run(), stopped::waiting_for_key);
  // Attempt 3 redraws the list from row 20, where the list of attempt 2 began, with the remark
  // for attempt 3 on row 24 and the wrong choice as its number and " -".
  // clang-format off
  const std::vector<std::string> bottom = {
      ">Question  1",
      "Which amino acid has no chiral carbon?",
      ">The answer is one of these:",
      " 1 ) Glycine",
      " 2 )  -",
      " 3 ) Serine",
      " 4 ) Proline",
      ">Still not correct - Keep trying...",
  };
  // clang-format on
  expect_rows(q, screen_ending_at(24, bottom));
}

TEST(choice_mc, wrong_keys_until_the_last_choice_left) {
  choice_run q;
  amino_question(q, "mc 4");
  q.question_draws(no_exchange(4));
  q.con.line("x");
  q.con.type("2341");
  EXPECT_EQ(q.run(), stopped::question_ended);
  // clang-format off
  const std::vector<std::string> bottom = {
      ">Question  1",
      "Which amino acid has no chiral carbon?",
      ">The answer is one of these:",
      " 1 ) Glycine",
      " 2 )  -",
      " 3 )  -",
      " 4 )  -",
      ">That is correct! Glycine.   Its side chain is a hydrogen atom.",
      stars,
      "",
  };
  // clang-format on
  expect_rows(q, screen_ending_at(24, bottom));
  EXPECT_FLOAT_EQ(q.s.score_total, 2.5f);  // attempt 5 of four choices
  EXPECT_FLOAT_EQ(q.s.score_maximum, 10.0f);
}

TEST(choice_mc, remarks_of_attempts_four_and_five) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"23", ">That's not the correct response either."},
      {"234", ">This is your last chance."},
  };
  for (const auto& [keys, remark] : cases) {
    choice_run q;
    amino_question(q, "mc 4");
    q.question_draws(no_exchange(4));
    q.con.line("x");
    q.con.type(keys);
    EXPECT_EQ(q.run(), stopped::waiting_for_key);
    EXPECT_EQ(q.con.row_text(24), remark) << keys;
  }
}

TEST(choice_mc, six_choices_revealed_after_the_sixth_attempt) {
  struct reveal_case {
    std::string text, question_line, reveal;
  };
  const std::vector<reveal_case> cases = {
      {"Which side chain has a pKa near 6", "Which side chain has a pKa near 6?", "Histidine."},
      {"The side chain with a pKa near 6 belongs to ...",
       "The side chain with a pKa near 6 belongs to ...",
       "The side chain with a pKa near 6 belongs to Histidine."},
  };
  for (const auto& c : cases) {
    choice_run q;
    q.record("mc 6", c.text,
             {"Histidine", "Lysine", "Aspartate", "Arginine", "Tyrosine", "Cysteine"}, "1");
    q.question_draws(no_exchange(6));
    q.con.line("x");
    q.con.type("23456");
    EXPECT_EQ(q.run(), stopped::question_ended) << c.text;
    // The reveal overwrites the ">" of the empty sixth remark: "[11" only matters for a long
    // text; no points, no explanation lines.
    // clang-format off
    const std::vector<std::string> bottom = {
        ">Question  1",
        c.question_line,
        ">The answer is one of these:",
        " 1 ) Histidine",
        " 2 )  -",
        " 3 )  -",
        " 4 )  -",
        " 5 )  -",
        " 6 ) Cysteine",
        c.reveal,
        stars,
        "",
    };
    // clang-format on
    expect_rows(q, screen_ending_at(24, bottom));
    EXPECT_FLOAT_EQ(q.s.score_total, 0.0f);
    EXPECT_FLOAT_EQ(q.s.score_maximum, 10.0f);
    EXPECT_EQ(q.s.questions_done, 1);
  }
}

namespace {

const std::string long_serine =
    "Serine, whose hydroxyl side chain can be phosphorylated by protein kinases during "
    "signalling";

void serine_question(choice_run& q) {
  q.record("mc 4ON", "Which amino acid side chain can be phosphorylated",
           {"Glycine", "Alanine", long_serine, "Proline", "", ""}, "3");
  q.question_draws(no_exchange(4));
}

}  // namespace

TEST(choice_mc, on_question_redraws_its_list_where_it_began) {
  choice_run q;
  serine_question(q);
  q.con.type("1");
  EXPECT_EQ(q.run(), stopped::waiting_for_key);
  // No " >-< " prompt; the list scrolled up from row 24, the wrapped choice took two rows, so
  // the list began on row 19, and the redraw starts there.
  // clang-format off
  const std::vector<std::string> bottom = {
      ">Question  1",
      "Which amino acid side chain can be phosphorylated?",
      " 1 )  -",
      " 2 ) Alanine",
      " 3 ) Serine, whose hydroxyl side chain can be phosphorylated by protein",
      "        kinases during signalling",
      " 4 ) Proline",
      ">You chose the wrong one - Try again...",
  };
  // clang-format on
  expect_rows(q, screen_ending_at(24, bottom));
}

TEST(choice_mc, on_question_right_at_attempt_two) {
  choice_run q;
  serine_question(q);
  q.con.type("13");
  EXPECT_EQ(q.run(), stopped::question_ended);
  // The answer does not fit after ">That is correct! " and starts on the next row; its
  // continuation starts at column 10.
  // clang-format off
  const std::vector<std::string> bottom = {
      ">Question  1",
      "Which amino acid side chain can be phosphorylated?",
      " 1 )  -",
      " 2 ) Alanine",
      " 3 ) Serine, whose hydroxyl side chain can be phosphorylated by protein",
      "        kinases during signalling",
      " 4 ) Proline",
      ">That is correct!",
      "Serine, whose hydroxyl side chain can be phosphorylated by protein",
      "         kinases during signalling.",
      stars,
      "",
  };
  // clang-format on
  expect_rows(q, screen_ending_at(24, bottom));
  EXPECT_FLOAT_EQ(q.s.score_total, 7.5f);
}

TEST(choice_mc, completion_shows_the_sentence_with_the_answer) {
  choice_run q;
  q.record("mc 4", "The amino acid without a chiral centre is ...", amino_choices, "1");
  q.question_draws(no_exchange(4));
  q.con.line("");
  q.con.type("1");
  EXPECT_EQ(q.run(), stopped::question_ended);
  // No "?" after the dots; the explanation line no longer fits on the answer's row.
  // clang-format off
  const std::vector<std::string> bottom = {
      ">Question  1",
      "The amino acid without a chiral centre is ...",
      " 1 ) Glycine",
      " 2 ) Alanine",
      " 3 ) Serine",
      " 4 ) Proline",
      ">That is correct! The amino acid without a chiral centre is Glycine.",
      "   Its side chain is a hydrogen atom.",
      stars,
      "",
  };
  // clang-format on
  expect_rows(q, screen_ending_at(24, bottom));
}

// A completion too long for one sentence: the stem and the answer are printed apart.
TEST(choice_mc, completion_too_long_for_one_sentence_prints_stem_and_answer_apart) {
  choice_run q;
  const std::string stem =
      "Of the twenty standard amino acids that the ribosome joins into proteins, the only one "
      "whose alpha carbon carries two hydrogen atoms, so that it has no chiral centre and its "
      "solutions do not rotate polarised light, is ";
  const std::string glycine = "Glycine, whose side chain is a single hydrogen atom";
  ASSERT_GE(stem.size() + glycine.size(), 256u);
  q.record("mc 4ON", stem + "...", {glycine, "Alanine", "Serine", "Proline", "", ""}, "1");
  q.question_draws(no_exchange(4));
  q.con.type("1");
  EXPECT_EQ(q.run(), stopped::question_ended);
  // clang-format off
  const std::vector<std::string> bottom = {
      ">Question  1",
      "Of the twenty standard amino acids that the ribosome joins into proteins, the",
      "only one whose alpha carbon carries two hydrogen atoms, so that it has no",
      "chiral centre and its solutions do not rotate polarised light, is ...",
      " 1 ) Glycine, whose side chain is a single hydrogen atom",
      " 2 ) Alanine",
      " 3 ) Serine",
      " 4 ) Proline",
      ">That is correct!",
      "Of the twenty standard amino acids that the ribosome joins into proteins, the",
      "only one whose alpha carbon carries two hydrogen atoms, so that it has no",
      "chiral centre and its solutions do not rotate polarised light, is .",
      "Glycine, whose side chain is a single hydrogen atom.",
      stars,
      "",
  };
  // clang-format on
  expect_rows(q, screen_ending_at(24, bottom));
  EXPECT_FLOAT_EQ(q.s.score_total, 10.0f);
}

TEST(choice_mc, typed_completion_compares_with_the_choice_alone) {
  choice_run q;
  q.record("mc 4", "The amino acid without a chiral centre is ...", amino_choices, "1");
  q.question_draws({});
  q.con.line("GLYCINE");
  EXPECT_EQ(q.run(), stopped::question_ended);
  EXPECT_EQ(q.con.row_text(21),
            ">That is correct! The amino acid without a chiral centre is Glycine.");
  EXPECT_EQ(q.con.row_text(22), "   Its side chain is a hydrogen atom.");
  EXPECT_FLOAT_EQ(q.s.score_total, 12.5f);
}

TEST(choice_mc, reordering_exchanges_choices_and_follows_the_answer) {
  choice_run q;
  q.record("mc 4ON", "Which amino acid has no chiral carbon",
           {"Glycine", "Alanine", "Serine", "Proline", "", ""}, "1");
  // Exchange 1 and 3, then 2 and 3; the other three rounds draw equal numbers.
  q.question_draws(join({0.0f, 0.5f, 0.25f, 0.5f}, std::vector<float>(6, 0.0f)));
  q.con.type("2");
  EXPECT_EQ(q.run(), stopped::question_ended);
  EXPECT_EQ(q.con.row_text(18), " 1 ) Serine");
  EXPECT_EQ(q.con.row_text(19), " 2 ) Glycine");
  EXPECT_EQ(q.con.row_text(20), " 3 ) Alanine");
  EXPECT_EQ(q.con.row_text(21), " 4 ) Proline");
  EXPECT_EQ(q.con.row_text(22), ">That is correct! Glycine.");
  EXPECT_EQ(q.slot().slot_answer, "2");
  EXPECT_FLOAT_EQ(q.s.score_total, 10.0f);
}

TEST(choice_mc, all_and_none_placement_table) {
  struct placement_case {
    const char* name;
    std::array<std::string, 4> choices;
    std::string answer;
    std::vector<float> exchange_draws;  // the first rounds; the rest exchange nothing
    std::array<std::string, 4> listed;
    std::string placed_answer;
  };
  const std::vector<placement_case> cases = {
      {"All last, never moved",
       {"Glycine", "Alanine", "Serine", "All of these"},
       "4",
       {},
       {"Glycine", "Alanine", "Serine", "All of these"},
       "4"},
      {"All first goes last",
       {"All of these", "Glycine", "Alanine", "Serine"},
       "1",
       {},
       {"Serine", "Glycine", "Alanine", "All of the above"},
       "4"},
      {"All moved away by an exchange and back by the placement",
       {"Glycine", "Alanine", "Serine", "All of these"},
       "4",
       {0.0f, 0.75f},
       {"Glycine", "Alanine", "Serine", "All of the above"},
       "4"},
      {"All never starts an exchange",
       {"Glycine", "Alanine", "Serine", "All of these"},
       "1",
       {0.75f, 0.0f},
       {"Glycine", "Alanine", "Serine", "All of these"},
       "1"},
      {"None goes last, the answer follows the moved choice",
       {"Glycine", "None of these", "Alanine", "Serine"},
       "4",
       {},
       {"Glycine", "Serine", "Alanine", "None of the above"},
       "2"},
      {"None is the answer",
       {"Glycine", "None of these", "Alanine", "Serine"},
       "2",
       {},
       {"Glycine", "Serine", "Alanine", "None of the above"},
       "4"},
      {"All and None: None goes before All",
       {"All of these", "None of these", "Glycine", "Alanine"},
       "3",
       {},
       {"Alanine", "Glycine", "None of the above", "All of the above"},
       "2"},
      {"None brought forward by All goes before it",
       {"All of these", "Glycine", "Alanine", "None of these"},
       "4",
       {},
       {"Alanine", "Glycine", "None of the above", "All of the above"},
       "3"},
  };
  for (const auto& c : cases) {
    for (const bool answer_it : {false, true}) {
      choice_run q;
      q.record("mc 4ON", "Which of these is an amino acid",
               {c.choices[0], c.choices[1], c.choices[2], c.choices[3], "", ""}, c.answer);
      std::vector<float> draws = c.exchange_draws;
      draws.resize(10, 0.0f);
      q.question_draws(draws);
      if (answer_it) q.con.type(c.placed_answer);
      const auto how = q.run();
      if (!answer_it) {
        EXPECT_EQ(how, stopped::waiting_for_key) << c.name;
        for (int k = 1; k <= 4; ++k) {
          EXPECT_EQ(q.con.row_text(19 + k),
                    " " + std::to_string(k) + " ) " + c.listed[static_cast<std::size_t>(k - 1)])
              << c.name;
        }
        EXPECT_EQ(q.slot().slot_answer, c.placed_answer) << c.name;
      } else {
        // The placed answer is the key that is right at the first attempt.
        EXPECT_EQ(how, stopped::question_ended) << c.name;
        EXPECT_FLOAT_EQ(q.s.score_total, 10.0f) << c.name;
      }
    }
  }
}

TEST(choice_mc, all_of_these_as_the_answer_lists_the_other_fields) {
  choice_run q;
  q.record("mc 4ON", "Which of these is an amino acid",
           {"Glycine", "Alanine", "Serine", "All of these", "They are all amino acids", ""}, "4");
  q.question_draws(no_exchange(4));
  q.con.type("4");
  EXPECT_EQ(q.run(), stopped::question_ended);
  // The other fields follow as sentences, an empty line before the first field after the
  // choices, and the empty field 6 as a lone period; then field 5 again as explanation line.
  // clang-format off
  const std::vector<std::string> bottom = {
      ">Question  1",
      "Which of these is an amino acid?",
      " 1 ) Glycine",
      " 2 ) Alanine",
      " 3 ) Serine",
      " 4 ) All of these",
      ">That is correct! All of these.Glycine.",
      "Alanine.",
      "Serine.",
      "",
      "They are all amino acids.",
      ".",
      "   They are all amino acids.",
      stars,
      "",
  };
  // clang-format on
  expect_rows(q, screen_ending_at(24, bottom));
}

TEST(choice_mc, alternatives_are_picked_once_at_the_first_display) {
  choice_run q;
  q.record("mc 4", "Which amino acid is aromatic",
           {"!Glycine,Alanine,Serine,", "!Proline,Valine", "!Leucine", "Tyrosine", "", ""}, "4");
  // Choice 1 draws the second of its three alternatives; choice 2 has one comma and always
  // gives its first; choice 3 has none and is used whole without a draw.
  q.question_draws(join(no_exchange(4), {0.5f, 0.9f}));
  q.con.line("");
  q.con.type("14");
  EXPECT_EQ(q.run(), stopped::question_ended);
  // clang-format off
  const std::vector<std::string> bottom = {
      ">Question  1",
      "Which amino acid is aromatic?",
      " 1 )  -",
      " 2 ) Proline",
      " 3 ) Leucine",
      " 4 ) Tyrosine",
      ">That is correct! Tyrosine.",
      stars,
      "",
  };
  // clang-format on
  expect_rows(q, screen_ending_at(24, bottom));
  EXPECT_EQ(q.slot().slot_choice[1], "Alanine");
  EXPECT_EQ(q.slot().slot_choice[2], "Proline");
  EXPECT_EQ(q.slot().slot_choice[3], "Leucine");
  EXPECT_EQ(q.rng.left(), 0u);
  EXPECT_FLOAT_EQ(q.s.score_total, 7.5f);
}

namespace {

void energy_question(choice_run& q, const std::string& type) {
  q.record(type, "Which molecule is the energy currency of the cell",
           {"!ATP,,adenosine triphosphate,", "Glucose", "Pyruvate", "Acetyl-CoA", "", ""}, "1");
}

}  // namespace

// The empty alternative between the two commas is never drawn: a draw that would have named it
// names the next one, and the choice can be pressed.
TEST(choice_mc, empty_alternatives_of_the_answer_are_never_drawn) {
  choice_run q;
  energy_question(q, "mc 4ON");
  q.question_draws(join(no_exchange(4), {0.5f}));
  q.con.type("1");
  EXPECT_EQ(q.run(), stopped::question_ended);
  // clang-format off
  const std::vector<std::string> bottom = {
      ">Question  1",
      "Which molecule is the energy currency of the cell?",
      " 1 ) adenosine triphosphate",
      " 2 ) Glucose",
      " 3 ) Pyruvate",
      " 4 ) Acetyl-CoA",
      ">That is correct! adenosine triphosphate.",
      stars,
      "",
  };
  // clang-format on
  expect_rows(q, screen_ending_at(24, bottom));
  EXPECT_FLOAT_EQ(q.s.score_total, 10.0f);
  EXPECT_EQ(q.rng.left(), 0u);
}

// A typed first attempt to a "!" answer is right when it is one of the alternatives, and the
// answer shown is the one typed.
TEST(choice_mc, typed_alternative_of_the_answer_is_right) {
  struct typed_case {
    std::string typed, shown;
  };
  const std::vector<typed_case> cases = {
      {"atp", "ATP"},
      {"Adenosine Triphosphate", "adenosine triphosphate"},
  };
  for (const auto& c : cases) {
    choice_run q;
    energy_question(q, "mc 4");
    q.question_draws({});
    q.con.line(c.typed);
    EXPECT_EQ(q.run(), stopped::question_ended) << c.typed;
    // clang-format off
    const std::vector<std::string> bottom = {
        ">Question  1",
        "Which molecule is the energy currency of the cell?",
        " >-< " + c.typed,
        ">That is correct! " + c.shown + ".",
        stars,
        "",
    };
    // clang-format on
    expect_rows(q, screen_ending_at(24, bottom));
    EXPECT_FLOAT_EQ(q.s.score_total, 12.5f) << c.typed;
  }
}

TEST(choice_mc, typed_attempt_is_not_compared_with_the_stored_list) {
  choice_run q;
  energy_question(q, "mc 4");
  q.question_draws(join(no_exchange(4), {0.0f}));
  q.con.line("!ATP,,adenosine triphosphate,");
  EXPECT_EQ(q.run(), stopped::waiting_for_key);
  EXPECT_EQ(q.con.row_text(19), ">The answer is one of these:");  // the typed attempt was wrong
  EXPECT_EQ(q.con.row_text(20), " 1 ) ATP");
}

TEST(choice_mc, explanation_lines_of_three_bytes_or_more) {
  choice_run q;
  q.record("mc 3", "Which amino acid has no chiral carbon",
           {"Glycine", "Alanine", "Serine", "Gly", "ab", "Glycine is the smallest amino acid"},
           "1");
  q.question_draws({});
  q.con.line("Glycine");
  EXPECT_EQ(q.run(), stopped::question_ended);
  // clang-format off
  const std::vector<std::string> bottom = {
      ">Question  1",
      "Which amino acid has no chiral carbon?",
      " >-< Glycine",
      ">That is correct! Glycine.   Gly.",
      "   Glycine is the smallest amino acid.",
      stars,
      "",
  };
  // clang-format on
  expect_rows(q, screen_ending_at(24, bottom));
  EXPECT_EQ(q.con.screen().at(23, 4).foreground, 4);
  EXPECT_EQ(q.con.screen().at(23, 4).background, 7);
  EXPECT_FLOAT_EQ(q.s.score_total, 10.0f * 4 / 3);
}

TEST(choice_mc, points_for_each_attempt) {
  struct points_case {
    std::string type;
    std::string typed;  // typed first attempt, or "-" for none
    std::string keys;
    float points;
  };
  const std::vector<points_case> cases = {
      {"mc 4", "Glycine", "", 12.5f},
      {"mc 4", "", "1", 10.0f},
      {"mc 4", "", "21", 7.5f},
      {"mc 4", "", "231", 5.0f},
      {"mc 4", "", "2341", 2.5f},
      {"mc 4ON", "-", "1", 10.0f},
      {"mc 4ON", "-", "21", 7.5f},
      {"mc 4ON", "-", "231", 5.0f},
      {"mc 4ON", "-", "2341", 2.5f},
      {"mc 2", "glycine", "", 15.0f},
      {"mc 2", "", "1", 10.0f},
      {"mc 2ON", "-", "21", 5.0f},
      {"mc 6", "GLYCINE", "", 70.0f / 6},
      {"mc 6", "", "23451", 10.0f / 3},
      {"mc 6ON", "-", "234561", 10.0f / 6},
  };
  for (const auto& c : cases) {
    choice_run q;
    q.record(c.type, "Which amino acid has no chiral carbon",
             {"Glycine", "Alanine", "Serine", "Proline", "Valine", "Leucine"}, "1");
    const int n = c.type[3] - '0';
    q.question_draws(c.typed == "Glycine" || c.typed == "glycine" || c.typed == "GLYCINE"
                         ? std::vector<float>{}
                         : no_exchange(n));
    if (c.typed != "-") q.con.line(c.typed);
    q.con.type(c.keys);
    EXPECT_EQ(q.run(), stopped::question_ended) << c.type << " " << c.keys;
    EXPECT_FLOAT_EQ(q.s.score_total, c.points) << c.type << " " << c.keys;
    EXPECT_FLOAT_EQ(q.s.score_maximum, 10.0f);
  }
}

TEST(choice_mc, tones_with_sound_on_and_off) {
  for (const int sound : {1, 0}) {
    choice_run q;
    q.s.sound_on = sound == 1;
    q.s.question_number = 5;
    amino_question(q, "mc 4");
    q.question_draws(no_exchange(4));
    q.con.line("");
    // Wrong at attempt 2, the same choice again, wrong at attempt 3, then right.
    q.con.type("2231");
    EXPECT_EQ(q.run(), stopped::question_ended);
    const std::vector<console::tone> expected =
        sound == 1 ? std::vector<console::tone>{{86, 4},  {111, 3},  {88, 4},  {80, 4},
                                                {815, 1}, {1015, 2}, {1215, 3}}
                   : std::vector<console::tone>{};
    EXPECT_EQ(q.con.tones(), expected) << "sound " << sound;
    EXPECT_FLOAT_EQ(q.s.score_total, 5.0f);  // right at attempt 4
  }
}

TEST(choice_mc, wrong_first_key_of_an_on_question_tones) {
  choice_run q;
  q.s.sound_on = true;
  amino_question(q, "mc 4ON");
  q.question_draws(no_exchange(4));
  q.con.type("21");
  EXPECT_EQ(q.run(), stopped::question_ended);
  const std::vector<console::tone> expected = {{92, 4}, {803, 1}, {1003, 2}, {1203, 3}};
  EXPECT_EQ(q.con.tones(), expected);
}

TEST(choice_mc, keys_that_name_no_choice_are_ignored) {
  choice_run q;
  q.record("mc 4ON", "Which amino acid has no chiral carbon",
           {"Glycine", "Alanine", "", " ", "", ""}, "1");
  q.question_draws(no_exchange(4));
  // 5 to 9 and 0 are not keys of this wait, R names choice 0, choice 3 is empty and choice 4, a
  // single blank, is not listed: nothing happens.
  q.con.type("590rR34");
  EXPECT_EQ(q.run(), stopped::waiting_for_key);
  EXPECT_EQ(q.con.row_text(22), " 1 ) Glycine");
  EXPECT_EQ(q.con.row_text(23), " 2 ) Alanine");
  EXPECT_EQ(q.con.row_text(24), "");  // still the first attempt: no remark
}

// A choice of one or two blanks is not listed, so its key costs no attempt, and the redraw after
// a wrong key starts at the first listed row instead of over the question line.
TEST(choice_mc, a_choice_that_is_not_listed_takes_no_key_and_no_row) {
  for (const std::string blank : {" ", "  "}) {
    choice_run q;
    q.record("mc 4ON", "Which amino acid has no chiral carbon",
             {"Glycine", "Alanine", blank, "Proline", "", ""}, "1");
    q.question_draws(no_exchange(4));
    q.con.type("32");
    EXPECT_EQ(q.run(), stopped::waiting_for_key);
    // clang-format off
    const std::vector<std::string> bottom = {
        ">Question  1",
        "Which amino acid has no chiral carbon?",
        " 1 ) Glycine",
        " 2 )  -",
        " 4 ) Proline",
        ">You chose the wrong one - Try again...",
    };
    // clang-format on
    expect_rows(q, screen_ending_at(24, bottom));
  }
}

// Five or six choices after a typed first attempt: the list of attempt 2 scrolled up above row
// 24, and every later attempt redraws it where it stands, the remark on row 24.
TEST(choice_mc, a_long_list_is_redrawn_where_it_stands) {
  struct long_list_case {
    std::string type;
    std::vector<std::string> screen;
  };
  // clang-format off
  const std::vector<long_list_case> cases = {
      {"mc 5", {
          ">Question  1",
          "Which amino acid has no chiral carbon?",
          ">The answer is one of these:",
          " 1 ) Glycine",
          " 2 )  -",
          " 3 )  -",
          " 4 ) Proline",
          " 5 ) Valine",
          ">That's not the correct response either.",
      }},
      {"mc 6", {
          ">Question  1",
          "Which amino acid has no chiral carbon?",
          ">The answer is one of these:",
          " 1 ) Glycine",
          " 2 )  -",
          " 3 )  -",
          " 4 ) Proline",
          " 5 ) Valine",
          " 6 ) Leucine",
          ">That's not the correct response either.",
      }},
  };
  // clang-format on
  for (const auto& c : cases) {
    choice_run q;
    q.record(c.type, "Which amino acid has no chiral carbon",
             {"Glycine", "Alanine", "Serine", "Proline", "Valine", "Leucine"}, "1");
    q.question_draws(no_exchange(c.type[3] - '0'));
    q.con.line("x");
    q.con.type("23");
    EXPECT_EQ(q.run(), stopped::waiting_for_key) << c.type;
    expect_rows(q, screen_ending_at(24, c.screen));
  }
}

// The sound switch clears row 24 short of its last cell, so the list does not scroll away from
// where the redraw after a wrong key expects it.
TEST(choice_mc, sound_switch_leaves_the_list_in_place) {
  for (const std::string switches : {"\x13", "\x13\x13"}) {
    choice_run q;
    amino_question(q, "mc 4ON");
    q.question_draws(no_exchange(4));
    q.con.type(switches + "2");
    EXPECT_EQ(q.run(), stopped::waiting_for_key);
    // clang-format off
    const std::vector<std::string> bottom = {
        ">Question  1",
        "Which amino acid has no chiral carbon?",
        " 1 ) Glycine",
        " 2 )  -",
        " 3 ) Serine",
        " 4 ) Proline",
        ">You chose the wrong one - Try again...",
    };
    // clang-format on
    expect_rows(q, screen_ending_at(24, bottom));
    EXPECT_EQ(q.s.sound_on, static_cast<int>(2 - switches.size())) << switches.size();
  }
}

TEST(choice_mc, colour_key_restarts_the_question_afresh) {
  choice_run q;
  amino_question(q, "mc 4ON");
  // First showing: no exchange. After ">": new remarks and an exchange of 1 and 2.
  q.question_draws(no_exchange(4));
  q.draws(plain_remarks);
  q.draws(join({0.0f, 0.25f}, std::vector<float>(8, 0.0f)));
  q.con.type("2>");
  EXPECT_EQ(q.run(), stopped::waiting_for_key);
  // Background 7 becomes 0; the screen was cleared and the question starts on row 24 again.
  EXPECT_EQ(q.s.background_colour, 0);
  // clang-format off
  const std::vector<std::string> bottom = {
      ">Question  1",
      "Which amino acid has no chiral carbon?",
      " 1 ) Alanine",
      " 2 ) Glycine",
      " 3 ) Serine",
      " 4 ) Proline",
      "",
  };
  // clang-format on
  expect_rows(q, screen_ending_at(24, bottom));
  EXPECT_EQ(q.slot().slot_answer, "2");
  EXPECT_EQ(q.rng.left(), 0u);
}

// A choice that is not listed (empty, one blank or two) takes no part in the reordering, so the
// listed numbers stay where the author put them; here both draws of an exchange name it.
TEST(choice_mc, a_choice_that_is_not_listed_keeps_its_place_in_the_reordering) {
  for (const std::string blank : {"", " ", "  "}) {
    for (const auto& exchange : {std::vector<float>{0.5f, 0.0f}, std::vector<float>{0.0f, 0.5f}}) {
      choice_run q;
      q.record("mc 4ON", "Which amino acid has no chiral carbon",
               {"Glycine", "Alanine", blank, "Proline", "", ""}, "1");
      q.question_draws(join(exchange, std::vector<float>(8, 0.0f)));  // 1 and 3, then none
      q.con.type("1");
      EXPECT_EQ(q.run(), stopped::question_ended);
      // clang-format off
      const std::vector<std::string> bottom = {
          ">Question  1",
          "Which amino acid has no chiral carbon?",
          " 1 ) Glycine",
          " 2 ) Alanine",
          " 4 ) Proline",
          ">That is correct! Glycine.",
          stars,
          "",
      };
      // clang-format on
      SCOPED_TRACE("[" + blank + "]");
      expect_rows(q, screen_ending_at(24, bottom));
      EXPECT_EQ(q.slot().slot_answer, "1");
      EXPECT_EQ(q.slot().slot_choice[3], blank);
    }
  }
}

// The backquote's file name replaces the whole remark, however long the remark was.
TEST(choice_mc, backquote_over_a_long_remark_leaves_only_the_file_name) {
  choice_run q;
  amino_question(q, "mc 4ON");
  std::vector<float> remarks = plain_remarks;
  remarks[5] = 0.0f;  // attempt 3: "Perhaps you should think longer or more clearly ..."
  q.draws(remarks);
  q.draws(no_exchange(4));
  q.con.type("23`");
  EXPECT_EQ(q.run(), stopped::waiting_for_key);
  // clang-format off
  const std::vector<std::string> bottom = {
      ">Question  1",
      "Which amino acid has no chiral carbon?",
      " 1 ) Glycine",
      " 2 )  -",
      " 3 )  -",
      " 4 ) Proline",
      "TALVOQ1.1",
  };
  // clang-format on
  expect_rows(q, screen_ending_at(24, bottom));
  EXPECT_EQ(q.con.screen().column(), 60);  // after the name and 50 blanks
}
