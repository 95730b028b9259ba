// What a run leaves in the bank: the exchanges, the written form ten to a file, the corrected
// index and the erased surplus files, and what happens to marked, empty and trimmed records.
#include "shuffle_support.hpp"

using namespace shuffle_test;

namespace {

bank::question_record rec(const std::string& text) {
  return {"mc 4", text, {"a", "b", "c", "d", "", ""}, "1"};
}

std::vector<std::string> texts_of(const std::string& file_bytes) {
  std::vector<std::string> out;
  for (const auto& q : read_records(file_bytes)) out.push_back(q.slot_text);
  return out;
}

std::vector<std::string> with_fillers(std::vector<std::string> texts) {
  while (texts.size() < 10) texts.push_back("NO QUESTION");
  return texts;
}

// A run on a bank whose second topic is only there so that the first is walked once.
std::string second_topic_file() {
  return question_file({mc("z1")});
}

}  // namespace

// The written form: every item quoted and followed by a comma, one line, EOF and CR LF.
TEST(shuffle_rewrite, written_form_of_a_true_false_question_and_nine_fillers) {
  temp_bank b;
  b.write("TALVO.LST", index_bytes({{"A", "1", "1"}, {"B", "2", "1"}}));
  b.write("TALVOQ1.1",
          "T/F\r\nGlycine is not chiral.\r\n\"\"\r\n\"\"\r\nIt has two H.\r\n\"\"\r\n"
          "\"\"\r\n\"\"\r\n1\r\nEOF\r\n");
  b.write("TALVOQ2.1", second_topic_file());
  shuffle_run r(b.path());
  r.run();
  ASSERT_EQ(r.status, 0);
  std::string expected =
      "\"T/F\",\"Glycine is not chiral.\",\"\",\"\",\"It has two H\",\"\",\"\",\"\",\"1\",";
  for (int i = 0; i < 9; ++i)
    expected += "\"mc 4\",\"NO QUESTION\",\"\",\"\",\"\",\"\",\"\",\"\",\"0\",";
  expected += "EOF\r\n";
  EXPECT_EQ(b.read("TALVOQ1.1"), expected);
}

// The exchange loop with pinned draws: every position t swaps with a drawn partner other than
// itself, drawing again while the draw hits t.
TEST(shuffle_rewrite, exchanges_follow_the_draws) {
  struct draw_case {
    std::string name;
    int n;
    std::vector<console::number> draws;
    std::vector<std::string> order;
  };
  const std::vector<draw_case> cases = {
      // Two entries swap and swap back: the order read always stays.
      {"two entries", 2, {0.9f, 0.1f}, {"q1", "q2"}},
      // t=1 draws 1, again 3: c b a; t=2 draws 2, again 1: b c a; t=3 draws 3, again 2: b a c.
      {"redraws", 3, {0.1f, 0.7f, 0.5f, 0.0f, 0.9f, 0.4f}, {"q2", "q1", "q3"}},
  };
  for (const auto& dc : cases) {
    SCOPED_TRACE(dc.name);
    temp_bank b;
    b.write("TALVO.LST", index_bytes({{"A", "1", "1"}, {"B", "2", "1"}}));
    std::vector<std::string> records;
    for (int i = 1; i <= dc.n; ++i) records.push_back(mc("q" + std::to_string(i)));
    b.write("TALVOQ1.1", question_file(records));
    b.write("TALVOQ2.1", second_topic_file());
    shuffle_run r(b.path(), true);
    for (const auto d : dc.draws) r.scripted.add(d);
    r.scripted.add(0.0f);  // the second topic's single entry draws nothing
    r.run();
    ASSERT_EQ(r.status, 0) << r.screen_text();
    EXPECT_EQ(r.scripted.used(), dc.draws.size());
    EXPECT_EQ(texts_of(b.read("TALVOQ1.1")), with_fillers(dc.order));
  }
}

// Ten to a file, the index corrected when fewer files are needed, surplus files erased.
TEST(shuffle_rewrite, files_written_ten_to_a_file_with_index_and_surplus_corrected) {
  struct layout_case {
    std::string name;
    std::string count;          // the topic's file count field before
    std::vector<int> per_file;  // questions in each file before
    std::string new_count;      // the field after
    std::vector<int> written;   // questions in each file after
  };
  const std::vector<layout_case> cases = {
      {"18 from three files", "3", {6, 6, 6}, "2", {10, 8}},
      {"25 from three files", "3", {10, 10, 5}, "3", {10, 10, 5}},
      {"3 from five files", "5", {1, 1, 1, 0, 0}, "1", {3}},
      {"ten in one file", "1", {10}, "1", {10}},
      {"one question", "1", {1}, "1", {1}},
      {"ten files kept",
       "0",
       {10, 10, 10, 10, 10, 10, 10, 10, 10, 5},
       "0",
       {10, 10, 10, 10, 10, 10, 10, 10, 10, 5}},
      {"ten files to five", "0", {5, 5, 5, 5, 5, 4, 4, 4, 4, 4}, "5", {10, 10, 10, 10, 5}},
      {"ten files to nine",
       "0",
       {9, 9, 9, 9, 9, 9, 9, 9, 9, 9},
       "9",
       {10, 10, 10, 10, 10, 10, 10, 10, 10}},
  };
  for (const auto& lc : cases) {
    SCOPED_TRACE(lc.name);
    temp_bank b;
    b.write("TALVO.LST", index_bytes({{"Amino Acids", "1", lc.count}, {"B", "2", "1"}}));
    int q = 0;
    std::vector<std::string> files;
    for (const int k : lc.per_file) {
      std::vector<std::string> records;
      records.reserve(static_cast<std::size_t>(k));
      for (int i = 0; i < k; ++i) records.push_back(mc("q" + std::to_string(++q)));
      files.push_back(question_file(records));
    }
    b.write_topic(1, files);
    b.write("TALVOQ2.1", second_topic_file());
    const auto kept_before = view_bank(b).topics[1];
    const auto index_before = b.read("TALVO.LST");
    shuffle_run r(b.path());
    r.run();
    ASSERT_EQ(r.status, 0) << r.screen_text();

    const auto index_after = b.read("TALVO.LST");
    EXPECT_EQ(index_after.substr(127, 1), lc.new_count);
    // Only the file count byte of the topic's record may change.
    EXPECT_EQ(index_after.substr(0, 127), index_before.substr(0, 127));
    EXPECT_EQ(index_after.substr(128), index_before.substr(128));
    for (std::size_t p = 1; p <= lc.per_file.size(); ++p) {
      const std::string name = "TALVOQ1." + std::to_string(p);
      if (p > lc.written.size()) {
        EXPECT_FALSE(b.has(name)) << name << " is surplus";
        continue;
      }
      ASSERT_TRUE(b.has(name)) << name;
      const auto bytes = b.read(name);
      EXPECT_EQ(bytes.find("\r\n"), bytes.size() - 2) << name << " is one line";
      EXPECT_TRUE(bytes.ends_with("EOF\r\n"));
      const auto records = read_records(bytes);
      ASSERT_EQ(records.size(), 10u) << name << " holds ten records";
      const auto real = std::count_if(records.begin(), records.end(),
                                      [](const auto& x) { return x.slot_text != "NO QUESTION"; });
      EXPECT_EQ(real, lc.written[p - 1]) << name;
    }
    EXPECT_EQ(view_bank(b).topics[1], kept_before) << "no question lost or duplicated";
    EXPECT_TRUE(leftovers(b).empty());
  }
}

// Drop marks, empty slots in their three spellings, trailing periods and the end marker.
TEST(shuffle_rewrite, marked_empty_and_trimmed_records) {
  temp_bank b;
  b.write("TALVO.LST", index_bytes({{"A", "1", "2"}, {"B", "2", "1"}}));
  b.write("TALVOQ1.1", question_file({
                           "*T/F,A dropped statement without answer is not checked,,,,,,,",
                           "mc 4,No question,,,,,,,0",
                           "mc 4,no question,,,,,,,0",
                           "mc 4,NO QUESTION,,,,,,,0",
                           "mc 4,\"NO QUESTION \",a,b,c,d,,,1",
                           "mc 4,The smallest amino acid is...,glycine...,...,Ala.,\" x. \",,,1.",
                       }));
  // The end marker after the fourth record: the remaining slots are empty.
  b.write("TALVOQ1.2", question_file({mc("k1"), mc("k2"), mc("k3"), mc("k4")}));
  b.write("TALVOQ2.1", second_topic_file());
  shuffle_run r(b.path());
  r.run();
  ASSERT_EQ(r.status, 0) << r.screen_text();
  std::vector<bank::question_record> expected = {
      {"mc 4", "NO QUESTION ", {"a", "b", "c", "d", "", ""}, "1"},
      // Choices lose their trailing periods (a choice of periods only becomes empty); the
      // question text and the answer are written unchanged.
      // A quoted choice keeps its blanks, and a blank after the period protects it.
      {"mc 4", "The smallest amino acid is...", {"glycine", "", "Ala", " x. ", "", ""}, "1."},
      rec("k1"),
      rec("k2"),
      rec("k3"),
      rec("k4")};
  std::sort(expected.begin(), expected.end(), record_less);
  EXPECT_EQ(view_bank(b).topics[1], expected);
  EXPECT_EQ(b.read("TALVO.LST").substr(127, 1), "1");
  EXPECT_FALSE(b.has("TALVOQ1.2"));
}

// A one-topic index walks its topic twice; the second pass sees the count the first corrected.
TEST(shuffle_rewrite, one_topic_index_of_three_files_is_processed_twice) {
  temp_bank b;
  b.write("TALVO.LST", index_bytes({{"A", "1", "3"}}));
  b.write_topic(1, {question_file({mc("q1"), mc("q2"), mc("q3"), mc("q4"), mc("q5"), mc("q6")}),
                    question_file({mc("q7"), mc("q8"), mc("q9"), mc("q10"), mc("q11")}),
                    question_file({mc("q12")})});
  const auto kept = view_bank(b).topics[1];
  shuffle_run r(b.path());
  r.run();
  ASSERT_EQ(r.status, 0) << r.screen_text();
  EXPECT_EQ(b.read("TALVO.LST").substr(127, 1), "2");
  EXPECT_FALSE(b.has("TALVOQ1.3"));
  EXPECT_EQ(view_bank(b).topics[1], kept);
  // Reading a file for its questions is a read followed by a look at what the file was (the
  // checks before the rewrite look first, then read).
  std::size_t reads = 0;
  const auto& log = r.files.log();
  for (std::size_t i = 0; i + 1 < log.size(); ++i)
    reads += log[i].kind == "read" && log[i].name == "TALVOQ1.1" && log[i + 1].kind == "identify" &&
             log[i + 1].name == "TALVOQ1.1";
  EXPECT_EQ(reads, 2u);
}

// A bank copied with lower-case names is rewritten under those names.
TEST(shuffle_rewrite, lower_case_names_are_kept) {
  temp_bank b;
  b.write("talvo.lst", index_bytes({{"A", "1", "2"}, {"B", "2", "1"}}));
  b.write("talvoq1.1", question_file({mc("q1"), mc("q2")}));
  b.write("talvoq1.2", question_file({mc("q3")}));
  b.write("Talvoq2.1", second_topic_file());
  shuffle_run r(b.path());
  r.run();
  ASSERT_EQ(r.status, 0) << r.screen_text();
  std::vector<std::string> names;
  for (const auto& [name, bytes] : b.files()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"Talvoq2.1", "talvo.lst", "talvoq1.1"}));
  EXPECT_EQ(b.read("talvo.lst").substr(127, 1), "1");
  EXPECT_EQ(read_records(b.read("talvoq1.1")).size(), 10u);
}

// Index forms that hold no topics lead from the banner to the closing line, touching nothing.
TEST(shuffle_rewrite, index_without_topics_writes_nothing) {
  for (const std::string header : {"   ", "0  ", "abc"}) {
    SCOPED_TRACE(header);
    temp_bank b;
    b.write("TALVO.LST",
            bank::format_record({"", header, ""}) + bank::format_record({"A", "1", "1"}));
    b.write("TALVOQ1.1", question_file({mc("q1"), mc("q2")}));
    const auto before = b.files();
    shuffle_run r(b.path());
    r.run();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(b.files(), before);
    EXPECT_EQ(r.rows()[5], "OK...done shuffling...");
  }
  temp_bank empty;
  empty.write("TALVO.LST", "");
  shuffle_run r(empty.path());
  r.run();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(empty.read("TALVO.LST"), "");
}

// Questions move between files, so the largest of two files can meet in one new file: one the
// next read would refuse for its size is never written, and the topic stays as it was.
TEST(shuffle_rewrite, a_new_file_over_the_size_limit_is_refused_before_anything_is_written) {
  const std::string item(30000, 'x');
  const auto big = [&](const std::string& tag) {
    std::string line = "mc 4," + tag + item;
    for (int k = 0; k < 6; ++k) line += "," + item;
    return line + ",1";
  };
  temp_bank b;
  b.write("TALVO.LST", index_bytes({{"A", "1", "2"}, {"B", "2", "1"}}));
  // Three questions of about 210 KB in each file: 630 KB each, 1.26 MB together.
  b.write("TALVOQ1.1", question_file({big("a"), big("b"), big("c")}));
  b.write("TALVOQ1.2", question_file({big("d"), big("e"), big("f")}));
  b.write("TALVOQ2.1", second_topic_file());
  const auto before = b.files();
  shuffle_run r(b.path());
  r.run();
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.state.error_reason.find("TALVOQ1.1 would be larger than 1 MiB after shuffling"),
            std::string::npos)
      << r.state.error_reason;
  EXPECT_EQ(b.files(), before);
}
