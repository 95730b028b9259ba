#pragma once
// A small class of records for the report's tests: two students, two topics, a question that
// both miss, one that is only shown, and a day before the others for --since.
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "record/record.hpp"

namespace quizreport_test {

// Day 1 is 2027-01-01; a row is (day, topic, question, asked, points).
struct played {
  int day;
  int topic;
  int question;
  bool asked;
  float points;
};

inline const bank::question_record& fixture_question(int k) {
  static const std::vector<bank::question_record> questions = {
      {"T/F", "Glycine has no chiral \xE0-carbon", {}, "1"},  // code page 437 alpha
      {"T/F", "Proline is an imino acid", {}, "1"},
      {"mc 4ON",
       "Which enzyme <cuts> DNA & RNA",
       {"Nuclease", "Ligase", "Kinase", "Helicase", "", ""},
       "1"},
      {"MATCHING", "Match the pairs", {"a", "b", "c", "d", "", ""}, "1"},
  };
  return questions[static_cast<std::size_t>(k - 1)];
}

inline void write_record(const std::string& path, const std::string& login,
                         const std::vector<played>& rows) {
  record::recorder rec(path, login, "/home/" + login + "/biochem");
  const std::int64_t day1 = 1798761600;
  rec.quiz_started("4", day1);
  for (const auto& p : rows) {
    const std::string title = p.topic == 1 ? "Amino Acids" : "Nucleic Acids";
    const quiz::question_facts q{"TALVOQ" + std::to_string(p.topic) + ".1", p.question,
                                 std::to_string(p.topic), title, fixture_question(p.question)};
    rec.question_ended(q, {p.asked, p.points, p.asked ? 10.0f : 0.0f, 1, false, 3},
                       day1 + (p.day - 1) * 86400 + 3600);
  }
  rec.quiz_ended(0, 0, day1 + 7 * 86400);
}

// alice.db and bob.db in the folder; their paths.
inline std::vector<std::string> write_class(const std::filesystem::path& folder) {
  const auto alice = (folder / "alice.db").string();
  const auto bob = (folder / "bob.db").string();
  write_record(alice, "alice",
               {{1, 1, 1, true, 0}, {2, 1, 2, true, 10}, {3, 2, 3, true, 0}, {3, 1, 4, false, 0}});
  write_record(
      bob, "bob",
      {{2, 1, 1, true, 0}, {2, 1, 1, true, 10}, {4, 2, 3, true, 7.5f}, {5, 2, 3, true, 10}});
  return {alice, bob};
}

}  // namespace quizreport_test
