// The shipped sample bank, asked question by question through the quiz: every question must be
// accepted when answered correctly, earn its full points and close as a counted question; every
// passage and list must also close when given up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "console/error.hpp"
#include "console/scripted_console.hpp"
#include "quiz/operations.hpp"
#include "quiz_support.hpp"

namespace fs = std::filesystem;

namespace {

fs::path shipped_bank() {
  return fs::path(QUIZ_SOURCE_DIR) / "data";
}

// Reproducible draws that never run out, so a question can be asked twice with the same
// choices, blanks and hints; the limit turns a search that never ends into a failure.
struct seeded_draws : console::seeded_random {
  explicit seeded_draws(std::uint32_t seed) : console::seeded_random(seed, 2'000'000) {}
};

struct bank_file {
  std::string name;
  std::string title;
};
// Test names and failure lines show the file, not the object's bytes.
void PrintTo(const bank_file& f, std::ostream* os) {
  *os << f.name;
}

// The question files the quiz's file table lists for a bank folder.
std::vector<bank_file> files_of(const fs::path& folder) {
  console::scripted_console con;
  seeded_draws rng(1);
  quiz::quiz_state s(con, rng, folder);
  s.bank_name = "TALVO";
  quiz::build_file_table(s);
  std::vector<bank_file> out;
  for (const auto& e : s.file_table) out.push_back({e.name, e.title});
  return out;
}

// The slot as the quiz loads it, before the question is shown; empty when the file does not
// load.
std::optional<quiz::question_slot_data> loaded_slot(const fs::path& folder, const bank_file& f,
                                                    int slot) {
  console::scripted_console con;
  seeded_draws rng(1);
  quiz::quiz_state s(con, rng, folder);
  s.bank_name = "TALVO";
  s.choose_quiz(quiz::quiz_kind::random);
  s.question_file_name = f.name;
  s.question_slot = slot;
  try {
    if (!quiz::load_question_file(s) || slot > s.loaded_question_count) return std::nullopt;
  } catch (const console::program_error&) {
    return std::nullopt;
  }
  return s.slot();
}

// How one question went.
struct outcome {
  quiz::outcome result;
  std::string failure;  // an exception, a missing key: the question never came to its end
  console::number score_gain = 0;
  console::number maximum_gain = 0;
  int done_gain = 0;
  std::size_t keys_left = 0;
  quiz::question_slot_data slot;  // the slot as the question left it
  std::string answer_text;        // the blank of a typed question
  std::string screen;
  bool drew_on_row_25 = false;

  bool refused() const { return result.kind == quiz::outcome_kind::not_asked; }
  bool shown_only() const { return result.kind == quiz::outcome_kind::shown_only; }
};

// Loads the file as the quiz loop does and asks one of its slots, from the question header to
// the end of the question, with the keys the script gives.
outcome ask(const fs::path& folder, const bank_file& file, int slot, std::uint32_t seed,
            const std::function<void(console::scripted_console&)>& script) {
  outcome o;
  console::scripted_console con;
  seeded_draws rng(seed);
  quiz::session session(con, rng, folder);
  auto& s = session.state();
  std::optional<quiz::question> question;
  try {
    con.function_key_line_off();
    quiz::build_file_table(s);
    session.start_quiz(quiz::quiz_kind::random);
    question = session.prepare_question(file.name, slot);
    if (!question) {
      o.failure = "the slot holds no question";
      return o;
    }
    question->title = file.title;
  } catch (const std::exception& e) {
    o.failure = std::string("loading: ") + e.what();
    return o;
  }
  script(con);
  const auto score = s.score_total;
  const auto maximum = s.score_maximum;
  const int done = s.questions_done;
  try {
    o.result = session.ask(*question);
    if (o.result.kind == quiz::outcome_kind::left)
      o.failure = "the question left for another screen";
  } catch (const console::script_exhausted&) {
    o.failure = "the question waited for a key the script did not have";
  } catch (const std::exception& e) {
    o.failure = std::string("error exit: ") + e.what();
  }
  o.score_gain = s.score_total - score;
  o.maximum_gain = s.score_maximum - maximum;
  o.done_gain = s.questions_done - done;
  o.keys_left = con.keys_left();
  o.slot = s.slot();
  o.answer_text = o.result.passage.answer;
  o.screen = con.text_dump();
  o.drew_on_row_25 = con.drew_on_row_25();
  return o;
}

std::string where(const bank_file& f, int slot) {
  return f.name + " slot " + std::to_string(slot);
}

// What a question must look like at its end: counted once, no error, no refusal.
void expect_closed(std::vector<std::string>& problems, const std::string& at, const outcome& o,
                   console::number points) {
  const auto say = [&](const std::string& what) { problems.push_back(at + ": " + what); };
  if (!o.failure.empty()) return say(o.failure);
  if (o.refused()) return say("refused by the quiz:\n" + o.screen);
  if (o.shown_only()) return say("counted without being asked");
  if (o.done_gain != 1) say("counted " + std::to_string(o.done_gain) + " times");
  if (o.maximum_gain != 10) say("added " + std::to_string(o.maximum_gain) + " to the maximum");
  if (o.score_gain != points)
    say("scored " + std::to_string(o.score_gain) + " instead of " + std::to_string(points) + ":\n" +
        o.screen);
  if (o.keys_left != 0) say(std::to_string(o.keys_left) + " keys were not used");
  // The whole question stays on one screen: a passage keeps its heading on row 1, any other
  // question its header line above the answer and the explanation lines.
  const std::string first_row = o.screen.substr(0, o.screen.find('\n'));
  const bool fits = first_row.find("Fill in the blank or type 'give up'") != std::string::npos ||
                    o.screen.find("\n>Question  1 ") != std::string::npos;
  if (!fits) say("does not fit the 80x25 screen:\n" + o.screen);
  if (o.drew_on_row_25) say("drew on row 25, which a window of 24 rows does not show");
}

// The alternatives of a "!" list as an author writes them: each one ends in a comma, and an
// empty or blank one is never shown.
std::vector<std::string> alternatives(const std::string& list) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (std::size_t comma = list.find(','); comma != std::string::npos;
       from = comma + 1, comma = list.find(',', from)) {
    const std::string piece = list.substr(from, comma - from);
    if (piece.find_first_not_of(' ') != std::string::npos) out.push_back(piece);
  }
  return out;
}

// The way a question is asked, from its type and keyword.
std::string kind_of(const quiz::question_slot_data& q) {
  if (q.slot_type == "T/F" || q.slot_type == "PAGE" || q.slot_type == "LIST") return q.slot_type;
  if (!q.slot_type.starts_with("mc")) return q.slot_type;
  const std::string& text = q.slot_text;
  if (text == "wit" || text == "PERMUTE") return text;
  if (text.starts_with("stfs")) return "stfs";
  if (text.starts_with("wotf")) return "wotf";
  return q.slot_type.ends_with("ON") ? "mc ON" : "typed-first mc";
}

bool typed_kind(const std::string& type) {
  return type == "PAGE" || type == "LIST";
}

// A passage is asked only on some draws (and a list may be counted without being shown), so
// seeds are tried until one asks for the blank; the student then gives up. The seed found is
// returned with the outcome; none found is a problem.
bool give_up(std::vector<std::string>& problems, const fs::path& folder, const bank_file& f,
             int slot, std::uint32_t& seed, outcome& o) {
  const std::string at = where(f, slot);
  for (int tries = 0; tries < 60; ++tries, ++seed) {
    o = ask(folder, f, slot, seed, [](console::scripted_console& con) {
      con.key("\r");  // PRESS <ENTER> to Fill in Blank
      con.line("give up");
      con.key(" ");  // Press a key to continue
    });
    if (!o.failure.empty() || o.refused()) break;
    if (!o.shown_only()) break;
  }
  if (o.shown_only()) {
    problems.push_back(at + ": never asked in 60 tries");
    return false;
  }
  const std::size_t before = problems.size();
  expect_closed(problems, at + " given up", o, 0);
  if (problems.size() != before) return false;
  if (o.screen.find("Score no points") == std::string::npos)
    problems.push_back(at + " given up: no \"Score no points\" line:\n" + o.screen);
  if (o.answer_text.size() < 4) problems.push_back(at + ": blank of fewer than 4 bytes");
  return problems.size() == before;
}

// Asks the slot answered correctly; the problems name the file and slot.
std::vector<std::string> answer_correctly(const fs::path& folder, const bank_file& f, int slot) {
  std::vector<std::string> problems;
  const std::string at = where(f, slot);
  std::uint32_t seed = static_cast<std::uint32_t>(std::hash<std::string>{}(at));

  const auto slot_data = loaded_slot(folder, f, slot);
  if (!slot_data) return {at + ": the file does not load"};
  const quiz::question_slot_data& loaded = *slot_data;
  const std::string& type = loaded.slot_type;

  if (type.starts_with("T/F")) {
    const std::string key = loaded.slot_answer == "1" ? "T" : "F";
    expect_closed(problems, at, ask(folder, f, slot, seed, [&](auto& con) { con.key(key); }), 10);
  } else if (typed_kind(type)) {
    outcome o;
    if (!give_up(problems, folder, f, slot, seed, o)) return problems;
    const outcome right = ask(folder, f, slot, seed, [&](console::scripted_console& con) {
      con.key("\r");
      con.line(o.answer_text);
      con.key(" ");
    });
    expect_closed(problems, at, right, 10);
    if (right.screen.find(" CORRECT!  " + o.answer_text) == std::string::npos)
      problems.push_back(at + ": no CORRECT! line for \"" + o.answer_text + "\":\n" + right.screen);
  } else if (type.starts_with("mc") && type.size() >= 4 && type[3] >= '2' && type[3] <= '6') {
    const int n = type[3] - '0';
    const bool typed_first = !type.ends_with("ON");
    // Pressing every digit in turn finds where the answer stands after the choices are put in
    // their order for these draws; the same draws put it there again.
    const outcome look = ask(folder, f, slot, seed, [&](console::scripted_console& con) {
      if (typed_first) con.line("");
      for (int k = 1; k <= n; ++k) con.key(std::to_string(k));
    });
    if (!look.failure.empty() || look.refused()) {
      expect_closed(problems, at, look, 10);
      return problems;
    }
    if (typed_first) {
      // The student types the right choice as the question first shows it.
      std::string text;
      if (loaded.slot_text == "PERMUTE") {
        text = look.slot.slot_choice[static_cast<std::size_t>(
            console::to_int(console::number_value(look.slot.slot_answer)))];
      } else {
        const int d = console::to_int(console::number_value(loaded.slot_answer));
        text = d >= 1 && d <= 6 ? loaded.slot_choice[static_cast<std::size_t>(d)] : "";
      }
      // A right choice with alternatives must take every one of them, as a student may type
      // any (two or 2, pyruvate or pyruvic acid).
      const std::vector<std::string> typed =
          text.starts_with("!") ? alternatives(text.substr(1)) : std::vector<std::string>{text};
      if (typed.empty()) problems.push_back(at + ": the right choice has no alternative to type");
      const auto n_points = static_cast<console::number>(n);
      for (const auto& t : typed) {
        expect_closed(problems, at + " typed \"" + t + "\"",
                      ask(folder, f, slot, seed, [&](auto& con) { con.line(t); }),
                      (n_points + 1) * 10 / n_points);
      }
    } else {
      const std::string key = look.slot.slot_answer;
      expect_closed(problems, at, ask(folder, f, slot, seed, [&](auto& con) { con.key(key); }), 10);
    }
  } else {
    problems.push_back(at + ": type \"" + type + "\" is no question kind the bank should use");
  }
  return problems;
}

std::vector<std::string> give_up_typed(const fs::path& folder, const bank_file& f, int slot) {
  std::vector<std::string> problems;
  const std::string at = where(f, slot);
  std::uint32_t seed = static_cast<std::uint32_t>(std::hash<std::string>{}(at)) + 7777;
  const auto loaded = loaded_slot(folder, f, slot);
  if (!loaded) return {at + ": the file does not load"};
  if (!typed_kind(loaded->slot_type)) return problems;
  outcome o;
  give_up(problems, folder, f, slot, seed, o);
  return problems;
}

// The number of questions the quiz reads from a file.
int question_count(const fs::path& folder, const bank_file& f) {
  console::scripted_console con;
  seeded_draws rng(1);
  quiz::quiz_state s(con, rng, folder);
  s.bank_name = "TALVO";
  s.choose_quiz(quiz::quiz_kind::random);
  s.question_file_name = f.name;
  s.question_slot = 1;
  try {
    if (!quiz::load_question_file(s)) return s.loaded_question_count;
  } catch (const console::program_error&) {
    return -1;
  }
  return s.loaded_question_count;
}

std::string joined(const std::vector<std::string>& problems) {
  std::string out;
  for (const auto& p : problems) out += p + "\n";
  return out;
}

}  // namespace

TEST(quiz_bank_content, shipped_bank_loads_with_a_topic_for_every_menu_letter) {
  const auto files = files_of(shipped_bank());
  ASSERT_FALSE(files.empty()) << "no question files in " << shipped_bank();
  int questions = 0;
  for (const auto& f : files) {
    const int n = question_count(shipped_bank(), f);
    EXPECT_GE(n, 9) << f.name << " holds too few questions to be loaded every time";
    questions += n;
  }
  EXPECT_GE(questions, 480);

  // A whole run of the program on the bank: the menu, then ESC and the closing key.
  quiz_test::quiz_run run(shipped_bank());
  run.rng.set_fallback(0.5f);
  run.con.key("\x1b");
  run.con.key(" ");
  run.run();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.con.keys_left(), 0u);
  const std::string screen = run.con.text_dump();
  EXPECT_NE(screen.find("<P> for Physical Biochemistry"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("DATA FILES NOT PRESENT"), std::string::npos) << screen;

  // The least number of questions each menu letter draws from (E holds two topics).
  const std::vector<std::pair<char, int>> least_questions{
      {'A', 60}, {'E', 120}, {'F', 60}, {'H', 60}, {'L', 60}, {'N', 60}, {'P', 60}};
  for (const auto& [letter, least] : least_questions) {
    SCOPED_TRACE(std::string("menu letter ") + letter);
    quiz_test::quiz_run q(shipped_bank());
    q.rng.set_fallback(0.5f);
    q.state.bank_name = "TALVO";
    quiz::build_file_table(q.state);
    q.state.choose_quiz(quiz::quiz_kind::subject, letter);
    quiz::start_quiz(q.state);
    // A letter without a topic of its own would fall back to the whole bank.
    EXPECT_GE(q.state.quiz_files.size(), 2u);
    EXPECT_LT(q.state.quiz_files.size(), files.size());
    int topic_questions = 0;
    std::set<std::string> kinds;
    for (const int k : q.state.quiz_files) {
      const auto& f = files[static_cast<std::size_t>(k)];
      EXPECT_EQ(f.title.front(), letter) << f.name << " " << f.title;
      const int n = question_count(shipped_bank(), f);
      topic_questions += n;
      for (int slot = 1; slot <= n; ++slot)
        if (const auto loaded = loaded_slot(shipped_bank(), f, slot))
          kinds.insert(kind_of(*loaded));
    }
    EXPECT_GE(topic_questions, least);
    // A subject quiz should drill every way of asking, not only some.
    for (const char* kind :
         {"typed-first mc", "mc ON", "T/F", "wit", "wotf", "stfs", "PERMUTE", "PAGE", "LIST"})
      EXPECT_EQ(kinds.count(kind), 1u) << "no " << kind << " question";
  }
}

class quiz_bank_file : public testing::TestWithParam<bank_file> {};

TEST_P(quiz_bank_file, every_question_is_accepted_and_scored_when_answered_correctly) {
  const bank_file& f = GetParam();
  const int n = question_count(shipped_bank(), f);
  ASSERT_GT(n, 0) << f.name << " does not load";
  for (int slot = 1; slot <= n; ++slot) {
    const auto problems = answer_correctly(shipped_bank(), f, slot);
    EXPECT_TRUE(problems.empty()) << joined(problems);
  }
}

TEST_P(quiz_bank_file, every_passage_and_list_closes_when_given_up) {
  const bank_file& f = GetParam();
  const int n = question_count(shipped_bank(), f);
  ASSERT_GT(n, 0) << f.name << " does not load";
  for (int slot = 1; slot <= n; ++slot) {
    const auto problems = give_up_typed(shipped_bank(), f, slot);
    EXPECT_TRUE(problems.empty()) << joined(problems);
  }
}

INSTANTIATE_TEST_SUITE_P(shipped, quiz_bank_file, testing::ValuesIn(files_of(shipped_bank())),
                         [](const testing::TestParamInfo<bank_file>& param_info) {
                           std::string name = param_info.param.name;
                           for (char& c : name)
                             if (c == '.') c = '_';
                           return name;
                         });

// The checks above must catch a broken record and say where it is: a bank of one file whose
// slot 2 is spoilt in one way or another.
TEST(quiz_bank_content, a_broken_record_is_reported_with_its_file_and_slot) {
  struct broken_case {
    const char* name;
    std::string record;  // nine items, one line
  };
  std::string long_line;  // five screen rows
  while (long_line.size() < 380) long_line += "explains ";
  const std::vector<broken_case> cases = {
      {"answer names no offered choice", "mc 4ON,Which one,a,b,c,d,,,5"},
      {"answer with a blank in front", "mc 3,Which one,a,b,c,,,,\" 2\""},
      {"true/false answer neither 1 nor 2", "T/F,A statement long enough.,,,,,,,3"},
      {"template without its question mark", "mc 2ON,PERMUTE,x<a ? b>y,x<c d>y,,,,,1"},
      {"list of two items", "LIST,Two things,first item of the list/second,,,,,,0"},
      {"no question kind", "mc4,Which one,a,b,c,d,,,1"},
      {"right alternative that typing never matches", "mc 3,Which one,\"!#,b,\",c,d,,,,1"},
      {"explanation lines that push the question off the screen",
       "T/F,A statement long enough.,,," + long_line + "," + long_line + "," + long_line + "," +
           long_line + ",1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    quiz_test::temp_bank bank;
    bank.write("TALVO.LST", quiz_test::index_bytes({{"Amino Acids", "1", "1"}}));
    // Slot 1 is sound, slot 2 broken, the rest sound.
    std::vector<std::string> records = {"T/F,A first statement that is true.,,,fine,,,,1",
                                        c.record};
    for (int i = 3; i <= 10; ++i)
      records.push_back("T/F,Statement number " + std::to_string(i) + " is true.,,,ok,,,,1");
    bank.write("TALVOQ1.1", quiz_test::question_file(records));
    const auto files = files_of(bank.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(answer_correctly(bank.path(), files[0], 1).empty());
    auto problems = answer_correctly(bank.path(), files[0], 2);
    const auto given_up = give_up_typed(bank.path(), files[0], 2);
    problems.insert(problems.end(), given_up.begin(), given_up.end());
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems[0].rfind("TALVOQ1.1 slot 2", 0), 0u) << problems[0];
  }
}
