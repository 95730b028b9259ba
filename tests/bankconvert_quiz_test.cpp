// An imported topic asked by the quiz's own code: each kind the importer writes is answered
// right and scores.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "bank_fixture.hpp"
#include "bankconvert/run.hpp"
#include "console/scripted_console.hpp"
#include "quiz/session.hpp"

namespace {

using bank_test::temp_bank;

struct asked_case {
  const char* what;
  const char* gift;
  bool typed;
  std::vector<std::string> keys;  // what a right student presses or types
  const char* shown;              // on the screen once answered
};

// Failures and test lists name the case, not its bytes in memory.
void PrintTo(const asked_case& c, std::ostream* os) {
  *os << c.what;
}

class imported_questions : public testing::TestWithParam<asked_case> {};

TEST_P(imported_questions, are_answered_right_with_points) {
  const auto& c = GetParam();
  const temp_bank b;
  b.write("in.gift", c.gift);
  std::vector<std::string> args{
      "import",         (b.path() / "in.gift").string(), "--topic", "1", "--title", "Enzymes", "-o",
      b.path().string()};
  if (c.typed) args.push_back("--typed");
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(bankconvert::run(args, out, err), 0) << err.str();

  console::scripted_console con;
  // Every draw 0: no exchange of choices, no "True or False?" prefix, the first remark.
  console::scripted_random rng;
  rng.set_fallback(0);
  quiz::session quiz(con, rng, b.path());
  quiz.start();
  quiz.start_quiz(quiz::quiz_kind::subject, 'E');
  const auto q = quiz.prepare_question("TALVOQ1.1", 1);
  ASSERT_TRUE(q) << c.what;
  for (const auto& k : c.keys) {
    if (k.size() > 1 || k == "\r")
      con.line(k == "\r" ? "" : k);
    else
      con.key(k);
  }
  const quiz::outcome o = quiz.ask(*q);
  EXPECT_EQ(o.kind, quiz::outcome_kind::answered) << c.what << "\n" << con.text_dump();
  EXPECT_GT(o.points, 0) << c.what;
  EXPECT_NE(con.text_dump().find(c.shown), std::string::npos) << c.what << "\n" << con.text_dump();
}

INSTANTIATE_TEST_SUITE_P(
    kinds, imported_questions,
    testing::Values(
        asked_case{"choice by key",
                   "Which ion do kinases need? {~Na+ =Mg2+ ~Cl-}",
                   false,
                   {"2"},
                   "That is correct! "},
        asked_case{"true/false",
                   "Enzymes lower the activation energy. {T####They do}",
                   false,
                   {"T"},
                   "They do."},
        asked_case{"missing word, typed first",
                   "An enzyme lowers the {=activation energy ~free energy change} of a reaction.",
                   true,
                   {"activation energy"},
                   ">That is correct! activation energy."},
        asked_case{"Aiken",
                   "Which base pairs with adenine?\nA. guanine\nB. thymine\nANSWER: B\n",
                   false,
                   {"2"},
                   "That is correct! "}));

}  // namespace
