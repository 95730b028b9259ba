// The file table built from the subject index, and loading question files into the set.
#include <unistd.h>

#include "quiz_support.hpp"

using namespace quiz_test;

namespace {

// The count is checked apart from the entries because a name past the end compares as "", just
// like an empty entry inside the table. In the non-digit case only the count of 2 proves that
// entry 0 exists.
struct table_case {
  const char* name;
  std::vector<topic> topics;
  std::vector<std::pair<std::size_t, std::string>> entries;  // index, name ("" past the end)
  std::size_t count;
};

}  // namespace

// A name is the bank name, Q, the topic number, a dot and the file's number within its topic.
// Numbering restarts with each topic: counts 3, 1 and 2 put TALVOQ1.3 at index 2 and TALVOQ2.1 at
// index 3. A count of 0 stands for ten files.
TEST(quiz_file_table, follows_the_index_topic_by_topic) {
  const std::vector<table_case> cases = {
      {"ten files for count 0",
       {{"Lipids", "12", "0"}},
       {{0, "TALVOQ12.1"}, {8, "TALVOQ12.9"}, {9, "TALVOQ12.10"}},
       10},
      {"one file for count 1", {{"Lipids", "12", "1"}}, {{0, "TALVOQ12.1"}, {1, ""}}, 1},
      {"3, 1 and 2 files",
       {{"A", "1", "3"}, {"B", "2", "1"}, {"C", "3", "2"}},
       {{2, "TALVOQ1.3"}, {3, "TALVOQ2.1"}, {4, "TALVOQ3.1"}, {5, "TALVOQ3.2"}},
       6},
      {"a non-digit count keeps an empty entry",
       {{"A", "1", "x"}, {"B", "2", "1"}},
       {{0, ""}, {1, "TALVOQ2.1"}},
       2},
      {"topic 100 and above", {{"A", "123", "1"}}, {{0, "TALVOQ123.1"}}, 1},
  };
  for (const auto& c : cases) {
    temp_bank bank;
    bank.write("TALVO.LST", index_bytes(c.topics));
    quiz_run q(bank.path());
    q.state.bank_name = "TALVO";
    quiz::build_file_table(q.state);
    const auto& table = q.state.file_table;
    EXPECT_EQ(table.size(), c.count) << c.name;
    for (const auto& [k, name] : c.entries)
      EXPECT_EQ(k < table.size() ? table[k].name : "", name) << c.name;
  }
}

// Each file's entry carries its topic's title, so the two files of the first topic repeat it at
// indexes 0 and 1 and the untitled topic lands at index 2.
TEST(quiz_file_table, titles_lose_trailing_blanks_and_blank_titles_are_empty) {
  temp_bank bank;
  bank.write("TALVO.LST", index_bytes({{"Amino Acids", "1", "2"}, {"", "2", "1"}}));
  quiz_run q(bank.path());
  q.state.bank_name = "TALVO";
  quiz::build_file_table(q.state);
  // Stops the test here if the table is short, since the next lines index it without a check.
  ASSERT_EQ(q.state.file_table.size(), 3u);
  EXPECT_EQ(q.state.file_table[0].title, "Amino Acids");
  EXPECT_EQ(q.state.file_table[1].title, "Amino Acids");
  EXPECT_EQ(q.state.file_table[2].title, "");
}

TEST(quiz_file_table, more_than_250_files_is_an_error) {
  std::vector<topic> topics;
  // A count of 0 gives ten files, so 25 topics would make exactly 250 and the 26th is the first to
  // pass the limit.
  for (int i = 1; i <= 26; ++i) topics.push_back({"T", std::to_string(i), "0"});  // 260 files
  temp_bank bank;
  bank.write("TALVO.LST", index_bytes(topics));
  quiz_run q(bank.path());
  q.state.bank_name = "TALVO";
  EXPECT_THROW(quiz::build_file_table(q.state), console::program_error);
}

namespace {

// A loaded-set fixture: one question file in a bank, loaded by name.
struct loader {
  // Must stay declared before q, whose initializer reads bank.path(); members are built in
  // declaration order.
  temp_bank bank;
  quiz_run q{bank.path()};
  // Prepares the state but does not load, so a test can still change the quiz kind, the file or
  // the draws before it calls load(). The slots are cleared only here, which lets a second load()
  // show what the first one left behind.
  explicit loader(const std::string& file_bytes, std::initializer_list<float> draws = {}) {
    bank.write("TALVOQ1.1", file_bytes);
    q.state.bank_name = "TALVO";
    q.state.choose_quiz(quiz::quiz_kind::random);
    q.state.question_file_name = "TALVOQ1.1";
    q.rng = console::scripted_random(draws);
    quiz::clear_question_set(q.state);
  }
  // False means the file was refused, by its draw or for holding no question; a missing or
  // malformed file throws program_error instead.
  bool load() { return quiz::load_question_file(q.state); }
  // Slots count from 1, so slot(1) is the first record of the file.
  quiz::question_slot_data& slot(int n) { return q.state.slot_at(n); }
};

// Nine fields: type, text, six choices of which the last two are empty, and the answer. The text
// goes in unquoted, so it must not contain a comma.
std::string record(const std::string& type, const std::string& text) {
  return type + "," + text + ",one,two,three,four,,,1";
}

}  // namespace

TEST(quiz_loading, short_files_are_accepted_by_their_share_of_nine) {
  struct accept_case {
    int questions;
    float draw;
    bool accepted;
  };
  const std::vector<accept_case> cases = {
      {6, 0.66f, true}, {6, 0.67f, false}, {9, 0.999f, true}, {1, 0.2f, false}, {1, 0.1f, true}};
  for (const auto& c : cases) {
    std::vector<std::string> recs;
    recs.reserve(static_cast<std::size_t>(c.questions));
    for (int i = 0; i < c.questions; ++i) recs.push_back(record("mc 4", "Q" + std::to_string(i)));
    loader l(question_file(recs), {c.draw});
    EXPECT_EQ(l.load(), c.accepted) << c.questions << " questions, draw " << c.draw;
    // The count is set even when the file is refused, so it cannot serve as a sign of acceptance.
    EXPECT_EQ(l.q.state.loaded_question_count, c.questions);
  }
}

// A file that loads no question is refused without a draw: even a draw of 0 cannot take it.
TEST(quiz_loading, a_file_that_loads_no_question_is_never_accepted) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"end marker only", question_file({})},
      {"first slot empty", question_file({"mc 4,No Question,,,,,,,0", record("mc 4", "Q")})},
  };
  for (const auto& [name, bytes] : cases) {
    loader l(bytes, {0.0f});
    EXPECT_FALSE(l.load()) << name;
    EXPECT_EQ(l.q.state.loaded_question_count, 0) << name;
    // The one scripted draw is still there, which shows that the refusal came before any draw.
    EXPECT_EQ(l.q.rng.left(), 1u) << name;
  }
}

TEST(quiz_loading, a_full_file_takes_no_draw_and_later_slots_keep_old_contents) {
  std::vector<std::string> recs;
  for (int i = 1; i <= 10; ++i) recs.push_back(record("mc 4", "Q" + std::to_string(i)));
  loader l(question_file(recs));
  EXPECT_TRUE(l.load());
  EXPECT_EQ(l.q.state.loaded_question_count, 10);
  EXPECT_EQ(l.slot(10).slot_text, "Q10");

  // A shorter file now overwrites only what it fills; slot 3 holds the end marker as its type.
  l.bank.write("TALVOQ1.1", question_file({record("mc 4", "New1"), record("mc 4", "New2")}));
  // Two questions are fewer than nine, so this load needs a draw, while the ten-question load
  // above ran on an empty script.
  l.q.rng = console::scripted_random{0.0f};
  EXPECT_TRUE(l.load());
  EXPECT_EQ(l.slot(2).slot_text, "New2");
  // Only the type of slot 3 was overwritten; its text is still the old Q3. Code that walks the
  // slots has to stop at loaded_question_count, here 2.
  EXPECT_EQ(l.slot(3).slot_type, "EOF");
  EXPECT_EQ(l.slot(3).slot_text, "Q3");
  EXPECT_EQ(l.slot(4).slot_text, "Q4");
}

// One leading star is taken off the type, so "**mc 4" keeps its second. A choice of a star and a
// known character becomes a phrase; an unknown one such as *x stays and gains " of these". The
// empty record in slot 3 ends the reading, so the fourth is not counted.
TEST(quiz_loading, drop_mark_star_choices_and_empty_slot) {
  loader l(question_file({"*mc 4,First,*a,*n,*2,*3,*x,plain,1", "**mc 4,Second,a,b,c,d,,,1",
                          "mc 4,no question,,,,,,,0", "mc 4,Never read,a,b,c,d,,,1"}),
           {0.0f});
  l.load();
  EXPECT_EQ(l.q.state.loaded_question_count, 2);
  EXPECT_EQ(l.slot(1).slot_type, "mc 4");
  EXPECT_EQ(l.slot(2).slot_type, "*mc 4");
  const auto& c = l.slot(1).slot_choice;
  EXPECT_EQ(c[1], "All of these");
  EXPECT_EQ(c[2], "None of these");
  EXPECT_EQ(c[3], "Two of these");
  EXPECT_EQ(c[4], "Three of these");
  EXPECT_EQ(c[5], "*x of these");
  EXPECT_EQ(c[6], "plain");
}

TEST(quiz_loading, subject_quiz_length_follows_the_file) {
  loader l(question_file({record("mc 4", "A"), record("mc 4", "B"), record("mc 4", "C")}), {0.0f});
  l.q.state.choose_quiz(quiz::quiz_kind::subject, 'a');
  // Set after choose_quiz, so that any change seen below comes from load(). The subject quiz takes
  // the file's 3 questions as its length; the random quiz keeps 99.
  l.q.state.quiz_length = 99;
  EXPECT_TRUE(l.load());
  EXPECT_EQ(l.q.state.quiz_length, 3);
  l.q.state.choose_quiz(quiz::quiz_kind::random);
  l.q.state.quiz_length = 99;
  // The first load used up the only draw, and three questions need another.
  l.q.rng = console::scripted_random{0.0f};
  EXPECT_TRUE(l.load());
  EXPECT_EQ(l.q.state.quiz_length, 99);
}

TEST(quiz_loading, missing_files_and_missing_end_markers_fail) {
  loader l("mc 4,A,a,b,c,d,,,1\r\n");  // no end marker
  EXPECT_THROW(l.load(), console::program_error);
  l.q.state.question_file_name = "TALVOQ9.9";
  EXPECT_THROW(l.load(), console::program_error);
  l.q.state.question_file_name = "";
  EXPECT_THROW(l.load(), console::program_error);
}

// The bank name is upper case while both files on disk are lower case, so the index and the
// question file must each be found regardless of case. The name goes from the table to the loader
// unchanged, as in a quiz.
TEST(quiz_loading, lower_case_file_names_are_found) {
  temp_bank bank;
  bank.write("talvo.lst", index_bytes({{"Amino Acids", "1", "1"}}));
  bank.write("talvoq1.1", question_file({record("MATCHING", "A")}));
  quiz_run q(bank.path());
  q.state.bank_name = "TALVO";
  quiz::build_file_table(q.state);
  ASSERT_EQ(q.state.file_table.size(), 1u);
  q.state.question_file_name = q.state.file_table[0].name;
  q.rng = console::scripted_random{0.0f};
  EXPECT_TRUE(quiz::load_question_file(q.state));
  EXPECT_EQ(q.state.slot_at(1).slot_text, "A");
}

// A label runs from "R:" to the next colon. It replaces the question file name, "R:" included, and
// leaves the text together with the blank after it. Without a label, both name and text stay as
// they were.
TEST(quiz_labels, label_stands_in_for_the_file_name) {
  struct label_case {
    std::string text, label, rest;
  };
  const std::vector<label_case> cases = {
      {"R:TALVOQ1.1: What is it", "R:TALVOQ1.1", "What is it"},
      {"R:TALVOQ12.3: What is it", "R:TALVOQ12.3", "What is it"},
      {"No label here", "TALVOQ1.1", "No label here"},
  };
  for (const auto& c : cases) {
    temp_bank bank;
    quiz_run q(bank.path());
    q.state.bank_name = "TALVO";
    q.state.question_file_name = "TALVOQ1.1";
    q.state.question_slot = 1;
    q.state.slot_at(1).slot_text = c.text;
    quiz::strip_question_label(q.state);
    EXPECT_EQ(q.state.question_file_name, c.label) << c.text;
    EXPECT_EQ(q.state.slot_at(1).slot_text, c.rest) << c.text;
  }
  temp_bank bank;
  quiz_run q(bank.path());
  q.state.bank_name = "TALVO";
  q.state.question_slot = 1;
  // Text that starts with "R:" but does not go on as a full label is an error, not a plain
  // question.
  q.state.slot_at(1).slot_text = "R:short";
  EXPECT_THROW(quiz::strip_question_label(q.state), console::program_error);
}

TEST(quiz_loading, what_follows_the_end_marker_or_the_last_record) {
  struct end_case {
    const char* name;
    std::string bytes;
    // Compared only when the file loads; the 0 in the failing cases is not checked.
    int count;           // questions loaded
    std::string reason;  // of the error exit, empty when the file loads
  };
  // The bytes are joined by hand because question_file adds the end marker itself, and these cases
  // vary or omit it.
  const std::string two = record("mc 4", "Q1") + "\r\n" + record("mc 4", "Q2") + "\r\n";
  std::string eleven;
  // One record more than the ten slots hold. Reading stops after the tenth, so Q11 and the marker
  // behind it are not looked at.
  for (int i = 1; i <= 11; ++i) eleven += record("mc 4", "Q" + std::to_string(i)) + "\r\n";
  const std::vector<end_case> cases = {
      {"marker and line end", two + "EOF\r\n", 2, ""},
      {"empty lines after the marker", two + "EOF\r\n\r\n\r\n", 2, ""},
      {"blanks and a tab after the marker", two + "EOF\r\n  \t \r\n", 2, ""},
      {"bare line feeds after the marker", two + "EOF\n\n", 2, ""},
      {"ends inside a record", two + "mc 4,Q3,one\r\n", 0,
       "TALVOQ1.1: the file ends inside the question in slot 3"},
      {"no end marker", two, 0, "TALVOQ1.1: the file ends before its end marker"},
      {"text after the marker", two + "EOF\r\nleft over\r\n", 0,
       "TALVOQ1.1 holds text after the end marker"},
      // Only the shuffler, which rewrites files, refuses what the reader never reaches.
      {"eleven records", eleven + "EOF\r\n", 10, ""},
      {"byte 26 after a marker", two + "EOF\r\n\x1a" + two, 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A draw of 0 accepts the two-question files, so a false result cannot come from the draw. The
    // eleven-record file fills all ten slots and leaves it unused.
    loader l(c.bytes, {0.0f});
    if (c.reason.empty()) {
      EXPECT_TRUE(l.load());
      EXPECT_EQ(l.q.state.loaded_question_count, c.count);
    } else {
      // Caught by hand because the message itself is compared; it must name the file and, for a
      // cut record, the slot.
      try {
        l.load();
        ADD_FAILURE() << "loaded";
      } catch (const console::program_error& e) {
        EXPECT_EQ(std::string(e.what()), c.reason);
      }
    }
  }
}
