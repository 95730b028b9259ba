// An author's edit is never thrown away: a question file changed while shuffle works on its topic
// stops the run with that topic as the author left it, and one changed after a run was killed
// stops the next run, changing nothing, with the way out named in the report.
#include <fcntl.h>
#include <sys/stat.h>

#include "shuffle_support.hpp"

using namespace shuffle_test;

namespace {

// Topic 3 as its one file: three questions.
void write_bank(const temp_bank& b) {
  write_three_topics(b, topic_files("l", 3)[0]);
}

const std::string added = mc("added by the author");

enum class edit_kind { in_place, by_rename, same_size_and_time };

struct stat stat_of(const temp_bank& b, const std::string& name) {
  struct stat st {};
  EXPECT_EQ(::stat((b.path() / name).c_str(), &st), 0) << name;
  return st;
}

// The author's edit of a hand-written file: a question added in place or saved by an editor
// under another name and renamed over the file, or a letter changed with the size and the
// modification time kept.
void edit(const temp_bank& b, const std::string& name, edit_kind how) {
  std::string bytes = b.read(name);
  const auto end = bytes.rfind("EOF\r\n");
  ASSERT_NE(end, std::string::npos) << name;
  switch (how) {
    case edit_kind::in_place:
      b.write(name, bytes.insert(end, added + "\r\n"));
      break;
    case edit_kind::by_rename:
      b.write(name + ".swp", bytes.insert(end, added + "\r\n"));
      fs::rename(b.path() / (name + ".swp"), b.path() / name);
      break;
    case edit_kind::same_size_and_time: {
      const struct stat before = stat_of(b, name);
      const auto at = bytes.find(",a,b,");
      ASSERT_NE(at, std::string::npos);
      bytes[at + 3] = 'x';
      b.write(name, bytes);
      const struct timespec times[2] = {before.st_atim, before.st_mtim};
      ASSERT_EQ(::utimensat(AT_FDCWD, (b.path() / name).c_str(), times, 0), 0);
      break;
    }
  }
}

// The topic's question files with their bytes.
snapshot topic_of(const snapshot& all, int k) {
  snapshot out;
  const std::string prefix = "TALVOQ" + std::to_string(k) + ".";
  for (const auto& [name, bytes] : all)
    if (name.starts_with(prefix)) out[name] = bytes;
  return out;
}

std::string joined_screen(const shuffle_run& r) {
  auto screen = r.screen_text();
  std::erase(screen, '\n');
  return screen;
}

// The regular files of the folder (a test may have put a folder in it).
snapshot regular_files(const temp_bank& b) {
  snapshot out;
  for (const auto& e : fs::directory_iterator(b.path()))
    if (e.is_regular_file()) out[e.path().filename().string()] = b.read(e.path().filename());
  return out;
}

}  // namespace

// The edit lands at a moment of the run through the file layer: between the reading of its topic
// and the journal, or after the journal as the new files are swapped in, or after the last check
// of a one-file topic. The topic is left as the author's edit left it, the same file under the
// name, and the topics before it stay rewritten.
TEST(shuffle_edits, file_changed_while_its_topic_is_rewritten_stops_the_run_and_is_kept) {
  struct edit_case {
    std::string name;
    std::string kind;  // the operation of the run the edit follows
    std::string on;
    std::size_t nth;
    std::string edited;
    edit_kind how;
    bool cannot_swap = false;
  };
  const std::vector<edit_case> cases = {
      {"in place, after the first new file is written", "write", "TALVO.new-2.1", 1, "TALVOQ2.2",
       edit_kind::in_place},
      {"by an editor's rename", "write", "TALVO.new-2.1", 1, "TALVOQ2.2", edit_kind::by_rename},
      {"same size and time, other bytes", "write", "TALVO.new-2.1", 1, "TALVOQ2.2",
       edit_kind::same_size_and_time},
      {"a file the rewrite would erase", "write", "TALVO.new-1.1", 1, "TALVOQ1.3",
       edit_kind::in_place},
      {"after the journal, before the swap", "rename", "TALVO.JNL", 1, "TALVOQ1.2",
       edit_kind::in_place},
      {"after the journal, on a file system that cannot swap", "rename", "TALVO.JNL", 1,
       "TALVOQ1.2", edit_kind::in_place, true},
      // The look before the swap (the second at the file) is past: the bytes tell the edit.
      {"one-file topic, after its look before the swap", "identify", "TALVOQ3.1", 2, "TALVOQ3.1",
       edit_kind::same_size_and_time},
      {"the same where the file system cannot swap", "identify", "TALVOQ3.1", 2, "TALVOQ3.1",
       edit_kind::same_size_and_time, true},
  };
  for (const auto& ec : cases) {
    SCOPED_TRACE(ec.name);
    temp_bank b;
    write_bank(b);
    const auto original = b.files();
    const auto original_view = view_bank(b);
    const int topic = ec.edited[6] - '0';
    snapshot edited;
    ino_t edited_inode = 0;
    shuffle_run r(b.path());
    r.files.no_exchange = ec.cannot_swap;
    r.files.after(
        ec.kind, ec.on,
        [&] {
          edit(b, ec.edited, ec.how);
          edited = b.files();
          edited_inode = stat_of(b, ec.edited).st_ino;
        },
        ec.nth);
    r.run();
    ASSERT_FALSE(edited.empty()) << "the edit was never made";
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(joined_screen(r).find(" " + ec.edited +
                                    ": changed while shuffling (after shuffle "
                                    "read it); nothing of topic " +
                                    std::to_string(topic) + " was replaced. Do not edit the bank"),
              std::string::npos)
        << r.screen_text();
    EXPECT_EQ(topic_of(b.files(), topic), topic_of(edited, topic));
    EXPECT_EQ(stat_of(b, ec.edited).st_ino, edited_inode);
    EXPECT_EQ(b.read("TALVO.LST").substr(64 * static_cast<std::size_t>(topic), 64),
              original.at("TALVO.LST").substr(64 * static_cast<std::size_t>(topic), 64));
    EXPECT_TRUE(leftovers(b).empty());
    for (int k = 1; k < topic; ++k)
      EXPECT_EQ(state_of(b, original, original_view, k), topic_state::after) << "topic " << k;
  }
}

// A run killed while rewriting topic 1, then an edit before the next run: that run stops before
// it changes anything, and says what to do; done, the run after it keeps the edit and loses no
// question.
TEST(shuffle_edits, file_changed_after_a_kill_stops_the_next_run_until_the_way_out_is_taken) {
  struct stop_case {
    std::string name;
    std::string kind;  // the last operation of the killed run
    std::string on;
    std::string edited;
    edit_kind how;
    std::string reason;
    std::string remove;  // the way out: the file the reason says to remove
    bool edit_kept;      // the edited file's questions stay in the topic
  };
  const std::vector<stop_case> cases = {
      {"edited in place, its new file waiting", "rename", "TALVO.JNL", "TALVOQ1.2",
       edit_kind::in_place,
       "TALVOQ1.2: changed after shuffle was stopped while rewriting topic 1; nothing was "
       "changed. To keep your edit, remove TALVO.new-1.2 (the shuffled file waiting to replace "
       "it) and run shuffle again",
       "TALVO.new-1.2", true},
      {"edited by rename, another file already swapped in", "exchange", "TALVOQ1.1", "TALVOQ1.2",
       edit_kind::by_rename,
       "TALVOQ1.2: changed after shuffle was stopped while rewriting topic 1; nothing was changed",
       "TALVO.new-1.2", true},
      {"a file the rewrite erases", "rename", "TALVO.JNL", "TALVOQ1.3", edit_kind::in_place,
       "TALVOQ1.3: changed since shuffle read it, so it is not erased; nothing more was changed. "
       "The questions it held before are already in the topic's other files: move TALVOQ1.3 out "
       "of the folder",
       "TALVOQ1.3", false},
  };
  for (const auto& sc : cases) {
    SCOPED_TRACE(sc.name);
    temp_bank b;
    write_bank(b);
    const auto original_view = view_bank(b);
    {
      shuffle_run killed(b.path());
      killed.files.stop_after(sc.kind, sc.on);
      killed.run();
      ASSERT_TRUE(killed.stopped);
    }
    edit(b, sc.edited, sc.how);
    const auto before = b.files();
    {
      shuffle_run next(b.path());
      next.run();
      EXPECT_EQ(next.status, 1);
      EXPECT_NE(joined_screen(next).find(" " + sc.reason), std::string::npos) << next.screen_text();
      EXPECT_EQ(b.files(), before);
    }
    fs::remove(b.path() / sc.remove);
    shuffle_run after(b.path());
    after.run();
    EXPECT_EQ(after.status, 0) << after.screen_text();
    EXPECT_TRUE(leftovers(b).empty());
    const auto v = view_bank(b);
    ASSERT_TRUE(v.index_names_existing_files) << v.missing;
    auto expected = original_view.topics.at(1);
    if (sc.edit_kept) {
      for (auto& q : read_records(question_file({added}))) expected.push_back(q);
      std::sort(expected.begin(), expected.end(), record_less);
    }
    EXPECT_EQ(v.topics.at(1), expected);
    for (int k = 2; k <= 3; ++k) EXPECT_EQ(v.topics.at(k), original_view.topics.at(k));
  }
}

// What a run cannot finish or remove stops it before anything is touched, with the way out: a
// journal that is not shuffle's, a folder under one of shuffle's temporary names.
TEST(shuffle_edits, stuck_states_name_their_way_out_and_change_nothing) {
  struct stuck_case {
    std::string name;
    std::function<void(const temp_bank&)> make;
    std::string reason;
    std::string remove;
  };
  const std::vector<stuck_case> cases = {
      {"foreign journal", [](const temp_bank& b) { b.write("TALVO.JNL", "my notes\n"); },
       "TALVO.JNL: the journal of an interrupted rewrite is incomplete; nothing was changed. If "
       "no shuffle was stopped on this bank, it is not shuffle's: move TALVO.JNL out of the "
       "folder and run shuffle again",
       "TALVO.JNL"},
      {"folder under a temporary name",
       [](const temp_bank& b) { fs::create_directory(b.path() / "TALVO.new-3.1"); },
       "TALVO.new-3.1: not a file, under a name shuffle uses for its own files; nothing was "
       "changed: rename or remove TALVO.new-3.1 and run shuffle again",
       "TALVO.new-3.1"},
  };
  for (const auto& sc : cases) {
    SCOPED_TRACE(sc.name);
    temp_bank b;
    write_bank(b);
    const auto original = b.files();
    const auto original_view = view_bank(b);
    sc.make(b);
    const auto before = regular_files(b);
    {
      shuffle_run r(b.path());
      r.run();
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(joined_screen(r).find(" " + sc.reason + " "), std::string::npos) << r.screen_text();
      EXPECT_EQ(regular_files(b), before);
      EXPECT_TRUE(fs::exists(b.path() / sc.remove));
    }
    fs::remove(b.path() / sc.remove);
    shuffle_run again(b.path());
    again.run();
    EXPECT_EQ(again.status, 0) << again.screen_text();
    for (int k = 1; k <= 3; ++k)
      EXPECT_EQ(state_of(b, original, original_view, k), topic_state::after) << "topic " << k;
  }
}
