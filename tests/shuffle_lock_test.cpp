// One run at a time in a bank folder: a second run started while another works on the bank ends
// through the error report and touches nothing, and a holder that was killed never blocks.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "shuffle_support.hpp"

using namespace shuffle_test;

namespace {

// Topic 1 shrinks from three files to two (journal, repair, erase); topic 2 is one file.
void write_bank(const temp_bank& b) {
  b.write("TALVO.LST", index_bytes({{"Amino Acids", "1", "3"}, {"Lipids", "2", "1"}}));
  b.write_topic(
      1, {question_file({mc("a1"), mc("a2"), mc("a3"), mc("a4"), mc("a5"), mc("a6")}),
          question_file({mc("a7"), mc("a8"), mc("a9"), mc("a10"), mc("a11"), mc("a12")}),
          question_file({mc("a13"), mc("a14"), mc("a15"), mc("a16"), mc("a17"), mc("a18")})});
  b.write_topic(2, topic_files("l", 7));
}

// What a run that finds the bank taken shows.
const std::vector<std::string> refused_screen = {
    "***** Let's do the VEXIL Shuffle *****",
    "",
    "",
    "",
    ">ERROR ...",
    " Another shuffle is working on this bank.",
    "",
    "",
    "",
    ">ALL FILES CLOSED.",
    shuffler::support_line,
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
};

}  // namespace

// The second run starts at moments of the first run's rewrite of topic 1 when a start-up
// recovery would take the first run's files for those of a killed run: its temporaries written,
// its journal in place, its first new file in place.
TEST(shuffle_lock, second_run_while_the_first_works_ends_in_the_report_touching_nothing) {
  struct moment {
    std::string kind;
    std::string name;
  };
  const std::vector<moment> moments = {
      {"write", "TALVO.new-1.2"},
      {"rename", "TALVO.JNL"},
      {"exchange", "TALVOQ1.1"},
  };
  for (const auto& m : moments) {
    SCOPED_TRACE(m.kind + " " + m.name);
    temp_bank b;
    write_bank(b);
    const auto original = b.files();
    const auto original_view = view_bank(b);
    bool second_ran = false;
    shuffle_run first(b.path());
    first.files.after(m.kind, m.name, [&] {
      const auto during = b.files();
      shuffle_run second(b.path());
      second.run();
      EXPECT_EQ(second.status, 1);
      expect_screen(second, refused_screen);
      EXPECT_EQ(b.files(), during) << "the second run changed the folder";
      second_ran = true;
    });
    first.run();
    EXPECT_TRUE(second_ran);
    EXPECT_EQ(first.status, 0) << first.screen_text();
    for (int k = 1; k <= 2; ++k)
      EXPECT_EQ(state_of(b, original, original_view, k), topic_state::after) << "topic " << k;
    EXPECT_TRUE(leftovers(b).empty());
  }
}

// The lock is the kernel's: it is held across processes, and it goes with a holder that is
// killed, leaving nothing behind that would stop the next run.
TEST(shuffle_lock, lock_of_a_killed_holder_never_blocks) {
  temp_bank b;
  write_bank(b);
  const auto original = b.files();
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  // Whatever fails below, the holder does not outlive the test.
  struct reaper {
    pid_t pid;
    ~reaper() {
      if (pid > 0 && ::kill(pid, SIGKILL) == 0) ::waitpid(pid, nullptr, 0);
    }
  } reap{holder};
  if (holder == 0) {
    reap.pid = 0;
    shuffler::disk_files files;
    files.lock_folder(b.path());
    const char byte = 1;
    if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the holder did not take the lock";
  ::close(ready[0]);

  {
    shuffle_run blocked(b.path());
    blocked.run();
    EXPECT_EQ(blocked.status, 1);
    expect_screen(blocked, refused_screen);
    EXPECT_EQ(b.files(), original);
  }
  ASSERT_EQ(::kill(holder, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(holder, &status, 0), holder);
  reap.pid = 0;
  ASSERT_TRUE(WIFSIGNALED(status));

  shuffle_run after_kill(b.path());
  after_kill.run();
  EXPECT_EQ(after_kill.status, 0) << after_kill.screen_text();
  EXPECT_TRUE(leftovers(b).empty());
}
