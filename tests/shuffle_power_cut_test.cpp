// A power cut at any file operation of a run: what reaches the disk is what was flushed. The
// shuffler flushes every file it writes before the write returns, but the folder's entries (new
// names, renames, swaps, erasures) last only once the folder is flushed; until then the disk may
// keep any of them or none. So the order of the folder flushes is what keeps a rewrite whole:
// the new files' names before the journal that names them, the journal before the first old file
// is replaced, every replacement before the journal goes.
#include <unistd.h>

#include "shuffle_support.hpp"

using namespace shuffle_test;

namespace {

using entries = std::map<std::string, std::string>;  // entry name to its file in the store

// Topic 3 as its one file: a dropped question, a "..." choice and a plain one.
void write_bank(const temp_bank& b) {
  write_three_topics(b, question_file({"*" + mc("gone"), "mc 4,l1,x...,y,z,w,,,2", mc("l2")}));
}

// Which of the folder changes made since the last flush the disk keeps at the cut.
enum class kept { none, latest, all_but_latest };

// The real disk with a model of what has reached it. Every file the run makes is kept alive by a
// second link in a store beside the folder, so that after a cut the folder can be put back to
// the entries that had reached the disk, each the very same file (journals name files by what
// they are, not only by their bytes). A file's bytes are on the disk once the write returns, and
// the index, written in place, is flushed by every record write.
class power_cut_files final : public shuffler::bank_files {
 public:
  power_cut_files(const fs::path& folder, std::size_t cut_after)
      : folder_(folder), store_(folder.string() + ".store"), cut_after_(cut_after) {
    fs::create_directory(store_);
    for (const auto& e : fs::directory_iterator(folder_)) made(e.path().filename().string());
    flushed_ = now_;
  }
  ~power_cut_files() override {
    std::error_code ec;
    fs::remove_all(store_, ec);
  }
  std::size_t operations() const { return count_; }

  // Puts the folder as the disk holds it after the cut.
  void cut(kept which) const {
    auto kept_names = flushed_;
    const std::size_t n = pending_.size();
    for (std::size_t i = 0; i < n; ++i) {
      const bool latest = i + 1 == n;
      if (which == kept::latest ? latest : which == kept::all_but_latest && !latest)
        pending_[i](kept_names);
    }
    for (const auto& e : fs::directory_iterator(folder_)) fs::remove(e.path());
    for (const auto& [name, id] : kept_names) fs::create_hard_link(store_ / id, folder_ / name);
  }

  bool exists(const fs::path& p) override { return after(disk_.exists(p)); }
  std::string read(const fs::path& p) override { return after(disk_.read(p)); }
  void write(const fs::path& p, std::string_view bytes) override {
    disk_.write(p, bytes);
    made(p.filename().string());
    after(0);
  }
  void write_with_mode(const fs::path& p, std::string_view bytes, unsigned mode) override {
    disk_.write_with_mode(p, bytes, mode);
    made(p.filename().string());
    after(0);
  }
  void write_owned(const fs::path& p, std::string_view bytes,
                   const bank::file_owner& owner) override {
    disk_.write_owned(p, bytes, owner);
    made(p.filename().string());
    after(0);
  }
  void rename(const fs::path& from, const fs::path& to) override {
    disk_.rename(from, to);
    // The entry names the file the old name named when it was renamed, whether or not that
    // name ever reached the disk.
    const std::string a = from.filename().string(), b = to.filename().string();
    change([a, b, id = now_.at(a)](entries& n) {
      n.erase(a);
      n[b] = id;
    });
    after(0);
  }
  bool exchange(const fs::path& a, const fs::path& b) override {
    const bool done = disk_.exchange(a, b);
    const std::string x = a.filename().string(), y = b.filename().string();
    if (done)
      change([x, y, to_x = now_.at(y), to_y = now_.at(x)](entries& n) {
        n[x] = to_x;
        n[y] = to_y;
      });
    return after(done);
  }
  bool erase(const fs::path& p) override {
    const bool done = disk_.erase(p);
    change([x = p.filename().string()](entries& n) { n.erase(x); });
    return after(done);
  }
  bool erase_quietly(const fs::path& p) noexcept override {
    const bool done = disk_.erase_quietly(p);
    change([x = p.filename().string()](entries& n) { n.erase(x); });
    return done;
  }
  void write_record(const fs::path& index, std::size_t n,
                    const bank::index_record& record) override {
    disk_.write_record(index, n, record);
    after(0);
  }
  void check_record_writable(const fs::path& index, std::size_t n) override {
    disk_.check_record_writable(index, n);
    after(0);
  }
  void sync_folder(const fs::path& folder) override {
    disk_.sync_folder(folder);
    flushed_ = now_;
    pending_.clear();
    after(0);
  }
  std::vector<std::string> names(const fs::path& folder) override {
    return after(disk_.names(folder));
  }
  void lock_folder(const fs::path& folder) override {
    disk_.lock_folder(folder);
    after(0);
  }
  unsigned check_writable(const fs::path& p) override { return after(disk_.check_writable(p)); }
  std::optional<bank::file_identity> identify(const fs::path& p) override {
    return after(disk_.identify(p));
  }

 private:
  // A new file under the name: linked into the store, the name not yet on the disk.
  void made(const std::string& name) {
    const std::string id = std::to_string(++files_made_);
    fs::create_hard_link(folder_ / name, store_ / id);
    change([name, id](entries& n) { n[name] = id; });
  }
  void change(std::function<void(entries&)> f) {
    f(now_);
    pending_.push_back(std::move(f));
  }
  template <typename T>
  T after(T result) {
    if (++count_ == cut_after_) throw run_stopped{};
    return result;
  }

  shuffler::disk_files disk_;
  fs::path folder_;
  fs::path store_;
  std::size_t cut_after_;
  std::size_t count_ = 0;
  std::size_t files_made_ = 0;
  entries now_;
  entries flushed_;
  std::vector<std::function<void(entries&)>> pending_;
};

fs::path fast_folder() {
  // A memory file system keeps the many flushes cheap; the model does not depend on them.
  std::error_code ec;
  if (fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return fs::temp_directory_path();
}

int run_on(shuffler::bank_files& files, const fs::path& folder) {
  console::scripted_console con;
  con.key("x");
  seeded_random rng(7);
  shuffler::shuffle_state state(con, rng, files, folder);
  return shuffler::run_shuffle(state);
}

}  // namespace

// A cut after every operation of a run, keeping none, only the latest or all but the latest of
// the unflushed folder changes. Right after it the index names only files that exist; the next
// start then leaves every topic either as it was or wholly rewritten with exactly its questions,
// and a topic whose journal had reached the disk is always finished, never given up.
TEST(shuffle_power_cut, flush_order_keeps_every_topic_whole_at_a_cut_after_any_operation) {
  std::size_t operations = 0;
  {
    temp_bank b(fast_folder());
    write_bank(b);
    power_cut_files counting(b.path(), 0);
    ASSERT_EQ(run_on(counting, b.path()), 0);
    operations = counting.operations();
  }
  ASSERT_GT(operations, 40u);
  for (std::size_t k = 1; k <= operations; ++k) {
    for (const kept which : {kept::none, kept::latest, kept::all_but_latest}) {
      const std::string when = "cut after operation " + std::to_string(k) + ", keeping " +
                               (which == kept::none     ? "none"
                                : which == kept::latest ? "the latest"
                                                        : "all but the latest");
      temp_bank b(fast_folder());
      write_bank(b);
      const auto original = b.files();
      const auto original_view = view_bank(b);
      {
        power_cut_files files(b.path(), k);
        bool cut = false;
        try {
          run_on(files, b.path());
        } catch (const run_stopped&) {
          cut = true;
        }
        ASSERT_TRUE(cut) << when;
        files.cut(which);
      }
      const auto after_cut = view_bank(b);
      EXPECT_TRUE(after_cut.index_names_existing_files) << when << ": " << after_cut.missing;
      std::string journal_topic;
      if (b.has("TALVO.JNL"))
        journal_topic = shuffler::parse_journal("TALVO", b.read("TALVO.JNL")).topic;

      shuffler::disk_files disk;
      try {
        shuffler::rewrite_commit(disk, b.path(), "TALVO").recover();
      } catch (const console::program_error& e) {
        ADD_FAILURE() << when << ": the recovery stopped: " << e.what();
        continue;
      }
      EXPECT_TRUE(leftovers(b).empty()) << when;
      const auto now = b.files();
      const auto v = view_bank(b);
      ASSERT_TRUE(v.index_names_existing_files) << when << ": " << v.missing;
      for (int t = 1; t <= 3; ++t) {
        EXPECT_EQ(v.topics.at(t), original_view.topics.at(t)) << when << ", topic " << t;
        const auto state = state_of(now, v, original, original_view, t);
        EXPECT_NE(state, topic_state::mixed) << when << ", topic " << t;
        if (journal_topic == std::to_string(t)) {
          EXPECT_EQ(state, topic_state::after) << when << ": the journal of topic " << t
                                               << " was on the disk, yet it was not finished";
        }
      }
    }
  }
}
