// A rewritten question file keeps the permission bits of the file it replaces, whatever the
// umask, and a question file the user may not write stops the run before its topic is touched.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "shuffle_support.hpp"

using namespace shuffle_test;

namespace {

constexpr uid_t nobody = 65534;

// The superuser may write any file, so then the bank is given to an unprivileged user and the
// run is made in a child process as that user.
outcome run_unprivileged(const temp_bank& b) {
  if (::geteuid() != 0) {
    shuffle_run r(b.path());
    r.run();
    return {r.status, r.rows()};
  }
  const auto give = [](const fs::path& p) { return ::chown(p.c_str(), nobody, nobody) == 0; };
  if (!give(b.path())) return {};
  for (const auto& [name, bytes] : b.files())
    if (!give(b.path() / name)) return {};
  return run_as(b, {nobody, nobody, {}});
}

unsigned mode_of(const temp_bank& b, const std::string& name) {
  struct stat st {};
  if (::stat((b.path() / name).c_str(), &st) != 0) return 07777;
  return static_cast<unsigned>(st.st_mode) & 0777u;
}

// The umask of the process for the life of the object.
struct umask_set {
  explicit umask_set(mode_t m) : old(::umask(m)) {}
  ~umask_set() { ::umask(old); }
  mode_t old;
};

}  // namespace

TEST(shuffle_modes, new_files_keep_the_modes_of_the_files_they_replace) {
  struct mode_case {
    std::string name;
    std::vector<unsigned> topic1;  // TALVOQ1.1 to 1.3: 18 questions, two files after the run
    unsigned topic2;               // TALVOQ2.1
    std::string refused;           // the reason line when the run stops
  };
  const std::vector<mode_case> cases = {
      {"private bank", {0600, 0600, 0600}, 0600, ""},
      {"each file its own, more open than the umask", {0640, 0604, 0666}, 0666, ""},
      {"group may write", {0664, 0660, 0620}, 0660, ""},
      {"first file read-only",
       {0444, 0644, 0644},
       0644,
       "TALVOQ1.1: cannot open for writing: Permission denied"},
      {"surplus file read-only",
       {0644, 0644, 0400},
       0644,
       "TALVOQ1.3: cannot open for writing: Permission denied"},
      {"file of a one-file topic read-only",
       {0644, 0644, 0644},
       0444,
       "TALVOQ2.1: cannot open for writing: Permission denied"},
  };
  const umask_set umask_022(022);
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    temp_bank b;
    b.write("TALVO.LST", index_bytes({{"Amino Acids", "1", "3"}, {"Lipids", "2", "1"}}));
    for (int p = 1; p <= 3; ++p) {
      // Six questions a file, so that the topic needs one file less.
      std::vector<std::string> records;
      for (int i = 1; i <= 6; ++i) records.push_back(mc("a" + std::to_string(p * 10 + i)));
      b.write("TALVOQ1." + std::to_string(p), question_file(records));
    }
    b.write_topic(2, topic_files("l", 7));
    for (int p = 1; p <= 3; ++p)
      ASSERT_EQ(::chmod((b.path() / ("TALVOQ1." + std::to_string(p))).c_str(),
                        tc.topic1[static_cast<std::size_t>(p - 1)]),
                0);
    ASSERT_EQ(::chmod((b.path() / "TALVOQ2.1").c_str(), tc.topic2), 0);
    const auto original = b.files();
    const auto original_view = view_bank(b);

    const outcome o = run_unprivileged(b);
    ASSERT_EQ(o.rows.size(), 25u) << "the run did not report back";
    std::string screen;
    for (const auto& row : o.rows) screen += row + "\n";
    EXPECT_TRUE(leftovers(b).empty());
    if (tc.refused.empty()) {
      EXPECT_EQ(o.status, 0) << screen;
      EXPECT_EQ(mode_of(b, "TALVOQ1.1"), tc.topic1[0]);
      EXPECT_EQ(mode_of(b, "TALVOQ1.2"), tc.topic1[1]);
      EXPECT_FALSE(b.has("TALVOQ1.3"));
      EXPECT_EQ(mode_of(b, "TALVOQ2.1"), tc.topic2);
      for (int k = 1; k <= 2; ++k)
        EXPECT_EQ(state_of(b, original, original_view, k), topic_state::after) << "topic " << k;
      continue;
    }
    EXPECT_EQ(o.status, 1) << screen;
    EXPECT_NE(std::find(o.rows.begin(), o.rows.end(), " " + tc.refused), o.rows.end()) << screen;
    // The refusing topic is untouched; a topic before it was rewritten.
    const int refusing = tc.refused[6] - '0';
    for (int k = 1; k <= 2; ++k)
      EXPECT_EQ(state_of(b, original, original_view, k),
                k < refusing ? topic_state::after : topic_state::before)
          << "topic " << k;
    for (int p = 1; p <= 3 && refusing == 1; ++p)
      EXPECT_EQ(mode_of(b, "TALVOQ1." + std::to_string(p)),
                tc.topic1[static_cast<std::size_t>(p - 1)]);
    EXPECT_EQ(mode_of(b, "TALVOQ2.1"), tc.topic2);
  }
}
