#include <unistd.h>

#include "quiz_support.hpp"

using namespace quiz_test;

namespace {

const std::string bar = "▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓";

std::string matching(const std::string& text) {
  return "MATCHING," + text + ",a,b,c,d,,,1";
}

}  // namespace

TEST(quiz_start_up, title_screen_lands_on_rows_10_to_21_and_esc_ends_with_thanks) {
  temp_bank bank;
  bank.write("TALVO.LST", index_bytes({{"Amino Acids", "1", "1"}}));
  bank.write("TALVOQ1.1", question_file({matching("One")}));
  quiz_run q(bank.path());
  q.rng = console::scripted_random{0.5f};  // menu colour
  q.con.key("\x1b");                       // ESC on the menu
  q.con.key("x");                          // the closing key
  q.run();
  EXPECT_EQ(q.status, 0);
  EXPECT_EQ(q.con.keys_left(), 0u);
  // The closing empty line at row 24 scrolls once more: six rows up in all.
  expect_screen(q, {
                       "",
                       "",
                       "",
                       bar,
                       "   BIOCHEMISTRY DRILL - practice questions",
                       "   Questions read from the bank in this folder",
                       bar,
                       " Press <R> for Random Questions",
                       "       <A> for Amino Acids",
                       "       <E> for Enzymes and Proteins",
                       "       <F> for Fatty Acids",
                       "       <H> for Hormones and Neurotransmitters",
                       "       <L> for Laboratory Biochemistry",
                       "       <N> for Nucleic Acids",
                       "       <P> for Physical Biochemistry",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       ">THANKS FOR LOOKING AT THIS PROGRAM",
                       "",
                       "",
                       "",
                   });
}
