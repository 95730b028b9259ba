// quizreport on a small class: the table, the CSV, the period, and the records it refuses.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "bank_fixture.hpp"
#include "quizreport/report.hpp"
#include "quizreport_fixture.hpp"
#include "record/database.hpp"

namespace {

// Checks quizreport from stored records to printed output. Most tests write SQLite records into a
// temporary folder, gather them with collect and compare the resulting report or its CSV with
// exact expected text; the score test fills a report by hand, and the date test calls the date
// functions alone. Records must be fully written and their writers gone before collect reads them.
std::string expected_file(const std::string& name) {
  std::ifstream in(std::string(QUIZ_TEST_DATA) + "/" + name, std::ios::binary);
  std::stringstream s;
  // A file that does not open inserts nothing, so the result is an empty string and the comparison
  // fails against any real output.
  s << in.rdbuf();
  return s.str();
}

quizreport::report collected(const std::vector<std::string>& files,
                             std::optional<std::int64_t> since = std::nullopt) {
  quizreport::report r;
  std::string why;
  // A failed collect marks the test as failed but does not end it, so the caller still gets
  // whatever r holds.
  EXPECT_TRUE(quizreport::collect(files, since, r, why)) << why;
  return r;
}

}  // namespace

TEST(quizreport, table_and_csv_of_a_class) {
  bank_test::temp_bank folder;
  const auto files = quizreport_test::write_class(folder.path());
  const auto r = collected(files);
  std::ostringstream table, csv;
  quizreport::write_table(r, table);
  quizreport::write_csv(r, csv);
  EXPECT_EQ(table.str(), expected_file("quizreport_class_table.txt"));
  EXPECT_EQ(csv.str(), expected_file("quizreport_class.csv"));
}

// A student owns their record and can write anything into it: what the teacher's spreadsheet
// would run as a formula stays text.
TEST(quizreport, csv_fields_never_start_a_formula) {
  struct field_case {
    std::string raw, field;
  };
  // The apostrophe goes on before the CSV quoting: =1,2 becomes '=1,2 and then, for its comma, is
  // wrapped in double quotes. An equals sign further in, as in a=1, changes nothing.
  const std::vector<field_case> cases = {
      {"=HYPERLINK(1)", "'=HYPERLINK(1)"},
      {"+1+2", "'+1+2"},
      {"-2+3", "'-2+3"},
      {"@SUM(1)", "'@SUM(1)"},
      {"=1,2", "\"'=1,2\""},
      {"a=1", "a=1"},
  };
  for (const auto& c : cases) {
    bank_test::temp_bank folder;
    const auto path = (folder.path() / "odd.db").string();
    const bank::question_record q{"T/F", c.raw, {}, "1"};
    {
      // The same text serves as login, topic title and question, so one record tries it in both
      // CSV sections. The block ends the recorder before collect opens the file.
      record::recorder rec(path, c.raw, "/bank");
      rec.quiz_started("4", 1798761600);
      rec.question_ended({"TALVOQ1.1", 1, "1", c.raw, q}, {true, 0, 10, 1, false, 3}, 1798765200);
      rec.quiz_ended(0, 10, 1798765300);
    }
    std::ostringstream csv;
    quizreport::write_csv(collected({path}), csv);
    EXPECT_EQ(csv.str(), "student,topic_number,topic,counted,asked,score_percent,last_played\n" +
                             c.field + ",1," + c.field +
                             ",1,1,0,2027-01-01\n\nquestion,kind,misses,asked,text\n" +
                             record::question_identity(q) + ",T/F,1,1," + c.field + "\n")
        << c.raw;
  }
}

// Scores only a hand-edited record can hold: the percentage stays a number and the bar stays
// inside its track.
TEST(quizreport, scores_out_of_range_stay_bounded) {
  struct score_case {
    double points, full_value;
    std::optional<int> percent;
    std::string width;
  };
  // The bar takes four units a percent: 50 gives 200, while 300 stops at 400 and -50 at 0. 1e300 /
  // 1e-300 overflows a double, so there is no percentage; 1e300 / 10 is still finite and is capped
  // at 1000000.
  const std::vector<score_case> cases = {
      {5, 10, 50, "200"},          {30, 10, 300, "400"},
      {-5, 10, -50, "0"},          {1e300, 1e-300, std::nullopt, "0"},
      {1e300, 10, 1000000, "400"},
  };
  for (const auto& c : cases) {
    quizreport::report r;
    r.lines.push_back({"alice", "1", "Amino Acids", 1, 1, c.points, c.full_value, 0});
    EXPECT_EQ(quizreport::score_percent(r.lines[0]), c.percent) << c.points;
    std::ostringstream html;
    quizreport::write_html(r, html);
    // The closing quote belongs to the search, so a width of 2000 cannot pass for 200.
    EXPECT_NE(html.str().find("<rect class=\"bar\" x=\"150\" y=\"4\" width=\"" + c.width + "\""),
              std::string::npos)
        << c.points;
  }
}

// --since leaves out what came before its day, whole days in UTC.
TEST(quizreport, since_counts_from_the_start_of_its_day) {
  bank_test::temp_bank folder;
  const auto files = quizreport_test::write_class(folder.path());
  const auto r = collected(files, quizreport::parse_date("2027-01-03"));
  std::vector<std::string> got;
  for (const auto& l : r.lines)
    got.push_back(l.login + " " + l.topic_number + " " + std::to_string(l.counted) + " " +
                  quizreport::date_text(l.last_played));
  // Alice's topic 1 line comes from the question only shown on day 3, which counts though it was
  // not asked. Bob answered topic 1 only on day 2, so that line is gone altogether.
  EXPECT_EQ(got, (std::vector<std::string>{"alice 1 1 2027-01-03", "alice 2 1 2027-01-03",
                                           "bob 2 2 2027-01-05"}));
}

TEST(quizreport, dates) {
  struct date_case {
    std::string text;
    std::optional<std::int64_t> seconds;
  };
  const std::vector<date_case> cases = {
      {"1970-01-01", 0},
      {"2027-01-01", 1798761600},
      {"2028-02-29", 1835395200},
      {"2027-02-29", std::nullopt},
      {"2027-13-01", std::nullopt},
      {"2027-1-01", std::nullopt},
      {"2027-01-01x", std::nullopt},
      {"", std::nullopt},
      {"yesterday", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quizreport::parse_date(c.text), c.seconds) << c.text;
    if (c.seconds) {
      // 86399 is the last second of a day: 1798761600 + 86399 must still read 2027-01-01.
      EXPECT_EQ(quizreport::date_text(*c.seconds + 86399), c.text);
    }
  }
}

// A record it cannot read stops the report, named with its reason; nothing is half reported.
TEST(quizreport, refuses_records_it_cannot_read) {
  struct refusal_case {
    const char* name;
    std::string reason;  // after the file's path
  };
  // "missing" has no branch below: its file is simply never made.
  const std::vector<refusal_case> cases = {
      {"newer",
       ": written by a newer version (record version 2); this program reads version 1 "
       "and older"},
      {"missing", ": unable to open database file"},
      {"foreign", ": not a quiz record"},
      {"corrupt", ": file is not a database"},
  };
  for (const auto& c : cases) {
    bank_test::temp_bank folder;
    auto files = quizreport_test::write_class(folder.path());
    const auto odd = (folder.path() / "odd.db").string();
    const std::string name = c.name;
    record::database db;
    std::string why;
    if (name == "newer") {
      std::filesystem::copy_file(files[0], odd);
      ASSERT_TRUE(db.open(odd, record::database::access::read_write, why)) << why;
      // The copy differs from Alice's good record in its version alone, so nothing else can cause
      // the refusal.
      ASSERT_EQ(db.exec("PRAGMA user_version = 2"), SQLITE_OK);
    } else if (name == "foreign") {
      ASSERT_TRUE(db.open(odd, record::database::access::read_write, why)) << why;
      ASSERT_EQ(db.exec("CREATE TABLE marks (x)"), SQLITE_OK);
    } else if (name == "corrupt") {
      std::ofstream(odd, std::ios::binary) << std::string(8192, 'x');
    }
    // Lets go of the setup's connection before the snapshot below, so that closing it later cannot
    // change the files being compared.
    db = record::database();
    files.push_back(odd);
    const auto before = folder.files();
    quizreport::report r;
    // The setup shares this string, so it is emptied to leave only what collect says.
    why.clear();
    EXPECT_FALSE(quizreport::collect(files, std::nullopt, r, why)) << c.name;
    EXPECT_EQ(why, odd + c.reason + "\n") << c.name;
    // Read-only: no record changed (SQLite may leave its -shm and -wal files beside one).
    auto after = folder.files();
    // Walks the earlier files only, so new ones are ignored. One that vanished reads as empty here
    // and shows as changed if it held anything.
    for (const auto& [file, bytes] : before)
      EXPECT_TRUE(after[file] == bytes) << c.name << ": " << file << " changed";
  }
}
