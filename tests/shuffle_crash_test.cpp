// Real kills: a run on a large generated bank is started in a child process and killed with
// SIGKILL at a random moment, over and over. After every kill the index names only files that
// exist; the next start finishes or discards the interrupted rewrite, and then every topic holds
// exactly its questions, each once.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "shuffle_support.hpp"

using namespace shuffle_test;

namespace {

constexpr int topics = 40;
constexpr int trials = 220;

// Topics of 1 to 10 files, files of 0 to 10 records; some questions are marked for removal,
// some slots empty, some choices end in periods, so most topics shrink and need a repair.
void write_large_bank(const temp_bank& b) {
  std::mt19937 g(2024);
  const auto pick = [&](int n) { return static_cast<int>(g() % static_cast<unsigned>(n)); };
  std::vector<topic> index;
  for (int k = 1; k <= topics; ++k) {
    const int files = pick(10) + 1;
    index.push_back(
        {"Topic " + std::to_string(k), std::to_string(k), shuffler::count_field_of(files)});
    for (int p = 1; p <= files; ++p) {
      std::vector<std::string> records;
      const int n = pick(11);
      for (int i = 0; i < n; ++i) {
        const std::string text =
            "t" + std::to_string(k) + "p" + std::to_string(p) + "q" + std::to_string(i);
        switch (pick(12)) {
          case 0:
            records.push_back("*" + mc(text));
            break;
          case 1:
            records.push_back("mc 4,NO QUESTION,,,,,,,0");
            break;
          case 2:
            records.push_back("T/F," + text + " is a statement long enough,,,,,,,2");
            break;
          case 3:
            records.push_back("mc 4," + text + ",one...,two.,three,four,,,3");
            break;
          default:
            records.push_back(mc(text));
        }
      }
      b.write("TALVOQ" + std::to_string(k) + "." + std::to_string(p), question_file(records));
    }
  }
  b.write("TALVO.LST", index_bytes(index));
}

// The run in a child process, on the real disk layer; returns its pid.
pid_t start_run(const fs::path& folder, unsigned seed) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  console::scripted_console con;
  con.key("x");
  seeded_random rng(seed);
  shuffler::disk_files files;
  shuffler::shuffle_state state(con, rng, files, folder);
  int status = 3;
  try {
    status = shuffler::run_shuffle(state);
  } catch (...) {
  }
  ::_exit(status);
}

fs::path fast_folder() {
  // A memory file system keeps the many flushes cheap; a kill does not depend on them.
  std::error_code ec;
  if (fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return fs::temp_directory_path();
}

}  // namespace

TEST(shuffle_crash, killed_at_random_moments_never_loses_or_duplicates_a_question) {
  temp_bank b(fast_folder());
  write_large_bank(b);
  const snapshot original = b.files();
  const bank_view original_view = view_bank(b);
  ASSERT_TRUE(original_view.index_names_existing_files);

  // How long a whole run takes here, so the kills spread over all of it.
  const auto t0 = std::chrono::steady_clock::now();
  {
    const pid_t child = start_run(b.path(), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  const auto whole =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
  EXPECT_TRUE(leftovers(b).empty());

  std::mt19937 g(99);
  int killed = 0, with_journal = 0, with_temporaries = 0;
  for (int trial = 1; trial <= trials; ++trial) {
    const std::string when = "trial " + std::to_string(trial);
    b.restore(original);
    const auto delay = std::chrono::microseconds(
        g() % static_cast<unsigned>(whole.count() + whole.count() / 10 + 1));
    const pid_t child = start_run(b.path(), static_cast<unsigned>(trial));
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFSIGNALED(status)) {
      ++killed;
    } else {
      ASSERT_EQ(WEXITSTATUS(status), 0) << when;
    }

    const auto left = leftovers(b);
    with_journal += std::count(left.begin(), left.end(), "TALVO.JNL") > 0;
    with_temporaries += !left.empty();
    const bank_view after_kill = view_bank(b);
    ASSERT_TRUE(after_kill.index_names_existing_files)
        << when << ": the index names " << after_kill.missing;

    shuffler::disk_files disk;
    shuffler::rewrite_commit(disk, b.path(), "TALVO").recover();
    ASSERT_TRUE(leftovers(b).empty()) << when;
    const snapshot now = b.files();
    const bank_view v = view_bank(b);
    ASSERT_TRUE(v.index_names_existing_files) << when;
    for (int k = 1; k <= topics; ++k) {
      ASSERT_EQ(v.topics.at(k), original_view.topics.at(k)) << when << ", topic " << k;
      ASSERT_NE(state_of(now, v, original, original_view, k), topic_state::mixed)
          << when << ", topic " << k;
    }
  }
  // The kills must have hit the rewrites themselves, before and after their commit points.
  EXPECT_GT(killed, trials / 2);
  EXPECT_GT(with_journal, 5);
  EXPECT_GT(with_temporaries, with_journal);
  std::printf("%d of %d runs killed; %d left a journal, %d temporary files; a run takes %lld us\n",
              killed, trials, with_journal, with_temporaries,
              static_cast<long long>(whole.count()));

  // A complete run after the last kill leaves every topic rewritten.
  shuffle_run r(b.path());
  r.run();
  EXPECT_EQ(r.status, 0) << r.screen_text();
  const snapshot now = b.files();
  const bank_view v = view_bank(b);
  for (int k = 1; k <= topics; ++k)
    EXPECT_EQ(state_of(now, v, original, original_view, k), topic_state::after) << k;
}
