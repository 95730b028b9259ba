// quiz --review: the menu's choices ask only what the record shows missed, most recent miss
// first, until each has been answered right twice in a row.
#include "bank/question_file.hpp"
#include "record_support.hpp"

using namespace record_test;

namespace {

// Three true statements and a passage of the kind counted without asking.
const std::vector<std::string> statements = {
    "T/F,Glycine has no chiral carbon,,,,,,,1",
    "T/F,Proline is an imino acid,,,,,,,1",
    "T/F,Cysteine forms disulfide bonds,,,,,,,1",
    "MATCHING,Match the pairs,a,b,c,d,,,1",
};

bank::question_record stored(int k) {
  bank::file_slots slots{};
  const auto bytes = question_file(statements);
  bank::read_question_file("TALVOQ1.1", bytes, bank::reading::quiz, slots);
  return bank::slot_at(slots, k);
}

// Writes the history straight through the observer: question k, right or not, at time `at`.
void history(record::recorder& rec, const std::vector<std::tuple<int, bool, bool>>& answers) {
  rec.quiz_started("A", 1);
  std::int64_t at = 10;
  for (const auto& [k, asked, right] : answers) {
    const quiz::question_facts q{"TALVOQ1.1", k, "1", "Amino Acids", stored(k)};
    rec.question_ended(q, {asked, right ? 10.0f : 0.0f, asked ? 10.0f : 0.0f, 1, false, 1}, at++);
  }
  rec.quiz_ended(0, 0, at);
}

// The slots a review quiz asked, in order, from the rows it added.
std::vector<int> asked_slots(const std::string& path, std::size_t from) {
  std::vector<int> out;
  const auto rows = answers(path);
  for (std::size_t i = from; i < rows.size(); ++i) out.push_back(rows[i].slot);
  return out;
}

}  // namespace

TEST(record_review, asks_the_missed_questions_most_recent_miss_first) {
  temp_bank bank;
  bank.write("TALVO.LST", index_bytes({{"Amino Acids", "1", "1"}}));
  bank.write("TALVOQ1.1", question_file(statements));
  const auto path = (bank.path() / "record.db").string();
  {
    record::recorder rec(path, "student", bank.path().string());
    // 1 missed first, 2 missed later, 3 right, the passage only shown; 1 missed again is now the
    // latest miss, and 3 was missed and then answered right twice, so it has left the review.
    history(rec, {{1, true, false},
                  {2, true, false},
                  {3, true, false},
                  {3, true, true},
                  {4, false, false},
                  {3, true, true},
                  {1, true, false}});
  }
  const std::size_t before = answers(path).size();
  {
    recorded_run r(bank, path, true);
    r.q.con.type("ATT");  // a subject quiz of the two questions to review, both answered right
    r.q.con.key("\x1b");
    r.q.con.key("x");
    r.q.run();
    EXPECT_EQ(r.q.con.keys_left(), 0u);
  }
  EXPECT_EQ(asked_slots(path, before), (std::vector<int>{1, 2}));
  // Right once is not enough: the next review asks both again, and a random quiz is as short.
  const std::size_t second = answers(path).size();
  {
    recorded_run r(bank, path, true);
    r.q.con.type("RTT");
    r.q.con.key("\x1b");
    r.q.con.key("x");
    r.q.run();
    EXPECT_EQ(r.q.con.keys_left(), 0u);
  }
  EXPECT_EQ(asked_slots(path, second), (std::vector<int>{1, 2}));
}

// Once every miss has been answered right twice in a row the menu says so in one line and
// waits for the next key; a wrong answer puts a question back.
TEST(record_review, nothing_left_to_review_is_said_on_the_menu) {
  temp_bank bank;
  bank.write("TALVO.LST", index_bytes({{"Amino Acids", "1", "1"}}));
  bank.write("TALVOQ1.1", question_file(statements));
  const auto path = (bank.path() / "record.db").string();
  {
    record::recorder rec(path, "student", bank.path().string());
    history(rec, {{2, true, false}, {2, true, true}, {2, true, true}});
  }
  recorded_run r(bank, path, true);
  r.q.con.type("A");
  r.q.con.type("R");
  r.q.con.key("\x1b");
  r.q.con.key("x");
  r.q.run();
  EXPECT_EQ(r.q.con.keys_left(), 0u);
  expect_screen_file(r.q, "record_review_nothing_left.txt");
  EXPECT_EQ(answers(path).size(), 3u) << "no question was asked";
}

// A question found by its identity wherever a shuffle moved it; one the bank no longer holds
// (changed, or gone) is not asked.
TEST(record_review, finds_a_moved_question_and_passes_over_a_changed_one) {
  temp_bank bank;
  bank.write("TALVO.LST", index_bytes({{"Amino Acids", "1", "1"}}));
  bank.write("TALVOQ1.1", question_file(statements));
  const auto path = (bank.path() / "record.db").string();
  {
    record::recorder rec(path, "student", bank.path().string());
    history(rec, {{1, true, false}, {2, true, false}});
  }
  // Shuffled: 2 is now in slot 3 with a period the shuffler strips, 1 is reworded.
  bank.write("TALVOQ1.1", question_file({"T/F,Glycine has no chiral carbon atom,,,,,,,1",
                                         statements[2], "T/F,Proline is an imino acid,.,,,,,,1"}));
  const std::size_t before = answers(path).size();
  recorded_run r(bank, path, true);
  r.q.con.type("AT");
  r.q.con.key("\x1b");
  r.q.con.key("x");
  r.q.run();
  EXPECT_EQ(r.q.con.keys_left(), 0u);
  EXPECT_EQ(asked_slots(path, before), (std::vector<int>{3}));
}
