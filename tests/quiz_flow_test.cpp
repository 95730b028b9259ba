// Whole runs of the quiz through its menu, quiz loop, summary and error exits.
#include <pthread.h>
#include <unistd.h>

#include <optional>

#include "quiz_support.hpp"

using namespace quiz_test;

namespace {

std::string matching(const std::string& text) {
  return "MATCHING," + text + ",a,b,c,d,,,1";
}

std::vector<std::string> ten_matching(const std::string& prefix) {
  std::vector<std::string> r;
  for (int i = 1; i <= 10; ++i) r.push_back(matching(prefix + std::to_string(i)));
  return r;
}

// Rows that hold the text, for checks that do not pin a whole screen.
int row_of(const quiz_run& q, const std::string& text) {
  const auto rows = q.rows();
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].find(text) != std::string::npos) return static_cast<int>(i) + 1;
  return 0;
}

}  // namespace

TEST(quiz_flow, error_exit_names_the_missing_file) {
  temp_bank bank;
  bank.write("TALVO.LST", index_bytes({{"Amino Acids", "1", "2"}}));
  bank.write("TALVOQ1.1", question_file(ten_matching("Q")));
  quiz_run q(bank.path());
  q.rng = console::scripted_random{0.0f, 0.0f, 0.9f, 0.0f};  // menu, separator, file 2, slot 1
  q.con.type("R");
  q.con.key("x");
  q.run();
  EXPECT_EQ(q.status, 1);
  EXPECT_EQ(q.con.keys_left(), 0u);
  const int at = row_of(q, ">ERROR IN PROGRAM...");
  ASSERT_GT(at, 0);
  EXPECT_EQ(q.con.row_text(at + 1), " cannot open " + (bank.path() / "TALVOQ1.2").string());
}

// A run that finds no question file says why, where the sample bank was installed, and ends
// with status 1 at the next key.
TEST(quiz_flow, bank_without_files_says_why_and_where_the_sample_bank_is) {
  struct no_files_case {
    const char* name;
    std::optional<std::string> index;
    std::string reason;
  };
  const std::vector<no_files_case> cases = {
      {"missing index", std::nullopt, " No subject index TALVO.LST in this folder."},
      {"empty index", "", " The subject index TALVO.LST lists no topics."},
      {"header of no topics", index_bytes({}), " The subject index TALVO.LST lists no topics."},
      {"header without a number", bank::format_record({"", "x", ""}),
       " The subject index TALVO.LST lists no topics."},
      {"header alone", bank::format_record({"", "2", ""}),
       " The subject index TALVO.LST ends before its first topic."},
      {"first count a letter", index_bytes({{"Amino Acids", "1", "X"}, {"Enzymes", "2", "2"}}),
       " The first topic in TALVO.LST has the file count \"X\", which is not a number."},
      {"first count a blank", index_bytes({{"Amino Acids", "1", " "}, {"Enzymes", "2", "2"}}),
       " The first topic in TALVO.LST has the file count \" \", which is not a number."},
  };
  for (const auto& c : cases) {
    temp_bank bank;
    if (c.index) bank.write("TALVO.LST", *c.index);
    quiz_run q(bank.path());
    q.state.sample_bank_folder = "/opt/quiz/share/bank";
    q.rng = console::scripted_random{0.0f};
    q.con.key("x");
    q.run();
    std::vector<std::string> screen = {
        " DATA FILES NOT PRESENT",
        "",
        c.reason,
        " The sample bank is installed in /opt/quiz/share/bank; copy it to a folder",
        " of your own and start quiz there.",
    };
    screen.resize(25, "");
    expect_screen(q, screen);
    EXPECT_EQ(q.status, 1) << c.name;
    EXPECT_EQ(q.con.keys_left(), 0u) << c.name;
    // The quiz only reads the bank: a missing index is not created.
    EXPECT_EQ(std::filesystem::exists(bank.path() / "TALVO.LST"), c.index.has_value()) << c.name;
  }
}

// Where no sample bank is installed beside the program (a build tree, a copied binary), the
// hint names no folder rather than one that does not exist.
TEST(quiz_flow, bank_without_files_names_no_folder_when_no_sample_bank_is_installed) {
  temp_bank bank;
  quiz_run q(bank.path());
  q.state.sample_bank_folder.clear();
  q.rng = console::scripted_random{0.0f};
  q.con.key("x");
  q.run();
  std::vector<std::string> screen = {
      " DATA FILES NOT PRESENT",
      "",
      " No subject index TALVO.LST in this folder.",
      " Copy a question bank to a folder of your own and start quiz there.",
  };
  screen.resize(25, "");
  expect_screen(q, screen);
  EXPECT_EQ(q.status, 1);
}

// A quiz whose files all load no question reads each of them once, says so in one line and
// goes back to the menu: the draws count the files read, two for each (file and slot), after
// the menu colour and the separator colour.
TEST(quiz_flow, a_quiz_whose_files_load_no_question_ends_at_once) {
  const std::string empty = question_file({});
  const std::string no_question = question_file({"mc 4,NO QUESTION,,,,,,,0", matching("Q")});
  struct empty_case {
    const char* name;
    std::vector<topic> topics;
    std::vector<std::pair<std::string, std::string>> files;
    std::string key;
    std::size_t files_read;
    std::string banner;
  };
  const std::string random_banner = std::string(30, '*') + "  RANDOM QUIZ  " + std::string(30, '*');
  const std::vector<empty_case> cases = {
      {"end markers only",
       {{"Amino Acids", "1", "2"}, {"Enzymes", "2", "1"}},
       {{"TALVOQ1.1", empty}, {"TALVOQ1.2", empty}, {"TALVOQ2.1", empty}},
       "R",
       3,
       random_banner},
      {"first slot empty",
       {{"Amino Acids", "1", "1"}},
       {{"TALVOQ1.1", no_question}},
       "R",
       1,
       random_banner},
      {"the subject's files, while others hold questions",
       {{"Amino Acids", "1", "2"}, {"Enzymes", "2", "1"}},
       {{"TALVOQ1.1", empty},
        {"TALVOQ1.2", no_question},
        {"TALVOQ2.1", question_file(ten_matching("E"))}},
       "a",
       2,
       ""},
  };
  for (const auto& c : cases) {
    temp_bank bank;
    bank.write("TALVO.LST", index_bytes(c.topics));
    for (const auto& [name, bytes] : c.files) bank.write(name, bytes);
    quiz_run q(bank.path());
    q.rng.set_fallback(0.0f);
    q.con.type(c.key);
    EXPECT_THROW(q.run(), console::script_exhausted) << c.name;  // waits on the menu
    EXPECT_EQ(q.rng.used(), 2 + 2 * c.files_read) << c.name;
    std::vector<std::string> screen = {
        "Press ESC when you want to stop",
        " The < and > keys will change background color",
    };
    if (!c.banner.empty()) screen.push_back(c.banner);
    screen.push_back(">NO QUESTIONS IN THE FILES OF THIS QUIZ");
    screen.resize(screen.size() + 7, "");
    for (const auto& row : title_block()) screen.push_back(row);
    screen.push_back("");  // the menu waits on row 24
    screen.insert(screen.begin(), 25 - 1 - screen.size(), "");
    screen.push_back("");
    expect_screen(q, screen);
    EXPECT_EQ(q.state.questions_done, 0) << c.name;
  }
}

// The largest bank, every file empty: still each file is read once.
TEST(quiz_flow, a_bank_of_250_empty_files_is_read_once_per_quiz) {
  temp_bank bank;
  std::vector<topic> topics;
  for (int t = 1; t <= 25; ++t) {
    topics.push_back({"Topic", std::to_string(t), "0"});
    for (int p = 1; p <= 10; ++p)
      bank.write("TALVOQ" + std::to_string(t) + "." + std::to_string(p), question_file({}));
  }
  bank.write("TALVO.LST", index_bytes(topics));
  quiz_run q(bank.path());
  q.rng.set_fallback(0.99f);
  q.con.type("RR");
  EXPECT_THROW(q.run(), console::script_exhausted);
  EXPECT_EQ(q.rng.used(), 1 + 2 * (1 + 2 * 250));
  EXPECT_EQ(row_of(q, ">NO QUESTIONS IN THE FILES OF THIS QUIZ"), 4);
}

// Empty files leave the quiz; the others go on being drawn from.
TEST(quiz_flow, empty_files_leave_the_quiz_and_the_rest_are_asked) {
  temp_bank bank;
  bank.write("TALVO.LST", index_bytes({{"Amino Acids", "1", "3"}}));
  bank.write("TALVOQ1.1", question_file({}));
  bank.write("TALVOQ1.2", question_file({"mc 4,no question,,,,,,,0"}));
  bank.write("TALVOQ1.3", question_file(ten_matching("Q")));
  quiz_run q(bank.path());
  q.rng.set_fallback(0.0f);
  q.con.type("R");
  EXPECT_THROW(q.run(), console::script_exhausted);
  EXPECT_EQ(q.state.quiz_files, std::vector<int>{2});
  EXPECT_EQ(q.state.questions_done, 99);
  EXPECT_EQ(row_of(q, ">NO QUESTIONS"), 0);
}

// The reason lines of the error exit name what is at fault as the student sees it.
TEST(quiz_flow, error_exit_reasons_name_the_entry_and_the_file) {
  struct reason_case {
    const char* name;
    std::vector<topic> topics;
    float file_draw;
    std::string reason;
  };
  const std::vector<reason_case> cases = {
      {"an entry without a name",
       {{"Amino Acids", "1", "1"}, {"Enzymes", "2", "X"}, {"Fatty Acids", "3", "1"}},
       0.5f,
       " not a bank file name: \"\" (file-table entry 2, from index record 3)"},
      {"a file the index names that is missing",
       {{"Amino Acids", "1", "1"}, {"Enzymes", "2", "1"}},
       0.9f,
       " cannot open TALVOQ2.1"},
  };
  for (const auto& c : cases) {
    temp_bank bank;
    bank.write("TALVO.LST", index_bytes(c.topics));
    bank.write("TALVOQ1.1", question_file(ten_matching("Q")));
    bank.write("TALVOQ3.1", question_file(ten_matching("Q")));
    // The real program reads the bank in its current folder.
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(bank.path());
    quiz_run q(".");
    q.rng = console::scripted_random{0.0f, 0.0f, c.file_draw, 0.0f};  // menu, separator, file, slot
    q.con.type("R");
    q.con.key("x");
    q.run();
    std::filesystem::current_path(before);
    EXPECT_EQ(q.status, 1) << c.name;
    const int at = row_of(q, ">ERROR IN PROGRAM...");
    ASSERT_GT(at, 0) << c.name;
    EXPECT_EQ(q.con.row_text(at + 1), c.reason) << c.name;
  }
}

TEST(quiz_flow, random_quiz_start_screen) {
  temp_bank bank;
  quiz_run q(bank.path());
  q.state.choose_quiz(quiz::quiz_kind::random);
  q.state.background_colour = 7;
  q.rng = console::scripted_random{0.45f};  // separator colour 7, moved off the background
  quiz::start_quiz(q.state);
  EXPECT_EQ(q.state.separator_colour, 8);
  EXPECT_EQ(q.state.quiz_length, 99);
  // The instruction lines go to rows 23 and 24 and the banner scrolls them up.
  std::vector<std::string> expected(25, "");
  expected[20] = "Press ESC when you want to stop";
  expected[21] = " The < and > keys will change background color";
  expected[22] = std::string(30, '*') + "  RANDOM QUIZ  " + std::string(30, '*');
  expect_screen(q, expected);
  EXPECT_EQ(q.con.screen().row(), 24);
}

TEST(quiz_flow, subject_quiz_of_unasked_questions_returns_to_the_menu_and_counts_them) {
  temp_bank bank;
  bank.write("TALVO.LST", index_bytes({{"Amino Acids", "1", "1"}, {"Enzymes", "2", "1"}}));
  bank.write("TALVOQ1.1", question_file(ten_matching("Amino")));
  bank.write("TALVOQ2.1", question_file(ten_matching("Enzyme")));
  quiz_run q(bank.path());
  q.rng.set_fallback(0.99f);  // would pick the last file of the whole bank
  q.con.type("a");
  q.con.key("\x1b");
  q.con.key("x");
  q.run();
  EXPECT_EQ(q.state.menu_choice, "a");
  EXPECT_EQ(q.state.quiz_length, 10);
  EXPECT_EQ(q.state.question_number, 10);
  // Reviewed but never asked: counted, and no points were possible.
  EXPECT_EQ(q.state.questions_done, 10);
  EXPECT_EQ(q.state.score_maximum, 0);
  // The letter chose the Amino Acids file although the draws point at the bank's last file.
  EXPECT_EQ(q.state.question_file_name, "TALVOQ1.1");
  EXPECT_GT(row_of(q, ">YOU REVIEWED 10 QUESTIONS"), 0);
  EXPECT_EQ(row_of(q, "SCORE:"), 0);
}

TEST(quiz_flow, subject_letter_picks_its_topics_or_the_whole_bank) {
  struct letter_case {
    std::string key;
    std::vector<int> files;
  };
  temp_bank bank;
  bank.write(
      "TALVO.LST",
      index_bytes({{"  amino acids", "1", "2"}, {"Enzymes", "2", "1"}, {"Acids II", "3", "1"}}));
  const std::vector<letter_case> cases = {
      {"A", {0, 1, 3}}, {"a", {0, 1, 3}}, {"E", {2}}, {"N", {0, 1, 2, 3}}, {"4", {0, 1, 2, 3}}};
  for (const auto& c : cases) {
    quiz_run q(bank.path());
    q.state.bank_name = "TALVO";
    quiz::build_file_table(q.state);
    q.state.menu_choice = c.key;
    q.rng = console::scripted_random{0.0f};
    quiz::start_quiz(q.state);
    EXPECT_EQ(q.state.quiz_files, c.files) << c.key;
  }
}

TEST(quiz_flow, menu_ignores_other_keys_and_prints_nothing) {
  temp_bank bank;
  bank.write("TALVO.LST", index_bytes({{"Amino Acids", "1", "1"}}));
  bank.write("TALVOQ1.1", question_file(ten_matching("Q")));
  quiz_run q(bank.path());
  q.rng = console::scripted_random{0.0f};
  q.con.type("1zQ\r");
  q.con.key(console::keys::extended(console::keys::scan_up));
  const auto before_keys = q.con.keys_left();
  EXPECT_EQ(before_keys, 5u);
  EXPECT_THROW(q.run(), console::script_exhausted);
  EXPECT_EQ(q.con.row_text(21), "       <P> for Physical Biochemistry");
  EXPECT_EQ(q.con.row_text(22), "");
  EXPECT_EQ(q.state.menu_choice, "");
}

TEST(quiz_summary, variants_by_questions_done_and_score) {
  struct summary_case {
    int done;
    float total, maximum;
    std::string line, score;
  };
  const std::vector<summary_case> cases = {
      {0, 0, 0, ">THANKS FOR LOOKING AT THIS PROGRAM", ""},
      {1, 10, 10, ">THANKS FOR LOOKING AT THIS PROGRAM", "       SCORE:  100 %"},
      {2, 20, 30, ">YOU REVIEWED 2 QUESTIONS", "       SCORE:  66 %"},
      {12, 80, 100, ">YOU REVIEWED 12 QUESTIONS", "       SCORE:  80 %"},
  };
  for (const auto& c : cases) {
    temp_bank bank;
    quiz_run q(bank.path());
    q.state.questions_done = c.done;
    q.state.score_total = c.total;
    q.state.score_maximum = c.maximum;
    q.con.key(console::keys::extended(console::keys::scan_f1));  // an extended key ends it too
    quiz::show_summary(q.state);
    quiz::end_program(q.state);
    // The closing empty line scrolls the summary up by one row.
    EXPECT_EQ(q.con.row_text(22), c.line) << c.done;
    EXPECT_EQ(q.con.row_text(23), c.score) << c.done;
    EXPECT_EQ(q.con.screen().foreground(), 7);
    EXPECT_EQ(q.con.screen().background(), 0);
  }
}

TEST(quiz_menu, score_line_precedes_the_title_block_after_a_scored_quiz) {
  temp_bank bank;
  bank.write("TALVO.LST", index_bytes({{"Amino Acids", "1", "1"}}));
  bank.write("TALVOQ1.1", question_file(ten_matching("Q")));
  quiz_run q(bank.path());
  q.rng = console::scripted_random{0.0f};
  q.state.bank_name = "TALVO";
  quiz::build_file_table(q.state);
  q.state.score_total = 20;
  q.state.score_maximum = 30;
  q.state.menu_colour = 7;  // equal to the background: becomes 0, then text colour 2
  q.state.background_colour = 7;
  q.con.clear_screen();
  EXPECT_TRUE(quiz::return_to_menu(q.state));
  q.con.type("e");
  EXPECT_EQ(quiz::show_title_and_menu(q.state), quiz::menu_key::start_quiz);
  EXPECT_EQ(q.state.menu_choice, "e");
  EXPECT_EQ(q.state.text_colour, 2);
  EXPECT_EQ(q.con.row_text(1), "       SCORE:  66 %");
  EXPECT_EQ(q.con.row_text(8), "▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓");
  EXPECT_EQ(q.con.row_text(19), "       <P> for Physical Biochemistry");
}

TEST(quiz_separator, colour_steps) {
  struct sep_case {
    int colour, background;
    bool advance;
    int result;
  };
  const std::vector<sep_case> cases = {{15, 7, true, 2}, {15, 2, true, 3}, {7, 7, true, 9},
                                       {6, 7, true, 8},  {6, 0, true, 7},  {7, 0, false, 7},
                                       {8, 0, false, 9}, {3, 3, false, 4}};
  for (const auto& c : cases) {
    temp_bank bank;
    quiz_run q(bank.path());
    q.state.separator_colour = c.colour;
    q.state.background_colour = c.background;
    quiz::print_separator_line(q.state, c.advance);
    EXPECT_EQ(q.state.separator_colour, c.result) << c.colour << " on " << c.background;
    EXPECT_EQ(q.con.row_text(1), std::string(80, '*'));
    EXPECT_EQ(q.con.screen().at(1, 1).foreground, c.result);
    EXPECT_EQ(q.con.screen().at(1, 1).background, c.background);
  }
}

namespace {

void* run_many(void* arg) {
  auto* q = static_cast<quiz_run*>(arg);
  q->run();
  return nullptr;
}

}  // namespace

TEST(quiz_flow, ten_thousand_questions_run_in_constant_stack) {
  temp_bank bank;
  bank.write("TALVO.LST", index_bytes({{"Amino Acids", "1", "1"}}));
  bank.write("TALVOQ1.1", question_file(ten_matching("Q")));
  quiz_run q(bank.path());
  q.rng.set_fallback(0.0f);
  constexpr int quizzes = 102;  // 99 questions each
  for (int i = 0; i < quizzes; ++i) q.con.type("R");
  q.con.key("\x1b");
  q.con.key("x");
  // A small stack: a call chain that grew with the questions would overflow it.
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t t;
  ASSERT_EQ(pthread_create(&t, &attr, run_many, &q), 0);
  pthread_join(t, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(q.status, 0);
  EXPECT_EQ(q.state.questions_done, quizzes * 99);
  EXPECT_EQ(q.con.keys_left(), 0u);
}

// ESC at the terminal's window-too-small notice asks the quiz to end, wherever it waits: at the
// menu, for an answer key, in a typed attempt. It ends through the summary and the closing
// tail, whose key is asked for if the window has been enlarged meanwhile, or not at all.
TEST(quiz_flow, end_request_leads_to_the_summary_and_the_closing_tail) {
  struct end_case {
    const char* name;
    std::string keys_before;  // to the wait where the request comes
    bool tail_key;            // the window was enlarged: the tail waits for its key
  };
  const std::vector<end_case> cases = {
      {"at the menu", "", false},
      {"at an answer key", "a", true},
      {"in a typed attempt", "e", false},
      {"in a typed attempt, then a key", "e", true},
  };
  for (const auto& c : cases) {
    temp_bank bank;
    bank.write("TALVO.LST", index_bytes({{"Amino Acids", "1", "1"}, {"Enzymes", "2", "1"}}));
    bank.write("TALVOQ1.1", question_file({"T/F,Glycine is the smallest amino acid,,,,,,,T"}));
    bank.write("TALVOQ2.1", question_file({"mc 4,Enzymes lower the,activation energy,pH,heat,"
                                           "light,,,1"}));
    quiz_run q(bank.path());
    q.rng.set_fallback(0.0f);
    q.con.type(c.keys_before);
    q.con.end_request();
    if (c.tail_key)
      q.con.key("x");
    else
      q.con.end_request();
    q.run();
    EXPECT_EQ(q.status, 0) << c.name;
    EXPECT_EQ(q.con.keys_left(), 0u) << c.name;
    EXPECT_GT(row_of(q, ">THANKS FOR LOOKING AT THIS PROGRAM"), 0) << c.name;
    EXPECT_EQ(row_of(q, ">Question"), 0) << c.name << ": the question is gone from the screen";
  }
}
