// bankcheck --index LIST -o FILE: the index is replaced whole, and only by a sound list.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "bank_fixture.hpp"
#include "bankcheck/check.hpp"
#include "bankcheck/index_list.hpp"

namespace fs = std::filesystem;

namespace {

using bank_test::temp_bank;

struct ran {
  int status;
  std::string out;
  std::string err;
};

// Runs the checker in-process with string streams in place of the standard ones, so a test can
// compare the exit status and both texts exactly.
ran bankcheck_with(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = bankcheck::run(args, out, err);
  return {status, out.str(), err.str()};
}

}  // namespace

TEST(bankcheck_index, written_with_o_only_from_a_sound_list) {
  temp_bank b;
  const std::string list = "1 Amino Acids\n2 Enzymes\n";
  b.write("topics.txt", list);
  // The first line is sound and the second has a count of 11, one above the limit of 10, so a
  // single bad line must refuse the whole list.
  b.write("bad.txt", "1 Amino Acids\n11 Too many files\n");
  // Known old bytes let the test tell an index left alone from one replaced.
  b.write("TALVO.LST", "the old index");
  const std::string target = (b.path() / "TALVO.LST").string();

  const auto bad = bankcheck_with({"--index", (b.path() / "bad.txt").string(), "-o", target});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err,
            "bankcheck: line 2: expected a file count 1 to 10, blanks and a title of at most 60 "
            "bytes\n");
  EXPECT_EQ(b.read("TALVO.LST"), "the old index");

  const auto good = bankcheck_with({"--index", (b.path() / "topics.txt").string(), "-o", target});
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_EQ(good.out, "");
  // The expected bytes come from the library's own conversion, so this checks what reaches the
  // file, not the index format itself.
  EXPECT_EQ(b.read("TALVO.LST"), bankcheck::index_from_list(list));
  // Nothing but the lists and the index is left in the folder, and the index is readable by
  // others as any new file.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(b.path())) names.push_back(e.path().filename());
  // Directory order is unspecified; sorting by byte puts the capitals of TALVO.LST before the
  // lower-case names.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"TALVO.LST", "bad.txt", "topics.txt"}));
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // The mask can only be read by setting it, so it is put back at once. With a mask of 022 the
  // expected mode is 0666 & ~022 = 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);

  // Without -o the index goes to standard output.
  const auto printed = bankcheck_with({"--index", (b.path() / "topics.txt").string()});
  EXPECT_EQ(printed.out, bankcheck::index_from_list(list));
}

TEST(bankcheck_index, options_of_the_other_mode_are_refused) {
  temp_bank b;
  b.write("topics.txt", "1 Amino Acids\n");
  // The target x does not exist beforehand, so the last check can show that the refused run
  // created nothing.
  const auto o_alone = bankcheck_with({"-o", (b.path() / "x").string(), b.path().string()});
  EXPECT_EQ(o_alone.status, 2);
  EXPECT_EQ(o_alone.err, "bankcheck: -o is for --index\n");
  const auto format =
      bankcheck_with({"--index", (b.path() / "topics.txt").string(), "--format=plain"});
  EXPECT_EQ(format.status, 2);
  EXPECT_FALSE(fs::exists(b.path() / "x"));
}
