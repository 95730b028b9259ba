// What the quiz writes into its record: a row per counted question, a row per quiz, and what
// happens when the record cannot be written.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "record_support.hpp"

using namespace record_test;

namespace {

const std::string true_false = "T/F,Glycine has no chiral carbon,,,,,,,1";
const std::string choice = "mc 4ON,Which has no chiral carbon,Glycine,Alanine,Serine,Proline,,,1";
const std::string page =
    "PAGE,Enzymes at work,Enzymes speed up reactions,They lower the activation energy,,"
    "Each enzyme binds a substrate at its active site,Heat denatures most enzymes, ,";
const std::string matching = "MATCHING,Match the pairs,a,b,c,d,,,1";

// A bank of one topic, "Amino Acids", whose one file holds the records.
void one_file_bank(const temp_bank& bank, const std::vector<std::string>& records) {
  bank.write("TALVO.LST", index_bytes({{"Amino Acids", "1", "1"}}));
  bank.write("TALVOQ1.1", question_file(records));
}

}  // namespace

// One subject quiz of one question for each way a question can end, then ESC on the menu. The
// student takes 1.5 s a key, so the seconds count the keys from the question's start to its end
// (the passage given up: Enter, "give up" and its Enter, the closing key).
TEST(record_quiz, a_row_for_each_way_a_question_ends) {
  struct outcome_case {
    const char* name;
    std::string record;
    std::vector<std::string> keys;  // after the menu's "A"
    std::vector<float> draws;       // before the fallback
    float fallback;
    std::vector<answer> rows;
  };
  const std::vector<outcome_case> cases = {
      {"right first time",
       true_false,
       {"T"},
       {},
       0.0f,
       {{"TALVOQ1.1", 1, "T/F", 1, 10, 10, 1, 0, 1.5}}},
      {"wrong", true_false, {"F"}, {}, 0.0f, {{"TALVOQ1.1", 1, "T/F", 1, 0, 10, 1, 0, 1.5}}},
      // The second key of four choices earns (1 - 2 + 4) x 10 / 4.
      {"right at a later attempt",
       choice,
       {"2", "1"},
       {},
       0.0f,
       {{"TALVOQ1.1", 1, "mc 4ON", 1, 7.5, 10, 2, 0, 3}}},
      // Draws of 0.7 after the file is accepted make the passage one that asks.
      {"given up",
       page,
       {"\r", "give up", "\r", "x"},
       {0, 0, 0, 0, 0},
       0.7f,
       {{"TALVOQ1.1", 1, "PAGE", 1, 0, 10, 1, 1, 15}}},
      {"passage shown only",
       page,
       {"\r"},
       {},
       0.0f,
       {{"TALVOQ1.1", 1, "PAGE", 0, 0, 0, 0, 0, 1.5}}},
      {"kind counted without asking",
       matching,
       {},
       {},
       0.0f,
       {{"TALVOQ1.1", 1, "MATCHING", 0, 0, 0, 0, 0, 0}}},
      {"left with ESC", true_false, {"\x1b"}, {}, 0.0f, {}},
  };
  for (const auto& c : cases) {
    temp_bank bank;
    one_file_bank(bank, {c.record});
    const auto path = (bank.path() / "record.db").string();
    {
      recorded_run r(bank, path);
      for (const float d : c.draws) r.q.rng.add(d);
      r.q.rng.set_fallback(c.fallback);
      r.q.con.set_calendar_time(1800000000);
      r.q.con.set_seconds_per_key(1.5);
      r.q.con.type("A");
      for (const auto& k : c.keys) k.size() > 1 ? r.q.con.line(k) : r.q.con.key(k);
      r.q.con.key("\x1b");  // the menu: the summary
      r.q.con.key("x");     // its closing key
      r.q.run();
      EXPECT_EQ(r.q.con.keys_left(), 0u) << c.name;
      EXPECT_EQ(r.q.con.row_text(21), "") << c.name << ": the summary reports no trouble";
    }
    EXPECT_EQ(answers(path), c.rows) << c.name;
    // Every quiz leaves its row, however it ended.
    const auto quizzes = text_rows(path,
                                   "SELECT login, menu_choice, started, ended, total, maximum "
                                   "FROM quizzes");
    ASSERT_EQ(quizzes.size(), 1u) << c.name;
    EXPECT_EQ(quizzes[0][0], "student") << c.name;
    EXPECT_EQ(quizzes[0][1], "A") << c.name;
    EXPECT_EQ(quizzes[0][2], "1800000000") << c.name;
    EXPECT_EQ(quizzes[0][3], "1800000000") << c.name;
    EXPECT_EQ(std::stod(quizzes[0][4]), c.rows.empty() ? 0 : c.rows[0].points) << c.name;
    EXPECT_EQ(std::stod(quizzes[0][5]), c.rows.empty() ? 0 : c.rows[0].full_value) << c.name;
  }
}

// The row says where the question came from and who answered it; the questions table holds
// the text once, by identity, however often the question comes up.
TEST(record_quiz, rows_name_student_bank_topic_and_question) {
  temp_bank bank;
  bank.write("TALVO.LST", index_bytes({{"Amino Acids", "12", "1"}}));
  bank.write("TALVOQ12.1", question_file({true_false}));
  const auto path = (bank.path() / "record.db").string();
  {
    recorded_run r(bank, path);
    r.q.con.type("ATAT");  // two quizzes, the same question
    r.q.con.key("\x1b");
    r.q.con.key("x");
    r.q.run();
  }
  const auto rows =
      text_rows(path, "SELECT login, bank, topic_number, topic_title, file, identity FROM answers");
  ASSERT_EQ(rows.size(), 2u);
  const bank::question_record q{"T/F", "Glycine has no chiral carbon", {}, "1"};
  for (const auto& row : rows) {
    EXPECT_EQ(row[0], "student");
    EXPECT_EQ(row[1], bank.path().string());
    EXPECT_EQ(row[2], "12");
    EXPECT_EQ(row[3], "Amino Acids");
    EXPECT_EQ(row[4], "TALVOQ12.1");
    EXPECT_EQ(row[5], record::question_identity(q));
  }
  EXPECT_EQ(text_rows(path, "SELECT identity, kind, text FROM questions"),
            (std::vector<std::vector<std::string>>{
                {record::question_identity(q), "T/F", "Glycine has no chiral carbon"}}));
  EXPECT_EQ(text_rows(path, "SELECT count(*) FROM quizzes")[0][0], "2");
  EXPECT_EQ(text_rows(path, "PRAGMA user_version")[0][0], "1");
}

// The record is created readable by its owner alone; in a folder whose set-group-ID bit gives
// its files to a group (the class's teachers), that group may read it too. The umask may take
// more away.
TEST(record_quiz, a_new_record_is_private_unless_its_folder_is_a_group_folder) {
  struct mode_case {
    const char* name;
    bool setgid_folder;
    mode_t umask;
    unsigned mode;
  };
  const std::vector<mode_case> cases = {
      {"plain folder", false, 022, 0600},
      {"plain folder, open umask", false, 0, 0600},
      {"group folder", true, 022, 0640},
      {"group folder, strict umask", true, 077, 0600},
  };
  for (const auto& c : cases) {
    temp_bank bank;
    std::filesystem::create_directory(bank.path() / "records");
    if (c.setgid_folder) ::chmod((bank.path() / "records").c_str(), 02750);
    const auto path = (bank.path() / "records" / "record.db").string();
    const mode_t old = ::umask(c.umask);
    { record::recorder rec(path, "student", "bank"); }
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0) << c.name;
    EXPECT_EQ(st.st_mode & 0777, c.mode) << c.name;
  }
}

// A record that cannot be written never stops the quiz: it runs to its summary, which names the
// cause on the row above the totals.
TEST(record_quiz, a_record_that_cannot_be_written_is_named_in_the_summary) {
  struct trouble_case {
    const char* name;
    std::string bytes;  // of the record file beforehand
    std::string line;
  };
  const std::vector<trouble_case> cases = {
      {"corrupt", "this is not a database" + std::string(4096, 'x'),
       "The record could not be written: file is not a database"},
      {"someone else's database",
       "",  // made below: an SQLite file with a table of its own
       "The record could not be written: the file is not a quiz record"},
  };
  for (const auto& c : cases) {
    temp_bank bank;
    one_file_bank(bank, {true_false});
    const auto path = (bank.path() / "record.db").string();
    if (!c.bytes.empty()) {
      std::ofstream(path, std::ios::binary) << c.bytes;
    } else {
      record::database db;
      std::string why;
      ASSERT_TRUE(db.open(path, record::database::access::read_write, why)) << why;
      ASSERT_EQ(db.exec("CREATE TABLE marks (x)"), SQLITE_OK);
    }
    recorded_run r(bank, path);
    r.q.con.type("AT");
    r.q.con.key("\x1b");
    r.q.con.key("x");
    r.q.run();
    EXPECT_EQ(r.q.status, 0) << c.name;
    // The closing tail's empty line moved the summary up a row.
    EXPECT_EQ(r.q.con.row_text(21), c.line) << c.name;
    EXPECT_EQ(r.q.con.row_text(22), ">THANKS FOR LOOKING AT THIS PROGRAM") << c.name;
    EXPECT_EQ(r.q.con.row_text(23), "       SCORE:  100 %") << c.name;
    if (c.bytes.empty()) continue;
    // The whole closing screen: only the line over the totals is new.
    expect_screen_file(r.q, "record_summary_screen.txt");
  }
}

// A file the student may not write: the quiz runs as another user (the test runs as root on
// the build machines), so the file's own permissions are what refuses the write.
TEST(record_quiz, a_read_only_record_is_named_in_the_summary) {
  temp_bank bank;
  one_file_bank(bank, {true_false});
  const auto path = (bank.path() / "record.db").string();
  { record::recorder rec(path, "student", bank.path().string()); }
  ::chmod(path.c_str(), 0444);
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(out[0]);
    if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    recorded_run r(bank, path);
    r.q.con.type("AT");
    r.q.con.key("\x1b");
    r.q.con.key("x");
    r.q.run();
    const std::string lines = r.q.con.row_text(21) + "\n" + r.q.con.row_text(23) + "\n";
    const bool ok =
        ::write(out[1], lines.data(), lines.size()) == static_cast<ssize_t>(lines.size());
    ::_exit(ok && r.q.status == 0 ? 0 : 4);
  }
  ::close(out[1]);
  std::string got;
  char buf[256];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) got.append(buf, std::size_t(n));
  ::close(out[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(got,
            "The record could not be written: attempt to write a readonly database\n"
            "       SCORE:  100 %\n");
  EXPECT_TRUE(answers(path).empty());
}

// A record named as SQLite names a database kept in memory is still that file: its rows are
// there after the run.
TEST(record_quiz, a_record_by_a_name_sqlite_reserves_is_a_file) {
  temp_bank folder;
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  {
    record::recorder rec(":memory:", "student", "/bank");
    rec.quiz_started("4", 1798761600);
    const bank::question_record q{"T/F", "Glycine has no chiral carbon", {}, "1"};
    rec.question_ended({"TALVOQ1.1", 1, "1", "Amino Acids", q}, {true, 10, 10, 1, false, 2},
                       1798761700);
    rec.quiz_ended(10, 10, 1798761800);
    EXPECT_EQ(rec.trouble(), "");
  }
  std::filesystem::current_path(before);
  EXPECT_EQ(answers((folder.path() / ":memory:").string()).size(), 1u);
}

// A quiz killed in the middle of a question leaves a whole record: every question it finished
// is there, the one in progress is not.
TEST(record_quiz, a_killed_quiz_leaves_a_readable_record) {
  temp_bank bank;
  one_file_bank(bank, {true_false});
  const auto path = (bank.path() / "record.db").string();
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    recorded_run r(bank, path);
    r.q.con.type("ATAF");  // two quizzes, then the menu's "R": a question that waits
    r.q.con.type("R");
    try {
      r.q.run();
    } catch (const console::script_exhausted&) {
      // The third question waits for its key: the record is open, mid-quiz.
    }
    const char c = 'k';
    if (::write(ready[1], &c, 1) != 1) ::_exit(5);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(text_rows(path, "PRAGMA integrity_check")[0][0], "ok");
  const auto rows = answers(path);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].points, 10);
  EXPECT_EQ(rows[1].points, 0);
  EXPECT_EQ(text_rows(path, "SELECT count(*) FROM quizzes")[0][0], "2");
}

// A record over the account's file-size limit (a classroom sets one) fails its write and the
// summary says so; the kernel must not end the quiz with SIGXFSZ in the middle of it.
TEST(record_quiz, a_record_over_the_file_size_limit_ends_nothing) {
  temp_bank bank;
  one_file_bank(bank, {true_false});
  const auto path = (bank.path() / "record.db").string();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Smaller than the record's first pages: its schema cannot be written.
    const rlimit small{2048, 2048};
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(4);
    recorded_run r(bank, path);
    r.q.con.type("AT");
    r.q.con.key("\x1b");
    r.q.con.key("x");
    r.q.run();
    const bool said = r.q.con.row_text(21).starts_with("The record could not be written: ");
    ::_exit(r.q.status == 0 && said ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Two runs of one student at once both record. While the other holds the file, a row waits
// (50 ms at most) and goes in with the next write.
TEST(record_quiz, two_runs_record_into_one_file) {
  temp_bank bank;
  const auto path = (bank.path() / "record.db").string();
  record::recorder first(path, "student", "bank");
  record::recorder second(path, "student", "bank");
  quiz::question_facts q{"TALVOQ1.1", 1, "1", "Amino Acids", {"T/F", "Q", {}, "1"}};
  quiz::question_outcome right{true, 10, 10, 1, false, 2.5};
  first.quiz_started("A", 100);
  second.quiz_started("4", 101);
  first.question_ended(q, right, 102);
  second.question_ended(q, right, 103);
  {
    record::database holder;
    std::string why;
    ASSERT_TRUE(holder.open(path, record::database::access::read_write, why)) << why;
    ASSERT_EQ(holder.exec("BEGIN IMMEDIATE"), SQLITE_OK);
    first.question_ended(q, right, 104);  // kept: the file is busy
    EXPECT_EQ(text_rows(path, "SELECT count(*) FROM answers")[0][0], "2");
    ASSERT_EQ(holder.exec("COMMIT"), SQLITE_OK);
  }
  second.question_ended(q, right, 105);
  EXPECT_EQ(text_rows(path, "SELECT count(*) FROM answers")[0][0], "3");
  first.quiz_ended(20, 20, 106);  // with the kept row
  second.quiz_ended(20, 20, 107);
  EXPECT_EQ(first.trouble(), "");
  EXPECT_EQ(second.trouble(), "");
  EXPECT_EQ(text_rows(path, "SELECT at FROM answers ORDER BY at"),
            (std::vector<std::vector<std::string>>{{"102"}, {"103"}, {"104"}, {"105"}}));
  EXPECT_EQ(text_rows(path, "SELECT menu_choice FROM quizzes ORDER BY started"),
            (std::vector<std::vector<std::string>>{{"A"}, {"4"}}));
  // Busy still when the summary asks: the one line says what was not written.
  record::database holder;
  std::string why;
  ASSERT_TRUE(holder.open(path, record::database::access::read_write, why)) << why;
  ASSERT_EQ(holder.exec("BEGIN IMMEDIATE"), SQLITE_OK);
  first.quiz_started("A", 200);
  first.question_ended(q, right, 201);
  first.quiz_ended(10, 10, 202);
  EXPECT_EQ(first.trouble(),
            "The record could not be written: the file stayed busy (2 rows not written)");
  ASSERT_EQ(holder.exec("COMMIT"), SQLITE_OK);
  EXPECT_EQ(first.trouble(), "") << "written once the file is free";
  EXPECT_EQ(text_rows(path, "SELECT count(*) FROM answers")[0][0], "5");
}

// The identity follows the record as the shuffler writes it back: its choice periods do not
// count, every other byte does.
TEST(record_quiz, question_identity_survives_the_shuffle_and_nothing_else) {
  const bank::question_record base{"mc 4ON",
                                   "Which has no chiral carbon",
                                   {"Glycine", "Alanine", "Serine", "Proline", "", ""},
                                   "1"};
  struct identity_case {
    const char* name;
    bank::question_record changed;
    bool same;
  };
  auto with = [&](auto change) {
    auto q = base;
    change(q);
    return q;
  };
  const std::vector<identity_case> cases = {
      {"choice periods", with([](auto& q) { q.slot_choice[1] += "..."; }), true},
      {"choice of periods alone", with([](auto& q) { q.slot_choice[5] = "."; }), true},
      {"question text period", with([](auto& q) { q.slot_text += "."; }), false},
      {"answer", with([](auto& q) { q.slot_answer = "2"; }), false},
      {"type", with([](auto& q) { q.slot_type = "mc 4"; }), false},
      {"choice wording", with([](auto& q) { q.slot_choice[2] = "alanine"; }), false},
      {"choices in other fields",
       with([](auto& q) { std::swap(q.slot_choice[1], q.slot_choice[2]); }), false},
  };
  const std::string id = record::question_identity(base);
  EXPECT_EQ(id.size(), 16u);
  for (const auto& c : cases)
    EXPECT_EQ(record::question_identity(c.changed) == id, c.same) << c.name;
}
