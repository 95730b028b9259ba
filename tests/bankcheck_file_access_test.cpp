// Things under a bank file's name that are not question files, or are too large to be one: all
// three programs refuse them with the same reason, and none of them blocks or reads without
// bound.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bankcheck/check.hpp"
#include "bankcheck/index_list.hpp"
#include "bankcheck_support.hpp"
#include "console/error.hpp"
#include "quiz/operations.hpp"
#include "quiz_support.hpp"
#include "shuffle_support.hpp"

namespace fs = std::filesystem;

namespace {

using bank_test::index_bytes;
using bank_test::question_file;
using bank_test::temp_bank;

// Topic 1 is the one whose file is replaced; topic 2 is sound.
void write_bank(const temp_bank& b) {
  b.write("TALVO.LST", index_bytes({{"Amino Acids", "1", "1"}, {"Enzymes", "2", "1"}}));
  b.write("TALVOQ1.1", question_file({"mc 4ON,Which is first,a,b,c,d,,,1"}));
  b.write("TALVOQ2.1", question_file({"mc 4ON,Which is second,a,b,c,d,,,2"}));
}

// The quiz's reason line when it loads TALVOQ1.1 (empty when it loads).
std::string quiz_reason(const fs::path& folder) {
  quiz_test::quiz_run q(folder);
  q.rng.set_fallback(0.0f);
  try {
    quiz::build_file_table(q.state);
    q.state.choose_quiz(quiz::quiz_kind::random);
    q.state.question_file_name = "TALVOQ1.1";
    quiz::load_question_file(q.state);
  } catch (const console::program_error& e) {
    return e.what();
  }
  return {};
}

std::string shuffle_reason(const temp_bank& b) {
  shuffle_test::shuffle_run r(b.path());
  r.run();
  const auto rows = r.rows();
  const auto at = std::find(rows.begin(), rows.end(), ">ERROR ...");
  if (at == rows.end() || at + 1 == rows.end()) return "no error report:\n" + r.screen_text();
  return at[1];
}

}  // namespace

TEST(bank_file_access, what_is_no_question_file_is_refused_by_every_program) {
  struct refused_case {
    const char* name;
    std::function<void(const fs::path&)> make;  // given the path of TALVOQ1.1
    std::string quiz;                           // reason lines
    std::string shuffle;
    std::string bankcheck;
  };
  const std::vector<refused_case> cases = {
      {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "TALVOQ1.1: not a regular file", " TALVOQ1.1: not a regular file",
       "TALVOQ1.1: not a regular file"},
      {"directory", [](const fs::path& p) { fs::create_directory(p); },
       "TALVOQ1.1: not a regular file", " TALVOQ1.1: not a regular file",
       "TALVOQ1.1: not a regular file"},
      // The quiz follows a link and finds a device; the shuffler refuses the link itself.
      {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       "TALVOQ1.1: not a regular file", " TALVOQ1.1: not a plain file",
       "TALVOQ1.1: not a plain file (a symbolic link, which shuffle never rewrites; copy the file "
       "in its place)"},
      // A regular file by its mode that a read may wait on for ever (/proc/kmsg) or that changes
      // as it is read: the file system of the opened file tells.
      {"link to a file of /proc",
       [](const fs::path& p) { fs::create_symlink("/proc/self/stat", p); },
       "TALVOQ1.1: a file of the proc file system, which shows the running system, not a bank file",
       " TALVOQ1.1: not a plain file",
       "TALVOQ1.1: not a plain file (a symbolic link, which shuffle never rewrites; copy the file "
       "in its place)"},
      {"2 MiB file",
       [](const fs::path& p) {
         std::ofstream(p, std::ios::binary) << std::string(std::size_t{2} << 20, ' ') << "EOF\r\n";
       },
       "TALVOQ1.1: larger than 1 MiB", " TALVOQ1.1: larger than 1 MiB",
       "TALVOQ1.1: larger than 1 MiB"},
      {"40,000-byte item",
       [](const fs::path& p) {
         std::ofstream(p, std::ios::binary)
             << question_file({"mc 4ON," + std::string(40000, 'x') + ",a,b,c,d,,,1"});
       },
       "TALVOQ1.1, slot 1: an item longer than 32767 bytes",
       " TALVOQ1.1, slot 1: an item longer than 32767 bytes",
       "TALVOQ1.1 slot 1: an item longer than 32767 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    temp_bank b;
    write_bank(b);
    fs::remove(b.path() / "TALVOQ1.1");
    c.make(b.path() / "TALVOQ1.1");
    EXPECT_EQ(quiz_reason(b.path()), c.quiz);
    EXPECT_EQ(shuffle_reason(b), c.shuffle);
    const auto found = bankcheck_test::plain_check(b.path());
    EXPECT_NE(std::find(found.errors.begin(), found.errors.end(), c.bankcheck), found.errors.end())
        << ::testing::PrintToString(found.errors);
  }
}

TEST(bank_file_access, an_index_that_is_no_file_is_refused_by_every_program) {
  temp_bank b;
  write_bank(b);
  fs::remove(b.path() / "TALVO.LST");
  ASSERT_EQ(::mkfifo((b.path() / "TALVO.LST").c_str(), 0600), 0);

  quiz_test::quiz_run q(b.path());
  q.rng.set_fallback(0.5f);
  q.con.key(" ");
  q.run();
  EXPECT_EQ(q.status, 1);
  const auto rows = q.rows();
  const auto at = std::find(rows.begin(), rows.end(), ">ERROR IN PROGRAM...");
  ASSERT_NE(at, rows.end()) << q.con.text_dump();
  EXPECT_EQ(at[1], " TALVO.LST: not a regular file");

  EXPECT_EQ(shuffle_reason(b), " TALVO.LST: not a regular file");

  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(bankcheck::run({b.path().string()}, out, err), 2);
  EXPECT_EQ(err.str(), "bankcheck: TALVO.LST: not a regular file\n");
}
