#pragma once
// Quiz runs that keep a record in a scratch folder, and reading that record back with SQLite.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "quiz_support.hpp"
#include "record/database.hpp"
#include "record/record.hpp"
#include "record/review.hpp"

namespace record_test {

using quiz_test::index_bytes;
using quiz_test::question_file;
using quiz_test::quiz_run;
using quiz_test::temp_bank;

// One answers row, the columns a test checks.
struct answer {
  std::string file;
  int slot;
  std::string kind;
  int asked;
  double points, full_value;
  int attempts, given_up;
  double seconds;
  bool operator==(const answer&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, const answer& a) {
  return o << "{" << a.file << " slot " << a.slot << " " << a.kind << " asked " << a.asked
           << " points " << a.points << "/" << a.full_value << " attempts " << a.attempts
           << " given_up " << a.given_up << " seconds " << a.seconds << "}";
}

// Every row of a query, each column as text.
inline std::vector<std::vector<std::string>> text_rows(const std::string& path,
                                                       const std::string& sql) {
  record::database db;
  std::string why;
  EXPECT_TRUE(db.open(path, record::database::access::read_only, why)) << why;
  std::vector<std::vector<std::string>> out;
  auto st = db.prepare(sql);
  EXPECT_TRUE(static_cast<bool>(st)) << db.error();
  if (!st) return out;
  while (st.step() == SQLITE_ROW) {
    std::vector<std::string> row;
    row.reserve(static_cast<std::size_t>(st.columns()));
    for (int c = 0; c < st.columns(); ++c) row.push_back(st.text(c));
    out.push_back(row);
  }
  return out;
}

inline std::vector<answer> answers(const std::string& path) {
  record::database db;
  std::string why;
  EXPECT_TRUE(db.open(path, record::database::access::read_only, why)) << why;
  std::vector<answer> out;
  auto st = db.prepare(
      "SELECT file, slot, kind, asked, points, full_value, attempts, given_up, seconds "
      "FROM answers ORDER BY id");
  EXPECT_TRUE(static_cast<bool>(st)) << db.error();
  if (!st) return out;
  while (st.step() == SQLITE_ROW)
    out.push_back({st.text(0), static_cast<int>(st.integer(1)), st.text(2),
                   static_cast<int>(st.integer(3)), st.real(4), st.real(5),
                   static_cast<int>(st.integer(6)), static_cast<int>(st.integer(7)), st.real(8)});
  return out;
}

// Compares the whole screen with the expected one kept beside the tests in `name`.
inline void expect_screen_file(const quiz_run& q, const std::string& name) {
  std::ifstream in(std::string(QUIZ_TEST_DATA) + "/" + name);
  std::vector<std::string> expected;
  for (std::string line; std::getline(in, line);) expected.push_back(line);
  quiz_test::expect_screen(q, expected);
}

// A quiz run with a recorder (and, when asked, the review) on `record_path`.
struct recorded_run {
  quiz_run q;
  record::recorder rec;
  std::optional<record::review> rev;

  recorded_run(const temp_bank& bank, const std::string& record_path, bool review = false)
      : q(bank.path()), rec(record_path, "student", bank.path().string()) {
    q.state.watcher = &rec;
    if (review) {
      rev.emplace(rec, bank.path());
      q.state.chooser = &*rev;
    }
    q.rng.set_fallback(0.0f);
  }
};

}  // namespace record_test
