#pragma once
// Shared fixtures for the quiz's whole-screen tests: a throw-away bank folder, index records,
// and a quiz run against the scripted console.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bank/bank.hpp"
#include "console/error.hpp"
#include "console/scripted_console.hpp"
#include "quiz/operations.hpp"

namespace quiz_test {

struct topic {
  std::string title;
  std::string number;
  std::string count;
};

// The bytes of a subject index listing the topics.
inline std::string index_bytes(const std::vector<topic>& topics) {
  std::string out = bank::format_record({"", std::to_string(topics.size()), ""});
  for (const auto& t : topics) out += bank::format_record({t.title, t.number, t.count});
  return out;
}

// A question file from its records, each a line of nine comma-separated items, ended by EOF.
inline std::string question_file(const std::vector<std::string>& records) {
  std::string out;
  for (const auto& r : records) out += r + "\r\n";
  return out + "EOF\r\n";
}

class temp_bank {
 public:
  temp_bank() {
    static int counter = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("quiz_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~temp_bank() { std::filesystem::remove_all(dir_); }
  temp_bank(const temp_bank&) = delete;
  temp_bank& operator=(const temp_bank&) = delete;

  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

// A quiz wired to a scripted console and scripted draws; run() drives it to its end.
struct quiz_run {
  console::scripted_console con;
  console::scripted_random rng;
  quiz::quiz_state state;
  int status = -1;

  explicit quiz_run(const std::filesystem::path& folder) : state(con, rng, folder) {}
  void run() { status = quiz::run_quiz(state); }

  // Rows 1 to 25 of the screen, trailing blanks removed.
  std::vector<std::string> rows() const {
    std::vector<std::string> r;
    for (int i = 1; i <= console::screen_rows; ++i) r.push_back(con.row_text(i));
    return r;
  }
};

// Compares the whole screen with the expected rows, naming each differing row.
inline void expect_screen(const quiz_run& q, const std::vector<std::string>& expected) {
  ASSERT_EQ(expected.size(), 25u) << "an expected screen has 25 rows";
  const auto got = q.rows();
  for (std::size_t i = 0; i < 25; ++i) EXPECT_EQ(got[i], expected[i]) << "row " << (i + 1);
}

}  // namespace quiz_test
