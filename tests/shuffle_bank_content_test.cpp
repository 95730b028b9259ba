// The shipped sample bank passes the shuffler's checks: a run on a copy finds no fault, keeps
// every question of every topic as it was, needs no index repair and leaves nothing behind.
#include "shuffle_support.hpp"

using namespace shuffle_test;

namespace {

fs::path shipped_bank() {
  return fs::path(QUIZ_SOURCE_DIR) / "data";
}

// A copy of the shipped bank's files in a folder of its own.
void copy_shipped_bank(const temp_bank& b) {
  for (const auto& e : fs::directory_iterator(shipped_bank())) {
    const std::string name = e.path().filename().string();
    if (e.is_regular_file() && name.starts_with("TALVO"))
      b.write(name, console::read_file_bytes(e.path().string()));
  }
}

// Every record of every topic as stored, sorted: what the shuffler must keep unchanged when
// nothing in the bank is marked for removal, empty or ending in a full stop.
std::map<int, std::vector<bank::question_record>> stored_questions(const temp_bank& b,
                                                                   const bank_view& v) {
  std::map<int, std::vector<bank::question_record>> out;
  for (const auto& [topic, count] : v.counts) {
    auto& all = out[topic];
    for (int p = 1; p <= count; ++p) {
      const auto records =
          read_records(b.read("TALVOQ" + std::to_string(topic) + "." + std::to_string(p)));
      all.insert(all.end(), records.begin(), records.end());
    }
    std::sort(all.begin(), all.end(), record_less);
  }
  return out;
}

}  // namespace

TEST(shuffle_bank_content, shipped_bank_passes_every_check_and_keeps_its_questions) {
  temp_bank b;
  copy_shipped_bank(b);
  const bank_view before = view_bank(b);
  ASSERT_TRUE(before.index_names_existing_files) << before.missing << " is missing";
  ASSERT_EQ(before.topics.size(), 8u);
  // Every topic holds whole files of ten, as the shuffler writes them, so a run changes no
  // file count; the bank holds at least 480 questions.
  std::size_t all_questions = 0;
  for (const auto& [topic, kept] : before.topics) {
    EXPECT_EQ(kept.size(), 10u * static_cast<std::size_t>(before.counts.at(topic)))
        << "topic " << topic;
    all_questions += kept.size();
  }
  EXPECT_GE(all_questions, 480u);
  const std::string index_before = b.read("TALVO.LST");
  const auto stored = stored_questions(b, before);

  shuffle_run r(b.path());
  r.run();
  const std::string screen = r.screen_text();
  EXPECT_EQ(r.status, 0) << r.state.error_reason << "\n" << screen;
  EXPECT_EQ(screen.find(">ERROR"), std::string::npos) << screen;
  EXPECT_NE(screen.find("OK...done shuffling..."), std::string::npos) << screen;
  EXPECT_EQ(r.con.keys_left(), 0u);

  // Nothing was dropped: no drop marks, no empty slots, no choice ending in a full stop, so
  // every topic keeps its files and its questions exactly.
  const bank_view after = view_bank(b);
  EXPECT_TRUE(after.index_names_existing_files) << after.missing << " is missing";
  EXPECT_EQ(b.read("TALVO.LST"), index_before);
  EXPECT_EQ(after.counts, before.counts);
  for (const auto& [topic, questions] : stored) {
    SCOPED_TRACE("topic " + std::to_string(topic));
    EXPECT_EQ(after.topics.at(topic), questions);
  }
  EXPECT_TRUE(leftovers(b).empty());
}
