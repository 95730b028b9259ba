#pragma once
// Shared fixtures for the shuffler's tests: a throw-away bank folder, bank builders, a file
// layer that fails or stops at a chosen operation, a shuffler run on the scripted console, and
// a reader that tells what questions a bank holds.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bank/bank.hpp"
#include "bank_fixture.hpp"
#include "console/error.hpp"
#include "console/item_reader.hpp"
#include "console/scripted_console.hpp"
#include "screen_support.hpp"
#include "shuffle/files.hpp"
#include "shuffle/journal.hpp"
#include "shuffle/operations.hpp"

namespace shuffle_test {

namespace fs = std::filesystem;

using bank_test::index_bytes;
using bank_test::question_file;
using bank_test::snapshot;
using bank_test::temp_bank;
using bank_test::topic;

// A multiple-choice record whose question text tells it apart.
inline std::string mc(const std::string& text) {
  return "mc 4," + text + ",a,b,c,d,,,1";
}

// n records "<prefix>1" ... "<prefix>n", ten to a file: the files of a hand-written topic.
inline std::vector<std::string> topic_files(const std::string& prefix, int n) {
  std::vector<std::string> files;
  for (int first = 1; first <= n; first += 10) {
    std::vector<std::string> records;
    for (int i = first; i < first + 10 && i <= n; ++i)
      records.push_back(mc(prefix + std::to_string(i)));
    files.push_back(question_file(records));
  }
  return files;
}

// Three topics: topic 1 needs one file less after a run (18 questions in three files), topic 2
// keeps its two files, topic 3 is the one file given.
inline void write_three_topics(const temp_bank& b, const std::string& topic_3_file) {
  b.write("TALVO.LST",
          index_bytes({{"Amino Acids", "1", "3"}, {"Enzymes", "2", "2"}, {"Lipids", "3", "1"}}));
  for (int p = 1; p <= 3; ++p) {
    std::vector<std::string> records;
    for (int i = 1; i <= 6; ++i) records.push_back(mc("a" + std::to_string(p * 10 + i)));
    b.write("TALVOQ1." + std::to_string(p), question_file(records));
  }
  b.write_topic(2, topic_files("e", 15));
  b.write("TALVOQ3.1", topic_3_file);
}

using console::seeded_random;

// Escapes the run as a kill would: nothing after the operation happens, no clean-up.
struct run_stopped {};

// The disk, with one chosen operation made to fail or to be the last one the run makes.
class test_files final : public shuffler::bank_files {
 public:
  enum class mode { none, fail, stop_after };
  struct op {
    std::string kind;
    std::string name;
  };

  // Operation n of the run (1-based, counting only the chosen kind) fails or is the last.
  void fail_at(std::size_t n) { mode_ = mode::fail, at_ = n; }
  void stop_after(std::size_t n) { mode_ = mode::stop_after, at_ = n; }
  // The first operation of the kind on the named file is the last one of the run.
  void stop_after(std::string kind, std::string name) {
    mode_ = mode::stop_after, at_ = 1, kind_ = std::move(kind), name_ = std::move(name);
  }
  // Only operations of this kind count (an empty kind counts all).
  void only(std::string kind) { kind_ = std::move(kind); }
  // Right after the nth operation of the kind on the named file, before the run goes on.
  void after(std::string kind, std::string name, std::function<void()> then, std::size_t nth = 1) {
    after_kind_ = std::move(kind), after_name_ = std::move(name), after_ = std::move(then);
    after_nth_ = nth;
  }
  void fail_writes(std::string reason) { write_failure_ = std::move(reason); }
  const std::vector<op>& log() const { return log_; }

 private:
  template <typename F>
  auto act(const char* kind, const fs::path& p, F&& f) {
    log_.push_back({kind, p.filename().string()});
    const bool counts =
        (kind_.empty() || kind_ == kind) && (name_.empty() || name_ == p.filename().string());
    if (counts) ++count_;
    const bool here = counts && count_ == at_;
    if (here && mode_ == mode::fail)
      throw console::program_error("injected failure of " + std::string(kind) + " on " +
                                   p.filename().string());
    auto result = f();
    if (here && mode_ == mode::stop_after) throw run_stopped{};
    if (after_ && kind == after_kind_ && p.filename().string() == after_name_ && --after_nth_ == 0)
      std::exchange(after_, nullptr)();
    return result;
  }

  template <typename F>
  void write_as(const fs::path& p, std::string_view bytes, F&& disk_write) {
    act("write", p, [&] {
      if (!write_failure_.empty()) {
        // A full disk: the file is created and part of it written before the failure.
        std::ofstream(p, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
        throw console::program_error(p.filename().string() + ": cannot write: " + write_failure_);
      }
      disk_write();
      return 0;
    });
  }

 public:
  bool exists(const fs::path& p) override {
    return act("exists", p, [&] { return disk_.exists(p); });
  }
  std::string read(const fs::path& p) override {
    return act("read", p, [&] { return disk_.read(p); });
  }
  void write(const fs::path& p, std::string_view bytes) override {
    write_as(p, bytes, [&] { disk_.write(p, bytes); });
  }
  void rename(const fs::path& from, const fs::path& to) override {
    act("rename", to, [&] {
      disk_.rename(from, to);
      return 0;
    });
  }
  bool erase(const fs::path& p) override {
    return act("erase", p, [&] { return disk_.erase(p); });
  }
  bool erase_quietly(const fs::path& p) noexcept override {
    log_.push_back({"erase_quietly", p.filename().string()});
    return disk_.erase_quietly(p);
  }
  void write_record(const fs::path& index, std::size_t n,
                    const bank::index_record& record) override {
    act("write_record", index, [&] {
      disk_.write_record(index, n, record);
      return 0;
    });
  }
  void check_record_writable(const fs::path& index, std::size_t n) override {
    act("check_record_writable", index, [&] {
      disk_.check_record_writable(index, n);
      return 0;
    });
  }
  void sync_folder(const fs::path& folder) override {
    act("sync_folder", folder, [&] {
      disk_.sync_folder(folder);
      return 0;
    });
  }
  std::vector<std::string> names(const fs::path& folder) override {
    return act("names", folder, [&] { return disk_.names(folder); });
  }
  void lock_folder(const fs::path& folder) override {
    act("lock_folder", folder, [&] {
      disk_.lock_folder(folder);
      return 0;
    });
  }
  void write_with_mode(const fs::path& p, std::string_view bytes, unsigned bits) override {
    write_as(p, bytes, [&] { disk_.write_with_mode(p, bytes, bits); });
  }
  unsigned check_writable(const fs::path& p) override {
    return act("check_writable", p, [&] { return disk_.check_writable(p); });
  }
  std::optional<bank::file_identity> identify(const fs::path& p) override {
    return act("identify", p, [&] { return disk_.identify(p); });
  }
  bool exchange(const fs::path& a, const fs::path& b) override {
    return act("exchange", b, [&] { return !no_exchange && disk_.exchange(a, b); });
  }
  void write_owned(const fs::path& p, std::string_view bytes,
                   const bank::file_owner& owner) override {
    write_as(p, bytes, [&] { disk_.write_owned(p, bytes, owner); });
  }
  // As a file system that cannot swap two entries.
  bool no_exchange = false;

 private:
  shuffler::disk_files disk_;
  mode mode_ = mode::none;
  std::size_t at_ = 0;
  std::size_t count_ = 0;
  std::string kind_;
  std::string name_;
  std::string write_failure_;
  std::vector<op> log_;
  std::string after_kind_;
  std::string after_name_;
  std::function<void()> after_;
  std::size_t after_nth_ = 0;
};

// A shuffler wired to a scripted console and a file layer; run() drives it to its end.
struct shuffle_run {
  console::scripted_console con;
  seeded_random seeded{7};
  console::scripted_random scripted;
  console::random_source* rng = &seeded;
  test_files files;
  shuffler::shuffle_state state;
  int status = -1;
  bool stopped = false;

  explicit shuffle_run(const fs::path& folder, bool scripted_draws = false)
      : state(con, scripted_draws ? static_cast<console::random_source&>(scripted) : seeded, files,
              folder) {
    con.key("x");  // the closing key
  }
  // No screen writes row 25, which a window of 24 rows does not show.
  ~shuffle_run() { EXPECT_FALSE(con.drew_on_row_25()) << "something was drawn on row 25"; }
  void run() {
    try {
      status = shuffler::run_shuffle(state);
    } catch (const run_stopped&) {
      stopped = true;
    }
  }
  std::vector<std::string> rows() const { return screen_test::screen_rows(con); }
  std::string screen_text() const { return con.text_dump(); }
};

// What a run in a child process reported: its exit status and its 25 rows (none when the child
// could not take its credentials or report).
struct outcome {
  int status = -1;
  std::vector<std::string> rows;
};

// Who a run in a child process is; only the superuser can become anyone.
struct credentials {
  uid_t user;
  gid_t group;
  std::vector<gid_t> groups;  // supplementary groups
};

// The run in a child process under the credentials; it sends its status and screen back.
inline outcome run_as(const temp_bank& b, const credentials& who) {
  int out[2];
  if (::pipe(out) != 0) return {};
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t child = ::fork();
  if (child < 0) return {};
  if (child == 0) {
    ::close(out[0]);
    if (::setgroups(who.groups.size(), who.groups.data()) != 0 || ::setgid(who.group) != 0 ||
        ::setuid(who.user) != 0)
      ::_exit(1);
    shuffle_run r(b.path());
    r.run();
    std::string text = std::to_string(r.status) + "\n";
    for (const auto& row : r.rows()) text += row + "\n";
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t n = ::write(out[1], text.data() + done, text.size() - done);
      if (n <= 0) ::_exit(1);
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(out[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;)
    text.append(buf, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return {};
  outcome o;
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);
  o.status = std::stoi(line);
  while (std::getline(lines, line)) o.rows.push_back(line);
  return o;
}

inline void expect_screen(const shuffle_run& r, const std::vector<std::string>& expected) {
  screen_test::expect_rows(r.con, expected);
}

// The records of a question file as a reader of the bank sees them: up to ten slots, stopping
// at the end marker; empty slots included.
inline std::vector<bank::question_record> read_records(const std::string& bytes) {
  console::item_reader in(bytes);
  std::vector<bank::question_record> out;
  for (int slot = 1; slot <= 10 && !in.at_end(); ++slot) {
    bank::question_record q;
    q.slot_type = in.read_item();
    if (in.at_end()) break;
    q.slot_text = in.read_item();
    for (auto& c : q.slot_choice) c = in.read_item();
    q.slot_answer = in.read_item();
    out.push_back(std::move(q));
  }
  return out;
}

inline bool record_less(const bank::question_record& a, const bank::question_record& b) {
  return std::tie(a.slot_type, a.slot_text, a.slot_choice, a.slot_answer) <
         std::tie(b.slot_type, b.slot_text, b.slot_choice, b.slot_answer);
}

// The questions a topic stands for: what a shuffle keeps of it (no empty slots, no drop-marked
// questions, no trailing periods on choices), sorted. A shuffle run never changes this.
inline std::vector<bank::question_record> kept_questions(
    const std::vector<bank::question_record>& records) {
  std::vector<bank::question_record> out;
  for (auto q : records) {
    if (q.slot_text == "NO QUESTION" || q.slot_text == "no question" ||
        q.slot_text == "No question")
      continue;
    if (!q.slot_type.empty() && q.slot_type[0] == '*') continue;
    for (auto& c : q.slot_choice)
      while (!c.empty() && c.back() == '.') c.pop_back();
    out.push_back(std::move(q));
  }
  std::sort(out.begin(), out.end(), record_less);
  return out;
}

struct bank_view {
  bool index_names_existing_files = true;
  std::string missing;  // the first file the index names that is not there
  std::map<int, std::vector<bank::question_record>> topics;  // kept questions by topic
  std::map<int, int> counts;                                 // files by topic
};

// Reads the bank the way the quiz finds its files: the index, then every file it names.
inline bank_view view_bank(const temp_bank& b) {
  bank_view v;
  const std::string index = b.read("TALVO.LST");
  const int n = static_cast<int>(console::number_value(bank::parse_record(index).number));
  for (int k = 1; k <= n; ++k) {
    const auto rec = bank::parse_record(index.substr(static_cast<std::size_t>(k) * 64, 64));
    const int count = rec.count == "0" ? 10 : rec.count[0] - '0';
    v.counts[k] = count;
    std::vector<bank::question_record> all;
    for (int p = 1; p <= count; ++p) {
      const std::string name = "TALVOQ" + std::to_string(k) + "." + std::to_string(p);
      if (!b.has(name)) {
        if (v.index_names_existing_files) v.missing = name;
        v.index_names_existing_files = false;
        continue;
      }
      for (auto& q : read_records(b.read(name))) all.push_back(std::move(q));
    }
    v.topics[k] = kept_questions(all);
  }
  return v;
}

// Names of temporary files and journals left in the folder.
inline std::vector<std::string> leftovers(const temp_bank& b) {
  std::vector<std::string> out;
  for (const auto& [name, bytes] : b.files())
    if (shuffler::is_temporary_name("TALVO", name) || name == shuffler::journal_name("TALVO"))
      out.push_back(name);
  return out;
}

enum class topic_state { before, after, mixed };

// Before: the topic's files and index record are byte for byte what they were. After: the index
// names only files in the written form, with exactly the questions the topic stands for, and none
// of the topic's other files is left.
inline topic_state state_of(const snapshot& now, const bank_view& v, const snapshot& original,
                            const bank_view& original_view, int k) {
  const std::string prefix = "TALVOQ" + std::to_string(k) + ".";
  bool same = true;
  for (const auto& [name, bytes] : original)
    if (name.starts_with(prefix)) same = same && now.count(name) && now.at(name) == bytes;
  const auto record = [&](const snapshot& of) {
    return of.at("TALVO.LST").substr(static_cast<std::size_t>(k) * 64, 64);
  };
  if (same && record(now) == record(original)) return topic_state::before;
  if (!v.index_names_existing_files || v.topics.at(k) != original_view.topics.at(k))
    return topic_state::mixed;
  const int count = v.counts.at(k);
  for (int p = 1; p <= original_view.counts.at(k); ++p) {
    const std::string name = prefix + std::to_string(p);
    if (p > count && now.count(name)) return topic_state::mixed;
    if (p <= count && !now.at(name).ends_with("\",EOF\r\n")) return topic_state::mixed;
  }
  return topic_state::after;
}

inline topic_state state_of(const temp_bank& b, const snapshot& original,
                            const bank_view& original_view, int k) {
  return state_of(b.files(), view_bank(b), original, original_view, k);
}

}  // namespace shuffle_test

namespace bank {
// Readable failures: a record as its nine items.
inline void PrintTo(const question_record& q, std::ostream* os) {
  *os << "{" << q.slot_type << "|" << q.slot_text;
  for (const auto& c : q.slot_choice) *os << "|" << c;
  *os << "|" << q.slot_answer << "}";
}
}  // namespace bank
