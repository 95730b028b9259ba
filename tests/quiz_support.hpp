#pragma once
// Shared fixtures for the quiz's whole-screen tests: a throw-away bank folder, index records,
// and a quiz run against the scripted console (quiz_harness.hpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bank/bank.hpp"
#include "bank_fixture.hpp"
#include "console/error.hpp"
#include "console/scripted_console.hpp"
#include "quiz_harness.hpp"

namespace quiz_test {

using bank_test::index_bytes;
using bank_test::question_file;
using bank_test::temp_bank;
using bank_test::topic;

// The rows of the title block and menu, from its first bar to its last line.
inline std::vector<std::string> title_block() {
  const std::string bar = "▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓";
  return {bar,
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
          "       <P> for Physical Biochemistry"};
}

// Compares the whole screen with the expected rows, naming each differing row.
inline void expect_screen(const quiz_run& q, const std::vector<std::string>& expected) {
  screen_test::expect_rows(q.con, expected);
}

}  // namespace quiz_test
