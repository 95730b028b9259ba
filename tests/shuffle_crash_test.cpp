// Real kills: a run on a large generated bank is started in a child process that kills itself
// with SIGKILL at a chosen file operation, over and over. The points are drawn from the run's own
// operations, so every trial stops at a known place whatever the machine's speed. After every
// kill the index names only files that exist; the next start finishes or discards the
// interrupted rewrite, even when that recovery is killed in turn, and then every topic holds
// exactly its questions, each once.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "shuffle_support.hpp"

using namespace shuffle_test;

namespace {

constexpr int topics = 12;
constexpr int trials = 150;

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

struct operation {
  std::string kind;
  std::string file;
};

// Where a run is killed: right after its operation number `op` (1-based), or, when that is a
// write, part way through it, with fewer than all of the file's bytes there (`cut` picks how many).
struct kill_point {
  std::size_t op = 0;
  bool inside_write = false;
  std::size_t cut = 0;
};

// The real disk, counting every operation of the run by kind, and killing the process at the
// chosen point. Nothing of the run after the kill happens: no clean-up, no unwinding. Every
// operation is its own here (a new one will not build until it is), so none escapes the count.
class killing_files final : public shuffler::bank_files {
 public:
  killing_files() = default;
  explicit killing_files(kill_point at) : at_(at), armed_(true) {}
  // The operations so far, in order; only kept by a run that is not armed.
  const std::vector<operation>& log() const { return log_; }

  bool exists(const fs::path& p) override { return after("exists", p, disk_.exists(p)); }
  std::string read(const fs::path& p) override { return after("read", p, disk_.read(p)); }
  void write(const fs::path& p, std::string_view bytes) override {
    cut_short_here(p, bytes, 0644);
    disk_.write(p, bytes);
    after("write", p, 0);
  }
  void write_with_mode(const fs::path& p, std::string_view bytes, unsigned mode) override {
    cut_short_here(p, bytes, mode);
    disk_.write_with_mode(p, bytes, mode);
    after("write_with_mode", p, 0);
  }
  void rename(const fs::path& from, const fs::path& to) override {
    disk_.rename(from, to);
    after("rename", to, 0);
  }
  bool erase(const fs::path& p) override { return after("erase", p, disk_.erase(p)); }
  bool erase_quietly(const fs::path& p) noexcept override {
    return after("erase_quietly", p, disk_.erase_quietly(p));
  }
  void write_record(const fs::path& index, std::size_t n,
                    const bank::index_record& record) override {
    disk_.write_record(index, n, record);
    after("write_record", index, 0);
  }
  void check_record_writable(const fs::path& index, std::size_t n) override {
    disk_.check_record_writable(index, n);
    after("check_record_writable", index, 0);
  }
  void sync_folder(const fs::path& folder) override {
    disk_.sync_folder(folder);
    after("sync_folder", folder, 0);
  }
  std::vector<std::string> names(const fs::path& folder) override {
    return after("names", folder, disk_.names(folder));
  }
  void lock_folder(const fs::path& folder) override {
    disk_.lock_folder(folder);
    after("lock_folder", folder, 0);
  }
  unsigned check_writable(const fs::path& p) override {
    return after("check_writable", p, disk_.check_writable(p));
  }
  std::optional<bank::file_identity> identify(const fs::path& p) override {
    return after("identify", p, disk_.identify(p));
  }
  bool exchange(const fs::path& a, const fs::path& b) override {
    return after("exchange", b, disk_.exchange(a, b));
  }
  void write_owned(const fs::path& p, std::string_view bytes,
                   const bank::file_owner& owner) override {
    cut_short_here(p, bytes, owner.mode);
    disk_.write_owned(p, bytes, owner);
    after("write_owned", p, 0);
  }

 private:
  // A kill inside the write that is the chosen operation, leaving the file as the kernel leaves
  // one whose writer died mid-way: created, cut short, not flushed.
  void cut_short_here(const fs::path& p, std::string_view bytes, unsigned mode) {
    if (!armed_ || count_ + 1 != at_.op || !at_.inside_write) return;
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd >= 0) {
      const std::size_t written = bytes.empty() ? 0 : at_.cut % bytes.size();
      [[maybe_unused]] const ssize_t n = ::write(fd, bytes.data(), written);
    }
    die();
  }
  [[noreturn]] static void die() {
    ::raise(SIGKILL);
    ::_exit(99);  // never reached
  }
  template <typename T>
  T after(const char* kind, const fs::path& p, T result) {
    ++count_;
    if (!armed_) log_.push_back({kind, p.filename().string()});
    if (armed_ && count_ == at_.op) die();
    return result;
  }

  shuffler::disk_files disk_;
  kill_point at_;
  bool armed_ = false;
  std::size_t count_ = 0;
  std::vector<operation> log_;
};

// A whole run, or the recovery alone that a run starts with, on the files given.
enum class job { run, recovery };

int do_job(job what, shuffler::bank_files& files, const fs::path& folder, unsigned seed) {
  if (what == job::recovery) {
    shuffler::rewrite_commit(files, folder, "TALVO").recover();
    return 0;
  }
  console::scripted_console con;
  con.key("x");
  seeded_random rng(seed);
  shuffler::shuffle_state state(con, rng, files, folder);
  return shuffler::run_shuffle(state);
}

// The kinds of the job's operations, counted by doing it here; the folder is put back as it was,
// each file as the same file (a journal names the old files by what they are, not only by their
// bytes), so the killed job takes the same steps. Only the index is written in place: it is
// copied, the others are kept by a second link.
std::vector<operation> operations_of(job what, const temp_bank& b, unsigned seed) {
  const fs::path kept = b.path().string() + ".kept";
  fs::create_directory(kept);
  for (const auto& e : fs::directory_iterator(b.path())) {
    const auto name = e.path().filename();
    if (name == "TALVO.LST") {
      fs::copy_file(e.path(), kept / name);
    } else {
      fs::create_hard_link(e.path(), kept / name);
    }
  }
  killing_files counting;
  EXPECT_EQ(do_job(what, counting, b.path(), seed), 0);
  for (const auto& e : fs::directory_iterator(b.path())) fs::remove(e.path());
  for (const auto& e : fs::directory_iterator(kept))
    fs::rename(e.path(), b.path() / e.path().filename());
  fs::remove(kept);
  return counting.log();
}

// Starts the killed jobs. Each is forked from a small process made once at the start, not from
// the test itself: the test frees much memory, which the sanitizer holds on to for a while, and
// a large process is slow to fork.
class job_starter {
 public:
  explicit job_starter(const temp_bank& b) : folder_(b.path()) {
    int to[2], from[2];
    if (::pipe(to) != 0 || ::pipe(from) != 0) {
      ADD_FAILURE() << "pipe: " << std::strerror(errno);
      return;
    }
    std::fflush(nullptr);  // nothing buffered is written twice
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(to[1]);
      ::close(from[0]);
      serve(to[0], from[1]);
    }
    ::close(to[0]);
    ::close(from[1]);
    requests_ = to[1];
    replies_ = from[0];
    if (pid_ < 0) ADD_FAILURE() << "fork: " << std::strerror(errno);
  }
  ~job_starter() {
    ::close(requests_);  // the starter ends at the end of its requests
    ::close(replies_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  job_starter(const job_starter&) = delete;
  job_starter& operator=(const job_starter&) = delete;

  // The job in a child process that kills itself at the point; true when it died of that kill.
  bool killed_at(job what, unsigned seed, kill_point at) {
    const request r{what, seed, at};
    int status = 0;
    if (::write(requests_, &r, sizeof r) != static_cast<ssize_t>(sizeof r) ||
        ::read(replies_, &status, sizeof status) != static_cast<ssize_t>(sizeof status)) {
      ADD_FAILURE() << "the job starter is gone";
      return false;
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  struct request {
    job what;
    unsigned seed;
    kill_point at;
  };

  [[noreturn]] void serve(int requests, int replies) {
    request r{};
    while (::read(requests, &r, sizeof r) == static_cast<ssize_t>(sizeof r)) {
      const pid_t child = ::fork();
      if (child == 0) {
        int status = 3;
        try {
          killing_files files(r.at);
          status = do_job(r.what, files, folder_, r.seed);
        } catch (...) {
        }
        ::_exit(status);
      }
      int status = -1;  // neither exited nor killed: a failed fork
      if (child > 0) ::waitpid(child, &status, 0);
      if (::write(replies, &status, sizeof status) != static_cast<ssize_t>(sizeof status)) break;
    }
    ::_exit(0);
  }

  fs::path folder_;
  pid_t pid_ = -1;
  int requests_ = -1;
  int replies_ = -1;
};

// A point among the operations: first a kind of operation, so that the rare ones (the index
// correction, the surplus erasures) are hit as often as the many reads, then one of its
// occurrences. Being cut short part way counts as a kind of its own for the writes.
kill_point draw_point(std::mt19937& g, const std::vector<operation>& ops) {
  std::map<std::string, std::vector<std::size_t>> by_kind;
  for (std::size_t i = 0; i < ops.size(); ++i) by_kind[ops[i].kind].push_back(i + 1);
  for (const char* write : {"write", "write_with_mode", "write_owned"}) {
    const auto w = by_kind.find(write);
    if (w == by_kind.end()) continue;
    auto& inside = by_kind["inside write"];
    inside.insert(inside.end(), w->second.begin(), w->second.end());
  }
  auto kind = by_kind.begin();
  std::advance(kind, static_cast<long>(g() % by_kind.size()));
  kill_point p;
  p.op = kind->second[g() % kind->second.size()];
  if (kind->first == "inside write") {
    p.inside_write = true;
    p.cut = g();
  }
  return p;
}

std::string describe(const kill_point& p, const std::vector<operation>& ops) {
  const operation& op = ops[p.op - 1];
  return std::string(p.inside_write ? "inside" : "after") + " operation " + std::to_string(p.op) +
         ", " + op.kind + " " + op.file;
}

unsigned sampling_seed() {
  // A failure is repeated with its seed; another seed explores other points.
  const char* given = std::getenv("SHUFFLE_CRASH_SEED");
  return given != nullptr ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : 99u;
}

fs::path fast_folder() {
  // A memory file system keeps the many flushes cheap; a kill does not depend on them.
  std::error_code ec;
  if (fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return fs::temp_directory_path();
}

}  // namespace

TEST(shuffle_crash, killed_at_any_file_operation_never_loses_or_duplicates_a_question) {
  temp_bank b(fast_folder());
  write_large_bank(b);
  const snapshot original = b.files();
  const bank_view original_view = view_bank(b);
  ASSERT_TRUE(original_view.index_names_existing_files);

  const unsigned seed = sampling_seed();
  std::printf("kill points drawn with seed %u (SHUFFLE_CRASH_SEED)\n", seed);
  std::mt19937 g(seed);
  const std::vector<operation> run_ops = operations_of(job::run, b, 1);
  job_starter starter(b);
  ASSERT_FALSE(run_ops.empty());

  // Right after a kill the quiz can still open every file the index names.
  const auto check_index = [&](const std::string& when) {
    const std::string index = b.read("TALVO.LST");
    for (int k = 1; k <= topics; ++k) {
      const auto count = shuffler::file_count_of(
          bank::parse_record(index.substr(static_cast<std::size_t>(k) * 64, 64)).count);
      ASSERT_TRUE(count.has_value()) << when << ", topic " << k;
      for (int p = 1; p <= *count; ++p) {
        const std::string name = "TALVOQ" + std::to_string(k) + "." + std::to_string(p);
        ASSERT_TRUE(b.has(name)) << when << ": the index names " << name;
      }
    }
  };
  // Once recovered, every topic is either untouched or wholly rewritten.
  const auto check_topics = [&](const std::string& when) {
    const snapshot now = b.files();
    const bank_view v = view_bank(b);
    ASSERT_TRUE(v.index_names_existing_files) << when << ": the index names " << v.missing;
    for (int k = 1; k <= topics; ++k) {
      ASSERT_EQ(v.topics.at(k), original_view.topics.at(k)) << when << ", topic " << k;
      ASSERT_NE(state_of(now, v, original, original_view, k), topic_state::mixed)
          << when << ", topic " << k;
    }
  };

  std::map<std::string, int> killed_after;
  int inside_writes = 0, with_journal = 0, with_temporaries = 0, recoveries_killed = 0;
  for (int trial = 1; trial <= trials; ++trial) {
    b.restore(original);
    const kill_point at = draw_point(g, run_ops);
    std::string when = "trial " + std::to_string(trial) + ", killed " + describe(at, run_ops);
    ASSERT_TRUE(starter.killed_at(job::run, static_cast<unsigned>(trial), at))
        << when << ": the run did not reach its kill point";
    if (at.inside_write) {
      ++inside_writes;
    } else {
      ++killed_after[run_ops[at.op - 1].kind];
    }

    const auto left = leftovers(b);
    with_journal += std::count(left.begin(), left.end(), "TALVO.JNL") > 0;
    with_temporaries += !left.empty();
    check_index(when);
    if (testing::Test::HasFatalFailure()) return;

    // Every other interrupted rewrite is cut short again in its recovery, at a point of its own.
    if (!left.empty() && trial % 2 == 0) {
      const auto recovery_ops = operations_of(job::recovery, b, 0);
      const kill_point again = draw_point(g, recovery_ops);
      when += ", its recovery killed " + describe(again, recovery_ops);
      ASSERT_TRUE(starter.killed_at(job::recovery, 0, again)) << when << ": not reached";
      ++recoveries_killed;
      check_index(when);
      if (testing::Test::HasFatalFailure()) return;
    }

    shuffler::disk_files disk;
    shuffler::rewrite_commit(disk, b.path(), "TALVO").recover();
    ASSERT_TRUE(leftovers(b).empty()) << when;
    check_topics(when);
    if (testing::Test::HasFatalFailure()) return;
  }
  std::printf(
      "%d trials: %d killed inside a write, %d recoveries killed; %d left a journal, %d "
      "temporary files\nkilled after:",
      trials, inside_writes, recoveries_killed, with_journal, with_temporaries);
  for (const auto& [kind, n] : killed_after) std::printf(" %s %d", kind.c_str(), n);
  std::printf("\n");
  // Guards that the points still reach into the rewrites, on both sides of their commit points.
  EXPECT_GT(with_journal, 0);
  EXPECT_GT(with_temporaries, with_journal);

  // A complete run after the last kill leaves every topic rewritten.
  shuffle_run r(b.path());
  r.run();
  EXPECT_EQ(r.status, 0) << r.screen_text();
  const snapshot now = b.files();
  const bank_view v = view_bank(b);
  for (int k = 1; k <= topics; ++k)
    EXPECT_EQ(state_of(now, v, original, original_view, k), topic_state::after) << k;
}
