// Whole screens of the shuffler: the banner, the topic walk with its marks, the shuffling line,
// the repair report, the faults with the error report, and the closing line.
#include "shuffle_support.hpp"

using namespace shuffle_test;

namespace {

const std::string banner = "***** Let's do the VEXIL Shuffle *****";
const std::string closing = "OK...done shuffling...";
const std::string support = shuffler::support_line;

std::string tf(const std::string& statement, const std::string& answer) {
  return "T/F," + statement + ",,,,,,," + answer;
}

// Topic 1 of two files (three questions, a drop-marked one, five questions and an empty slot;
// then four questions and the end marker), topic 2 of two questions, topic 3 of one.
void write_three_topics(const temp_bank& b) {
  b.write("TALVO.LST",
          index_bytes({{"Amino Acids", "1", "2"}, {"Enzymes", "2", "1"}, {"Lipids", "3", "1"}}));
  b.write("TALVOQ1.1",
          question_file({mc("a1"), mc("a2"), mc("a3"), "*" + mc("gone"), mc("a4"), mc("a5"),
                         mc("a6"), mc("a7"), mc("a8"), "mc 4,NO QUESTION,,,,,,,0"}));
  b.write("TALVOQ1.2", question_file({mc("b1"), mc("b2"), mc("b3"), mc("b4")}));
  b.write("TALVOQ2.1", question_file({mc("e1"), mc("e2")}));
  b.write("TALVOQ3.1", question_file({mc("l1")}));
}

}  // namespace

TEST(shuffle_screen, missing_index_goes_from_the_banner_to_the_closing_line_and_waits_for_a_key) {
  temp_bank b;
  shuffle_run r(b.path());
  r.run();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.con.key_waits(), 1);
  EXPECT_EQ(r.con.keys_left(), 0u);
  EXPECT_FALSE(b.has("TALVO.LST")) << "a missing index is not created";
  expect_screen(r, {banner, "", "", "", "", closing, "", "", "", "", "", "", "",
                    "",     "", "", "", "", "",      "", "", "", "", "", ""});
  // The banner stands in foreground 7 on background 1, the closing line on background 0.
  EXPECT_EQ(r.con.attribute_row(1).substr(0, 2 * banner.size()), [&] {
    std::string s;
    for (std::size_t i = 0; i < banner.size(); ++i) s += "71";
    return s;
  }());
  EXPECT_EQ(r.con.attribute_row(6).substr(0, 2), "70");
}

// Each topic, stopped at the moment its first new file has been written: its files with their
// marks from row 6 on, and the shuffling line with its dots and spinner on row 3.
TEST(shuffle_screen, topic_walk_shows_each_topics_files_marks_and_shuffling_line) {
  struct stage {
    std::string stop_at;
    std::vector<std::string> screen;
  };
  const std::vector<stage> stages = {
      {"TALVO.new-1.1",
       {banner,
        "",
        "  SHUFFLING 12 ENTRIES... /·",
        "",
        "",
        "TALVOQ1.1 ☻☻☻*☻☻☻☻☻_",
        "TALVOQ1.2 ☻☻☻☻______",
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
        "",
        "",
        "",
        ""}},
      // The spinner goes on from where the first topic left it; two entries print two dots.
      {"TALVO.new-2.1", {banner, "", "  SHUFFLING 2 ENTRIES...· \\·",
                         "",     "", "TALVOQ2.1 ☻☻________",
                         "",     "", "",
                         "",     "", "",
                         "",     "", "",
                         "",     "", "",
                         "",     "", "",
                         "",     "", "",
                         ""}},
      // A single entry has no partner to draw, and the run goes on.
      {"TALVO.new-3.1", {banner, "", "  SHUFFLING 1 ENTRIES...· -",
                         "",     "", "TALVOQ3.1 ☻_________",
                         "",     "", "",
                         "",     "", "",
                         "",     "", "",
                         "",     "", "",
                         "",     "", "",
                         "",     "", "",
                         ""}},
  };
  for (const auto& st : stages) {
    SCOPED_TRACE(st.stop_at);
    temp_bank b;
    write_three_topics(b);
    shuffle_run r(b.path());
    r.files.stop_after("write", st.stop_at);
    r.run();
    ASSERT_TRUE(r.stopped);
    expect_screen(r, st.screen);
  }
}

// An empty slot in any letter case is marked "_" like the quiz's empty slot, a drop-marked
// question "*"; neither is shuffled, and the rewritten file holds only the questions kept.
TEST(shuffle_screen, empty_slots_in_any_case_and_dropped_questions_have_their_marks) {
  temp_bank b;
  b.write("TALVO.LST", index_bytes({{"Amino Acids", "1", "1"}, {"Enzymes", "2", "1"}}));
  b.write("TALVOQ1.1",
          question_file({mc("a1"), "mc 4,no question,,,,,,,0", "mc 4,No Question,,,,,,,0",
                         "*" + mc("gone"), "mc 4,No question,,,,,,,0", mc("a2")}));
  b.write("TALVOQ2.1", question_file({mc("e1")}));
  shuffle_run r(b.path());
  r.files.stop_after("write", "TALVO.new-1.1");
  r.run();
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.rows()[2].substr(0, 24), "  SHUFFLING 2 ENTRIES...");
  EXPECT_EQ(r.rows()[5], "TALVOQ1.1 ☻__*_☻____");
}

TEST(shuffle_screen, walk_colours_first_topic_on_blue_then_shuffling_line_in_magenta) {
  temp_bank b;
  write_three_topics(b);
  shuffle_run r(b.path());
  r.files.stop_after("write", "TALVO.new-1.1");
  r.run();
  EXPECT_EQ(r.con.attribute_row(6).substr(0, 2), "71");
  EXPECT_EQ(r.con.attribute_row(3).substr(4, 2), "50");
}

TEST(shuffle_screen, complete_run_leaves_banner_and_closing_line) {
  temp_bank b;
  write_three_topics(b);
  shuffle_run r(b.path());
  r.run();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.con.key_waits(), 1);
  expect_screen(r, {banner, "", "", "", "", closing, "", "", "", "", "", "", "",
                    "",     "", "", "", "", "",      "", "", "", "", "", ""});
}

// Three entries from five files: one file is written, the index is corrected and files 5 to 2
// are erased; the report starts where the spinner left the cursor.
TEST(shuffle_screen, repair_report_and_erasing_texts) {
  temp_bank b;
  b.write("TALVO.LST", index_bytes({{"Amino Acids", "1", "5"}, {"Enzymes", "2", "1"}}));
  b.write_topic(1, {question_file({mc("a1"), mc("a2"), mc("a3")}),
                    question_file({"*" + mc("x1"), "*" + mc("x2")}), question_file({}),
                    question_file({}), question_file({})});
  b.write_topic(2, {question_file({mc("e1"), mc("e2")})});
  shuffle_run r(b.path());
  r.files.stop_after("erase", "TALVO.JNL");
  r.run();
  ASSERT_TRUE(r.stopped);
  expect_screen(r,
                {banner,
                 "",
                 "  SHUFFLING 3 ENTRIES...· ->Lost a file in the extraction process.  Adjusting",
                 "TALVO.LST to say:",
                 "     Amino Acids                   Q1  .1",
                 "Erasing TALVOQ1.5    Erasing TALVOQ1.4    Erasing TALVOQ1.3    Erasing TALVOQ1.2",
                 "    OQ1.2 **________",
                 "TALVOQ1.3 __________",
                 "TALVOQ1.4 __________",
                 "TALVOQ1.5 __________",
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
                 ""});
  // The report is in foreground 8 on background 7.
  EXPECT_EQ(r.con.attribute_row(4).substr(0, 2), "87");
  EXPECT_EQ(r.con.attribute_row(6).substr(0, 2), "87");
}

namespace {

// A console that keeps every frame the program presents, to see screens that a later step
// blanks before the run ends. Progress is taken as a frame every time (a real terminal drops
// most of them), and marked as such.
class recording_console final : public console::console_base {
 public:
  void sound(console::number, console::number) override {}
  double time_of_day() override { return 0; }
  void present() override { record(false); }
  void present_progress() override { record(true); }
  std::vector<std::vector<std::string>> frames;
  std::vector<bool> progress;  // of each frame

 private:
  void record(bool is_progress) {
    std::vector<std::string> rows;
    for (int r = 1; r <= console::screen_rows; ++r) {
      std::string bytes = screen_.row_bytes(r);
      while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
      rows.push_back(bytes);
    }
    frames.push_back(rows);
    progress.push_back(is_progress);
  }

 protected:
  std::string next_key(bool) override { return "x"; }
};

}  // namespace

TEST(shuffle_screen, topic_without_questions_says_nothing_to_shuffle_and_is_left_alone) {
  temp_bank b;
  b.write("TALVO.LST", index_bytes({{"Amino Acids", "1", "1"}, {"Enzymes", "2", "1"}}));
  b.write_topic(1, {question_file({"*" + mc("x1"), "mc 4,no question,,,,,,,0"})});
  b.write_topic(2, {question_file({mc("e1"), mc("e2")})});
  const auto before = b.read("TALVOQ1.1");
  recording_console con;
  seeded_random rng(1);
  shuffler::disk_files files;
  shuffler::shuffle_state state(con, rng, files, b.path());
  EXPECT_EQ(shuffler::run_shuffle(state), 0);
  EXPECT_EQ(b.read("TALVOQ1.1"), before) << "nothing is written for a topic without questions";
  ASSERT_GE(con.frames.size(), 2u);
  const auto& f = con.frames[1];  // after the marks of topic 1, then after its shuffle line
  EXPECT_EQ(f[5], "TALVOQ1.1 *_________");
  EXPECT_EQ(f[6], "Nothing to shuffle!");
  for (int row : {2, 3, 4, 5}) EXPECT_EQ(f[static_cast<std::size_t>(row - 1)], "") << row;
}

// The repair report and the erasures are blanked at the end of their topic: a frame that is
// sure to be shown, not one of the progress frames a terminal may drop, must have them.
TEST(shuffle_screen, repair_report_and_erasures_are_shown_before_the_topic_ends) {
  temp_bank b;
  b.write("TALVO.LST", index_bytes({{"Amino Acids", "1", "5"}, {"Enzymes", "2", "1"}}));
  b.write_topic(1, {question_file({mc("a1"), mc("a2"), mc("a3")}),
                    question_file({"*" + mc("x1"), "*" + mc("x2")}), question_file({}),
                    question_file({}), question_file({})});
  b.write_topic(2, {question_file({mc("e1"), mc("e2")})});
  recording_console con;
  seeded_random rng(1);
  shuffler::disk_files files;
  shuffler::shuffle_state state(con, rng, files, b.path());
  EXPECT_EQ(shuffler::run_shuffle(state), 0);
  const auto shown = [&](const std::string& row_3, const std::string& row_6) {
    for (std::size_t i = 0; i < con.frames.size(); ++i)
      if (!con.progress[i] && con.frames[i][2].ends_with(row_3) && con.frames[i][5] == row_6)
        return true;
    return false;
  };
  EXPECT_TRUE(shown("->Lost a file in the extraction process.  Adjusting",
                    "Erasing TALVOQ1.5    Erasing TALVOQ1.4    Erasing TALVOQ1.3    "
                    "Erasing TALVOQ1.2"));
  EXPECT_EQ(con.screen().row_bytes(3), std::string(80, ' ')) << "blanked at the end of the topic";
}

// A fault in slot 7 of the second file: the first file's marks stand, the second file's name
// is followed by the message and then the error report; no file has changed.
TEST(shuffle_screen, fault_in_the_second_file_stops_with_its_message_and_the_error_report) {
  temp_bank b;
  b.write("TALVO.LST", index_bytes({{"Amino Acids", "1", "2"}, {"Enzymes", "2", "1"}}));
  b.write_topic(1, topic_files("a", 10));
  b.write("TALVOQ1.2", question_file({mc("b1"), mc("b2"), mc("b3"), mc("b4"), mc("b5"), mc("b6"),
                                      tf("Lysine carries a positive charge at pH 7", "T")}));
  b.write_topic(2, {question_file({mc("e1")})});
  const auto before = b.files();
  shuffle_run r(b.path());
  r.run();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.con.key_waits(), 0) << "the error report does not wait";
  EXPECT_EQ(b.files(), before);
  expect_screen(r, {banner,
                    "",
                    "",
                    "",
                    "",
                    "TALVOQ1.1 ☻☻☻☻☻☻☻☻☻☻",
                    "TALVOQ1.2 Error in a TRUE/FALSE field - no answer is given",
                    "",
                    "",
                    "",
                    ">ERROR ...",
                    " TALVOQ1.2, slot 7: a true/false statement without an answer",
                    "",
                    "",
                    "",
                    ">ALL FILES CLOSED.",
                    support,
                    "",
                    "",
                    "",
                    "",
                    "",
                    "",
                    "",
                    ""});
}

// A one-topic index of one file: the first look at the lone topic shows the notice, and a fault
// found there is printed on the next row.
TEST(shuffle_screen, only_one_available_notice_and_a_fault_in_the_first_look_at_a_lone_topic) {
  temp_bank b;
  b.write("TALVO.LST", index_bytes({{"Amino Acids", "1", "1"}}));
  b.write_topic(1, {question_file({mc("a1"), "mc 4,wit,x,y,z,w,,,"})});
  shuffle_run r(b.path());
  r.run();
  EXPECT_EQ(r.status, 1);
  expect_screen(r, {banner,
                    "",
                    "",
                    "TALVOQ1.1  IS THE ONLY ONE AVAILABLE",
                    "No answer provided in a WIT question",
                    "",
                    "",
                    "",
                    ">ERROR ...",
                    " TALVOQ1.1, slot 2: a \"wit\" question without an answer",
                    "",
                    "",
                    "",
                    ">ALL FILES CLOSED.",
                    support,
                    "",
                    "",
                    "",
                    "",
                    "",
                    "",
                    "",
                    "",
                    "",
                    ""});
}

// The faults a topic can hold: each stops the run with its message after the file's name and
// a reason line naming the file and slot, or the index record; nothing is written.
TEST(shuffle_screen, each_fault_has_its_message_and_reason_line) {
  struct fault_case {
    std::string name;
    std::vector<topic> index;
    std::string file;     // TALVOQ1.1; none when empty
    std::string message;  // printed after the file name; empty for none
    std::string reason;
  };
  const std::string t30 = "Glycine is the smallest amino acid";
  const std::vector<fault_case> cases = {
      {"wit without answer",
       {{"A", "1", "1"}, {"B", "2", "1"}},
       question_file({"mc 4,wit,x,y,z,w,,,"}),
       "No answer provided in a WIT question",
       "TALVOQ1.1, slot 1: a \"wit\" question without an answer"},
      {"stfs with answer 0",
       {{"A", "1", "1"}, {"B", "2", "1"}},
       question_file({mc("q"), "mc 5,stfs,x,y,z,w,v,,0"}),
       "Which one is supposed to be the false statement?  Process aborted.",
       "TALVOQ1.1, slot 2: a \"stfs\" question that does not say which statement is false"},
      {"T/F with TRUE and FALSE and no answer",
       {{"A", "1", "1"}, {"B", "2", "1"}},
       question_file({"T/F," + t30 + ",TRUE,FALSE,,,,,"}),
       "Error in a TRUE/FALSE field - no answer is given",
       "TALVOQ1.1, slot 1: a true/false statement without an answer"},
      {"double quote in a choice",
       {{"A", "1", "1"}, {"B", "2", "1"}},
       question_file({mc("q1"), "mc 4,q2,a,say \"b\",c,d,,,1"}),
       "",
       "TALVOQ1.1, slot 2: choice 2 holds a double quote, which the written form of the file "
       "cannot carry"},
      {"second file missing",
       {{"A", "1", "2"}, {"B", "2", "1"}},
       question_file({mc("q1")}),
       "",
       "TALVOQ1.2: the file is missing"},
      {"file ends inside a record",
       {{"A", "1", "1"}, {"B", "2", "1"}},
       "mc 4,q1,a,b\r\n",
       "",
       "TALVOQ1.1: the file ends inside the question in slot 1"},
      {"number field not the topic's",
       {{"A", "2", "1"}, {"B", "2", "1"}},
       question_file({}),
       "",
       "TALVO.LST, record 2: the number field \"2  \" should hold 1"},
      {"number field with a leading zero",
       {{"A", "01", "1"}, {"B", "2", "1"}},
       question_file({}),
       "",
       "TALVO.LST, record 2: the number field \"01 \" should hold 1"},
      {"number field leaving the folder",
       {{"A", "../", "1"}, {"B", "2", "1"}},
       question_file({}),
       "",
       "TALVO.LST, record 2: the number field \"../\" should hold 1"},
      {"file count not a digit",
       {{"A", "1", "1"}, {"B", "2", "x"}},
       question_file({}),
       "",
       "TALVO.LST, record 3: the file count field \"x\" is not a digit"},
      {"file count blank",
       {{"A", "1", " "}, {"B", "2", "1"}},
       question_file({}),
       "",
       "TALVO.LST, record 2: the file count field \" \" is not a digit"},
  };
  for (const auto& fc : cases) {
    SCOPED_TRACE(fc.name);
    temp_bank b;
    b.write("TALVO.LST", index_bytes(fc.index));
    if (!fc.file.empty()) b.write("TALVOQ1.1", fc.file);
    b.write("TALVOQ2.1", question_file({mc("e1"), mc("e2")}));
    const auto before = b.files();
    shuffle_run r(b.path());
    r.run();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(b.files(), before);
    const auto rows = r.rows();
    const auto at = std::find(rows.begin(), rows.end(), ">ERROR ...");
    ASSERT_NE(at, rows.end()) << r.screen_text();
    // The reason may wrap onto the next row.
    std::string reason = at[1] + (at[1].size() == 80 ? at[2] : "");
    EXPECT_EQ(reason, " " + fc.reason);
    if (!fc.message.empty()) {
      EXPECT_EQ(rows[5], "TALVOQ1.1 " + fc.message);
    }
    EXPECT_NE(std::find(rows.begin(), rows.end(), ">ALL FILES CLOSED."), rows.end());
  }
}

// Checks that pass: the rules look at exact types and texts only.
TEST(shuffle_screen, records_that_pass_the_checks) {
  const std::string t30 = "Glycine is the smallest amino acid";
  const std::vector<std::string> passing = {
      tf(t30, "1"),
      tf(t30, "2"),
      "T/F," + t30 + ",abcde,abcdefghijklmnopq,,,,,",  // choices longer than 9 bytes in all
      "T/F,NO QUESTION,,,,,,,0",                       // an empty slot is no statement
      "T/Fx," + t30 + ",,,,,,,",                       // only exactly "T/F" is tested
      "mc 4,wit,a,b,c,d,,,3",
      "mc 4,Wit,a,b,c,d,,,",      // the keyword test is case-sensitive
      "*mc 5,stfs,a,b,c,d,e,,0",  // dropped before it is checked
      "*T/F," + t30 + ",,,,,,,",
      "LIST,stfs,a,b,c,,,,",
  };
  for (const auto& rec : passing) {
    SCOPED_TRACE(rec);
    temp_bank b;
    b.write("TALVO.LST", index_bytes({{"A", "1", "1"}, {"B", "2", "1"}}));
    b.write("TALVOQ1.1", question_file({rec, mc("q")}));
    b.write("TALVOQ2.1", question_file({mc("e1")}));
    shuffle_run r(b.path());
    r.run();
    EXPECT_EQ(r.status, 0) << r.screen_text();
  }
}

// A question file that is a link is not followed: it could lead out of the bank folder.
TEST(shuffle_screen, linked_question_file_is_refused) {
  temp_bank b;
  temp_bank outside;
  outside.write("elsewhere", question_file({mc("q1"), mc("q2")}));
  b.write("TALVO.LST", index_bytes({{"A", "1", "1"}, {"B", "2", "1"}}));
  fs::create_symlink(outside.path() / "elsewhere", b.path() / "TALVOQ1.1");
  b.write("TALVOQ2.1", question_file({mc("e1"), mc("e2")}));
  const auto before = b.files();
  shuffle_run r(b.path());
  r.run();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(b.files(), before);
  EXPECT_EQ(outside.read("elsewhere"), question_file({mc("q1"), mc("q2")}));
  EXPECT_TRUE(fs::is_symlink(b.path() / "TALVOQ1.1"));
  EXPECT_EQ(r.rows()[8], " TALVOQ1.1: not a plain file") << r.screen_text();
}

// Whatever the reader never reaches would be lost by the rewrite: the file's marks show as far
// as it was read (a marker followed by text reads as a record), then the error report names
// what follows; no file changes.
TEST(shuffle_screen, content_beyond_what_is_read_stops_the_run) {
  std::string eleven;
  for (int i = 1; i <= 11; ++i) eleven += mc("q" + std::to_string(i)) + "\r\n";
  struct beyond_case {
    const char* name;
    std::string file;
    std::string marks;
    std::string reason;
  };
  const std::vector<beyond_case> cases = {
      {"eleven records", eleven + "EOF\r\n", "☻☻☻☻☻☻☻☻☻☻",
       "TALVOQ1.1 holds more than ten questions"},
      {"byte 26 inside the file", question_file({mc("q1"), mc("q2")}) + "\x1a" + mc("q3") + "\r\n",
       "☻☻________", "TALVOQ1.1 holds text after byte 26"},
      {"text after the end marker", question_file({mc("q1")}) + mc("q2") + "\r\n", "☻☻________",
       "TALVOQ1.1 holds text after the end marker"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    temp_bank b;
    b.write("TALVO.LST", index_bytes({{"Amino Acids", "1", "1"}, {"Enzymes", "2", "1"}}));
    b.write("TALVOQ1.1", c.file);
    b.write_topic(2, {question_file({mc("e1"), mc("e2")})});
    const auto before = b.files();
    shuffle_run r(b.path());
    r.run();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(b.files(), before);
    const auto rows = r.rows();
    EXPECT_EQ(rows[5], "TALVOQ1.1 " + c.marks) << r.screen_text();
    const auto at = std::find(rows.begin(), rows.end(), ">ERROR ...");
    ASSERT_NE(at, rows.end()) << r.screen_text();
    EXPECT_EQ(at[1], " " + c.reason);
  }
  // Blanks and line ends after the marker, or a byte 26 right after it, are the end of the file.
  for (const std::string tail : {"\r\n\r\n", "  \r\n\t\r\n", "\x1a", "\x1a\r\n"}) {
    temp_bank b;
    b.write("TALVO.LST", index_bytes({{"Amino Acids", "1", "1"}, {"Enzymes", "2", "1"}}));
    b.write("TALVOQ1.1", question_file({mc("q1"), mc("q2")}) + tail);
    b.write_topic(2, {question_file({mc("e1"), mc("e2")})});
    shuffle_run r(b.path());
    r.run();
    EXPECT_EQ(r.status, 0) << r.screen_text();
  }
}
