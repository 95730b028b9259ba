#pragma once
// quizreport: what students' records say, per student and topic, and the questions the class
// missed most often; as a plain table, as CSV, or as one self-contained HTML page.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quizreport {

struct topic_line {
  std::string login, topic_number, topic_title;
  std::int64_t counted = 0, asked = 0;
  double points = 0, full_value = 0;
  std::int64_t last_played = 0;  // seconds since 1970, UTC
};

struct missed_question {
  std::string identity, kind, text;
  std::int64_t misses = 0, asked = 0;
};

struct report {
  std::vector<topic_line> lines;             // by student, then topic number
  std::vector<missed_question> most_missed;  // most misses first, at most `missed_shown`
};

constexpr std::size_t missed_shown = 10;

// Reads every record read-only. False, with one line per refused file in `why`, when any file
// cannot be read as a record (missing, not a record, written by a newer version).
bool collect(const std::vector<std::string>& files, std::optional<std::int64_t> since, report& r,
             std::string& why);

// True when the file at `path` is an SQLite database (a record), which no page may replace.
bool is_record_file(const std::string& path);

// "YYYY-MM-DD" as the UTC midnight that starts it; nothing when it is no such date.
std::optional<std::int64_t> parse_date(const std::string& text);
std::string date_text(std::int64_t seconds);

// Score of the asked questions in whole percent, rounded down; nothing when none was asked.
std::optional<int> score_percent(const topic_line& l);

void write_table(const report& r, std::ostream& out);
void write_csv(const report& r, std::ostream& out);
void write_html(const report& r, std::ostream& out);

}  // namespace quizreport
