// A run never loses or duplicates a question: every file operation of a run is made to fail in
// turn, or to be the last one the run makes (as a kill would), and the bank is checked after it
// and after the run that follows.
#include <sys/stat.h>
#include <sys/wait.h>

#include "shuffle_support.hpp"

using namespace shuffle_test;

namespace {

// Topic 1 needs fewer files after the run (18 questions in three files), topic 2 keeps its two
// files, topic 3 has a dropped question and trailing periods to lose.
void write_bank(const temp_bank& b) {
  b.write("TALVO.LST",
          index_bytes({{"Amino Acids", "1", "3"}, {"Enzymes", "2", "2"}, {"Lipids", "3", "1"}}));
  b.write_topic(
      1, {question_file({mc("a1"), mc("a2"), mc("a3"), mc("a4"), mc("a5"), mc("a6")}),
          question_file({mc("a7"), mc("a8"), mc("a9"), mc("a10"), mc("a11"), mc("a12")}),
          question_file({mc("a13"), mc("a14"), mc("a15"), mc("a16"), mc("a17"), mc("a18")})});
  b.write_topic(2, topic_files("e", 15));
  b.write_topic(3, {question_file({"*" + mc("gone"), "mc 4,l1,x...,y,z,w,,,2", mc("l2")})});
}

void expect_whole(const temp_bank& b, const snapshot& original, const bank_view& original_view,
                  const std::string& when) {
  const auto v = view_bank(b);
  EXPECT_TRUE(v.index_names_existing_files) << when << ": the index names " << v.missing;
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(v.topics.at(k), original_view.topics.at(k)) << when << ": topic " << k;
    EXPECT_NE(state_of(b, original, original_view, k), topic_state::mixed)
        << when << ": topic " << k;
  }
}

// The operations of a complete run on the bank.
std::vector<test_files::op> complete_run_log() {
  temp_bank b;
  write_bank(b);
  shuffle_run r(b.path());
  r.run();
  EXPECT_EQ(r.status, 0);
  return r.files.log();
}

std::string describe(const std::vector<test_files::op>& log, std::size_t k) {
  return "operation " + std::to_string(k) + " (" + log[k - 1].kind + " " + log[k - 1].name + ")";
}

}  // namespace

// Every operation the run makes, in turn, is the last: the files are left as a kill leaves
// them. Even then the index names only files that exist; the next start finishes or discards
// the interrupted rewrite, and a complete run after it leaves every question exactly once.
TEST(shuffle_recovery, run_stopped_after_each_file_operation) {
  auto log = complete_run_log();
  std::erase_if(log, [](const auto& op) { return op.kind == "erase_quietly"; });
  ASSERT_GT(log.size(), 40u);
  for (std::size_t k = 1; k <= log.size(); ++k) {
    const std::string when = "stopped after " + describe(log, k);
    temp_bank b;
    write_bank(b);
    const auto original = b.files();
    const auto original_view = view_bank(b);
    {
      shuffle_run r(b.path());
      r.files.stop_after(k);
      r.run();
      ASSERT_TRUE(r.stopped) << when;
    }
    EXPECT_TRUE(view_bank(b).index_names_existing_files) << when;

    shuffler::disk_files disk;
    shuffler::rewrite_commit(disk, b.path(), "TALVO").recover();
    EXPECT_TRUE(leftovers(b).empty()) << when;
    expect_whole(b, original, original_view, when + ", then recovered");

    shuffle_run again(b.path());
    again.run();
    EXPECT_EQ(again.status, 0) << when << "\n" << again.screen_text();
    expect_whole(b, original, original_view, when + ", then run again");
    for (int t = 1; t <= 3; ++t)
      EXPECT_EQ(state_of(b, original, original_view, t), topic_state::after) << when;
    EXPECT_TRUE(leftovers(b).empty()) << when;
  }
}

// Every operation, in turn, fails: the run ends through the error report. A failure before the
// commit point leaves the topic byte for byte as it was and no temporary file; after it, the
// journal stays and the next run completes the rewrite.
TEST(shuffle_recovery, each_file_operation_failing_in_turn) {
  auto log = complete_run_log();
  std::erase_if(log, [](const auto& op) { return op.kind == "erase_quietly"; });
  for (std::size_t k = 1; k <= log.size(); ++k) {
    const std::string when = "failing " + describe(log, k);
    temp_bank b;
    write_bank(b);
    const auto original = b.files();
    const auto original_view = view_bank(b);
    {
      shuffle_run r(b.path());
      r.files.fail_at(k);
      r.run();
      ASSERT_EQ(r.status, 1) << when;
      // The rows joined, so that a reason that wraps reads whole.
      auto screen = r.screen_text();
      std::erase(screen, '\n');
      EXPECT_NE(screen.find(">ERROR ..."), std::string::npos) << when;
      EXPECT_NE(screen.find("injected failure of " + log[k - 1].kind), std::string::npos)
          << when << "\n"
          << screen;
      EXPECT_NE(screen.find(">ALL FILES CLOSED."), std::string::npos) << when;
      const bool journal = b.has("TALVO.JNL");
      EXPECT_EQ(screen.find("the next run of shuffle completes") != std::string::npos, journal)
          << when << "\n"
          << screen;
      EXPECT_TRUE(view_bank(b).index_names_existing_files) << when;
      if (!journal) {
        EXPECT_TRUE(leftovers(b).empty()) << when;
        expect_whole(b, original, original_view, when);
      }
    }
    shuffle_run again(b.path());
    again.run();
    EXPECT_EQ(again.status, 0) << when << "\n" << again.screen_text();
    expect_whole(b, original, original_view, when + ", then run again");
    EXPECT_TRUE(leftovers(b).empty()) << when;
  }
}

// A full disk: the first new file cannot be written whole. The run ends through the error
// report and the bank is exactly as it was, the half-written temporary file gone.
TEST(shuffle_recovery, disk_full_leaves_the_bank_unchanged) {
  temp_bank b;
  write_bank(b);
  const auto original = b.files();
  shuffle_run r(b.path());
  r.files.fail_writes("No space left on device");
  r.run();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(b.files(), original);
  // The report starts three rows below the shuffling line, where the failure left the cursor.
  EXPECT_TRUE(r.rows()[5].starts_with(">ERROR ...")) << r.screen_text();
  EXPECT_EQ(r.rows()[6], " TALVO.new-1.1: cannot write: No space left on device");
}

// A folder the user may read but not write. The superuser writes anywhere, so then the run is
// made in a child process as an unprivileged user.
TEST(shuffle_recovery, read_only_folder_ends_through_the_error_report_with_the_bank_unchanged) {
  temp_bank b;
  write_bank(b);
  const auto original = b.files();
  const auto run_read_only = [&]() -> int {
    shuffle_run r(b.path());
    r.run();
    if (r.status != 1) return 10;
    // The reason names the index (a user who owns neither it nor the folder) or the first new
    // file (an owner whose folder is read-only).
    if (!r.rows()[6].ends_with(": Permission denied")) {
      std::fprintf(stderr, "%s\n", r.screen_text().c_str());
      return 11;
    }
    return 0;
  };
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod(b.path().c_str(), 0555), 0);
    EXPECT_EQ(run_read_only(), 0);
    ::chmod(b.path().c_str(), 0755);
  } else {
    ASSERT_EQ(::chmod(b.path().c_str(), 0755), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(12);
      ::_exit(run_read_only());
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no error report, 11: no reason, 12: no user";
  }
  EXPECT_EQ(b.files(), original);
}

// Temporary files that no journal names are a rewrite that never reached its commit point:
// they go at the next start. Other files, however alike, stay.
TEST(shuffle_recovery, start_removes_temporary_files_no_journal_names) {
  temp_bank b;
  write_bank(b);
  b.write("TALVO.new-1.1", "half a file");
  b.write("TALVO.new-1.2", "");
  b.write("TALVO.JNL.new", "TALVO shuffle journal 1\ntopic 1\n");
  for (const std::string other : {"TALVO.new-1.1.bak", "TALVO.new-x.1", "notes.txt", "TALVO.JNL2"})
    b.write(other, "mine");
  shuffle_run r(b.path());
  r.run();
  EXPECT_EQ(r.status, 0) << r.screen_text();
  EXPECT_TRUE(leftovers(b).empty());
  for (const std::string other : {"TALVO.new-1.1.bak", "TALVO.new-x.1", "notes.txt", "TALVO.JNL2"})
    EXPECT_EQ(b.read(other), "mine") << other;
}

// A journal that cannot be trusted stops the run before the bank is read; nothing is touched.
TEST(shuffle_recovery, journal_that_cannot_be_finished_stops_the_run) {
  struct journal_case {
    std::string name;
    std::function<void(const temp_bank&)> damage;
    std::string reason;
  };
  const auto committed = [](const temp_bank& b) {
    // A journal for topic 1 (three files to two) as a run leaves it at its commit point.
    shuffle_run r(b.path());
    r.files.stop_after("rename", "TALVO.JNL");
    r.run();
    ASSERT_TRUE(r.stopped);
  };
  const std::vector<journal_case> cases = {
      {"torn journal",
       [&](const temp_bank& b) {
         committed(b);
         const auto j = b.read("TALVO.JNL");
         b.write("TALVO.JNL", j.substr(0, j.size() / 2));
       },
       "TALVO.JNL: the journal of an interrupted rewrite is incomplete; nothing was changed. If "
       "no shuffle was stopped on this bank, it is not shuffle's: move TALVO.JNL out of the "
       "folder and run shuffle again"},
      {"altered journal",
       [&](const temp_bank& b) {
         committed(b);
         auto j = b.read("TALVO.JNL");
         j[j.find("topic 1")] = 'T';
         b.write("TALVO.JNL", j);
       },
       "TALVO.JNL: the journal of an interrupted rewrite is damaged; nothing was changed. If "
       "no shuffle was stopped on this bank, it is not shuffle's: move TALVO.JNL out of the "
       "folder and run shuffle again"},
      {"new file damaged",
       [&](const temp_bank& b) {
         committed(b);
         b.write("TALVO.new-1.2", "\"mc 4\",EOF\r\n");
       },
       "TALVO.new-1.2: not the file the interrupted rewrite wrote; the journal TALVO.JNL is kept "
       "and nothing was changed. If it is not shuffle's, move it out of the folder and run "
       "shuffle again"},
  };
  for (const auto& jc : cases) {
    SCOPED_TRACE(jc.name);
    temp_bank b;
    write_bank(b);
    jc.damage(b);
    const auto before = b.files();
    shuffle_run r(b.path());
    r.run();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(b.files(), before);
    EXPECT_EQ(r.rows()[4], ">ERROR ...") << r.screen_text();
    // The rows joined, so that the reason reads whole, way out included.
    auto screen = r.screen_text();
    std::erase(screen, '\n');
    EXPECT_NE(screen.find(" " + jc.reason + " "), std::string::npos) << r.screen_text();
  }
}

// The journal names only the topic's own files: anything else is refused before use, so no
// journal can make the shuffler rename or erase a file outside the bank.
TEST(shuffle_journal, parse_refuses_names_that_are_not_the_topics_files) {
  shuffler::rewrite_journal j;
  j.topic = "12";
  j.old_count = 3;
  j.files = {{"TALVOQ12.1", 10, 0x1234, {}},
             {"talvoq12.2", 20, 0xffffffffffffffffull, {true, 0, 1, 0, 0, 0}}};
  j.surplus = {{"TALVOQ12.3", {true, 2049, 77, 30, -5, 0xabc}}};
  j.files[0].old = {true, 2049, 12, 40, 1700000000123456789, 0x99};
  const auto text = shuffler::journal_text("TALVO", j);
  EXPECT_EQ(shuffler::parse_journal("TALVO", text), j);

  const auto with = [&](const std::string& from, const std::string& to) {
    auto t = text.substr(0, text.rfind("end "));
    t.replace(t.find(from), from.size(), to);
    // A proper closing line, so only the names are wrong.
    return t + "end " + [&] {
      char buf[17];
      std::snprintf(buf, sizeof buf, "%016llx",
                    static_cast<unsigned long long>(shuffler::content_hash(t)));
      return std::string(buf);
    }() + "\n";
  };
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"file TALVOQ12.1", "file ../TALVOQ12.1"},
           {"file TALVOQ12.1", "file TALVO.LST"},
           {"file TALVOQ12.1", "file TALVOQ12.2"},
           {"erase TALVOQ12.3", "erase TALVOQ12.1"},
           {"erase TALVOQ12.3", "erase /etc/TALVOQ12.3"},
           {"topic 12", "topic ../12"},
           {"topic 12", "topic 012"},
           {"old 3", "old 11"},
       }) {
    SCOPED_TRACE(to);
    EXPECT_THROW(shuffler::parse_journal("TALVO", with(from, to)), console::program_error);
  }
}

// Each line of a journal is read in its order, and each fault is named for the line it is in,
// whatever the lines after it hold. A journal of the first form (no old files) still reads.
TEST(shuffle_journal, parse_names_the_line_at_fault) {
  const std::string v2_file = " 1 2 3 4 0000000000000005";
  const std::string head = "TALVO shuffle journal 2\ntopic 7\nold 3\n";
  const std::string files = "file TALVOQ7.1 10 00000000000000aa" + v2_file + "\n";
  const std::string erase = "erase TALVOQ7.3" + v2_file + "\nerase TALVOQ7.2" + v2_file + "\n";
  const auto sealed = [](const std::string& body) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx",
                  static_cast<unsigned long long>(shuffler::content_hash(body)));
    return body + "end " + buf + "\n";
  };
  struct journal_case {
    std::string text;
    std::string fault;  // "" when the journal is read
  };
  const std::vector<journal_case> cases = {
      {sealed(head + files + erase), ""},
      {sealed("TALVO shuffle journal 1\ntopic 7\nold 2\nfile TALVOQ7.1 10 00000000000000aa\n"
              "erase TALVOQ7.2\n"),
       ""},
      {head + files + erase, "is incomplete"},
      {head + files + erase + "end 0000000000000000\n", "is damaged"},
      {sealed(""), "is not one"},
      {sealed("TALVO shuffle journal 3\ntopic 7\nold 3\n" + files + erase), "is not one"},
      {sealed("TALVO shuffle journal 2\ntopic 7 8\nold 3\n" + files + erase), "names no topic"},
      {sealed("TALVO shuffle journal 2\n"), "names no topic"},
      {sealed("TALVO shuffle journal 2\ntopic 7\nold 0\n" + files), "names no file count"},
      {sealed("TALVO shuffle journal 2\ntopic 7\n"), "names no file count"},
      {sealed(head + "file TALVOQ7.1 10 aa" + v2_file + "\n" + erase),
       "names a file that is not the topic's"},
      {sealed(head + "file TALVOQ7.1 10 00000000000000aa\n" + erase),
       "names a file that is not the topic's"},
      {sealed(head + erase), "names no new files"},
      {sealed("TALVO shuffle journal 2\ntopic 7\nold 1\n" + files +
              "file TALVOQ7.2 10 00000000000000aa" + v2_file + "\n"),
       "names no new files"},
      {sealed(head + files + "erase TALVOQ7.2" + v2_file + "\n"),
       "names a file to erase that is not the topic's"},
      {sealed(head + files), "names a file to erase that is not the topic's"},
      {sealed(head + files + erase + "erase TALVOQ7.4" + v2_file + "\n"),
       "holds more than it should"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string fault;
    try {
      shuffler::parse_journal("TALVO", c.text);
    } catch (const console::program_error& e) {
      fault = e.what();
    }
    if (c.fault.empty()) {
      EXPECT_EQ(fault, "");
    } else {
      EXPECT_EQ(fault.substr(0, fault.find(';')),
                "TALVO.JNL: the journal of an interrupted rewrite " + c.fault);
    }
  }
}

TEST(shuffle_journal, temporary_names_never_meet_bank_names) {
  for (const std::string name : {"TALVO.new-1.1", "TALVO.new-999.10", "TALVO.JNL.new"})
    EXPECT_TRUE(shuffler::is_temporary_name("TALVO", name)) << name;
  for (const std::string name :
       {"TALVOQ1.1", "TALVO.LST", "TALVO.JNL", "talvo.new-1.1", "TALVO.new-01.1",
        "TALVO.new-1.1.bak", "TALVO.new-1.", "TALVO.new-1000.1", "TALVO.new-1.100"})
    EXPECT_FALSE(shuffler::is_temporary_name("TALVO", name)) << name;
  EXPECT_EQ(shuffler::temporary_name("TALVO", "12", 10), "TALVO.new-12.10");
}

TEST(shuffle_journal, file_count_fields) {
  EXPECT_EQ(shuffler::file_count_of("1"), 1);
  EXPECT_EQ(shuffler::file_count_of("9"), 9);
  EXPECT_EQ(shuffler::file_count_of("0"), 10);
  for (const std::string bad : {"", " ", "x", "10", "\x01"})
    EXPECT_FALSE(shuffler::file_count_of(bad));
  EXPECT_EQ(shuffler::count_field_of(10), "0");
  EXPECT_EQ(shuffler::count_field_of(3), "3");
}
