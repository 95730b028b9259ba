/*
 * Reads quiz records from SQLite files, sums their answers and writes the sums as a table, CSV or
 * HTML. collect comes first: it opens each record, lets SQL group the answers and adds the groups
 * into two maps, one by student and topic and one by question, so that several files merge into
 * one report. The maps then become the report's ordered lists, which the writers only read. The
 * writers share score_percent, and each escapes text in the way its own format needs.
 */
#include "quizreport/report.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>
#include <unordered_map>

#include "bank/escape.hpp"
#include "console/cp437.hpp"
#include "record/database.hpp"
#include "record/record.hpp"

namespace quizreport {

namespace {

using record::database;
using record::statement;

// A URI names the file for the fallback open: every byte that could end or change the path is
// percent-encoded.
std::string file_uri(const std::string& path) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out = "file:";
  for (const char c : path) {
    const auto b = static_cast<unsigned char>(c);
    if (b == '%' || b == '?' || b == '#' || b < 33 || b > 126) {
      out += '%';
      out += hex[b >> 4];
      out += hex[b & 15];
    } else {
      out += c;
    }
  }
  // With immutable=1 SQLite takes the file as unchanging, so it needs neither locks nor a
  // shared-memory file. A path "a b" ends up as "file:a%20b?immutable=1".
  return out + "?immutable=1";
}

// Opens read-only. A record in WAL mode whose folder the reader cannot write (a teacher reading
// a student's file) cannot get its shared-memory file, which SQLite reports as a file it cannot
// open or as one it may not write; then it is read as it stands on disk.
bool open_record(const std::string& path, database& db, std::string& why) {
  if (!std::filesystem::exists(path)) {
    why = path + ": unable to open database file";
    return false;
  }
  if (db.open(path, database::access::read_only, why)) {
    // An empty result means the version is accepted. This first query can also be where the
    // shared-memory trouble shows, after an open that succeeded, hence the look at the error code
    // below.
    why = record::check_version(db, path);
    if (why.empty()) return true;
    const int code = db.error_code();
    if (code != SQLITE_CANTOPEN && code != SQLITE_READONLY) return false;
  } else {
    why = path + ": " + why;
  }
  database fallback;
  std::string why2;
  // When the second open fails too, why keeps the message of the first attempt and why2 is
  // dropped.
  if (!fallback.open(file_uri(path), database::access::read_only_uri, why2)) return false;
  why = record::check_version(fallback, path);
  if (!why.empty()) return false;
  db = std::move(fallback);
  return true;
}

// Orders the report by login, then by topic number as a number, so that "2" comes before "10".
// Numbers of equal value, such as "02" and "2", are then compared as text, which keeps them apart
// as separate topics. The title decides last.
struct topic_key {
  std::string login, number, title;
  bool operator<(const topic_key& o) const {
    if (login != o.login) return login < o.login;
    const long a = std::strtol(number.c_str(), nullptr, 10);
    const long b = std::strtol(o.number.c_str(), nullptr, 10);
    if (a != b) return a < b;
    if (number != o.number) return number < o.number;
    return title < o.title;
  }
};

std::string padded(std::string text, std::size_t width) {
  // The cut comes first: with a longer text the unsigned subtraction below would wrap around to a
  // huge count. Widths are counted in bytes.
  if (text.size() > width) text.resize(width);
  return text + std::string(width - text.size(), ' ');
}

std::string right_aligned(const std::string& text, std::size_t width) {
  // A text too long for its column is kept whole, so a number never loses digits; the rest of the
  // row shifts instead.
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string percent_text(const topic_line& l) {
  const auto p = score_percent(l);
  return p ? std::to_string(*p) : "-";
}

// A spreadsheet runs a field that starts with = + - @ as a formula, and a student can write
// anything into their own record: such a field is given a leading ' to stay text.
std::string csv_field(const std::string& raw) {
  std::string t = bank::escaped(raw);
  // The test looks at the escaped text, since that is what the spreadsheet will see. A field -5 is
  // written as '-5.
  if (!t.empty() && std::string_view("=+-@").find(t[0]) != std::string_view::npos)
    t.insert(0, 1, '\'');
  // Only a comma or a quote calls for quoting, and inner quotes are doubled: a,"b becomes "a,""b".
  if (t.find_first_of(",\"") == std::string::npos) return t;
  std::string out = "\"";
  for (const char c : t) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Bank bytes are code page 437: each becomes its own character, markup bytes their entities.
std::string html_text(const std::string& raw) {
  std::string out;
  for (const char c : raw) {
    // Where char is signed, bytes from 128 up would be negative and miss both the range test and
    // the glyph lookup.
    const auto b = static_cast<unsigned char>(c);
    switch (b) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        // Printable ASCII passes as it is; the rest becomes a numeric reference, so the output
        // holds ASCII bytes only, whatever the bank's bytes are.
        if (b >= 32 && b < 127)
          out += c;
        else
          out += "&#" + std::to_string(static_cast<unsigned long>(console::cp437_glyph(b))) + ";";
    }
  }
  return out;
}

}  // namespace

// Tells a record by the 16 bytes that open an SQLite database. A file that is missing or shorter
// fails the read and counts as no record, so a page not yet written passes.
bool is_record_file(const std::string& path) {
  static constexpr char header[] = "SQLite format 3";  // and its NUL: 16 bytes
  std::ifstream in(path, std::ios::binary);
  char got[sizeof header] = {};
  return in.read(got, sizeof got) && std::equal(got, got + sizeof got, header);
}

// Gives the first second of the day in UTC, or nothing for a text that is not a real date, such as
// 2023-02-29.
std::optional<std::int64_t> parse_date(const std::string& text) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  // The %c has to find nothing. In "2024-02-1x" it takes the x, sscanf returns 4 and the date is
  // refused.
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3)
    return std::nullopt;
  if (text[4] != '-' || text[7] != '-' || m < 1 || m > 12 || d < 1) return std::nullopt;
  static constexpr int days_in[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (d > days_in[m - 1] + (m == 2 && leap ? 1 : 0)) return std::nullopt;
  // Days from 1970-01-01 by the civil calendar.
  const int yy = y - (m <= 2 ? 1 : 0);
  // Years are counted from March, so that a leap day falls at the end of its year, and grouped
  // into eras of 400 years, which all have 146097 days. The -399 makes the division round down for
  // years below zero.
  const int era = (yy >= 0 ? yy : yy - 399) / 400;
  const int yoe = yy - era * 400;
  // Days since 1 March: January is month 10 of the shifted year, so 1 January gives (153 * 10 + 2)
  // / 5 = 306.
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 moves day zero to 1970-01-01. That date has era 4, yoe 369 and doe 135080, and 4 *
  // 146097 + 135080 - 719468 is 0.
  const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
  return days * 86400;
}

// The inverse of parse_date, for any second of the day. Subtracting 86399 rounds times before 1970
// down to their own day: -1 gives day -1, which is 1969-12-31, where plain division would give
// 1970-01-01.
std::string date_text(std::int64_t seconds) {
  std::int64_t z = (seconds >= 0 ? seconds : seconds - 86399) / 86400 + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // The corrections take out the leap days, so that dividing by 365 does not run into the next
  // year on the last days of a leap year.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  // mp counts from March as 0, so 10 and 11 are January and February, which belong to the next
  // calendar year; the line below adds that year.
  const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld", static_cast<long long>(y),
                static_cast<long long>(m), static_cast<long long>(d));
  return buf;
}

// Empty when there is nothing to divide by, which the writers show as "-" or an empty field rather
// than as 0.
std::optional<int> score_percent(const topic_line& l) {
  if (l.asked == 0 || l.full_value <= 0) return std::nullopt;
  // Bounded before the conversion: a record edited by hand may hold any number.
  const double p = std::floor(l.points * 100.0 / l.full_value);
  // A NaN passes the <= 0 test above and would pass through clamp as well, and converting it to
  // int is undefined.
  if (!std::isfinite(p)) return std::nullopt;
  return static_cast<int>(std::clamp(p, -1e6, 1e6));
}

namespace {

// What the records hold, summed over every file read.
struct gathered {
  // Ordered by topic_key, which gives the report its line order.
  std::map<topic_key, topic_line> topics;
  std::unordered_map<std::string, missed_question> missed;
};

// False when the statement stopped on an error instead of at its last row.
bool add_topic_rows(statement& per_topic, std::map<topic_key, topic_line>& topics) {
  int rc = 0;
  while ((rc = per_topic.step()) == SQLITE_ROW) {
    topic_key k{per_topic.text(0), per_topic.text(1), per_topic.text(2)};
    // The first row of a key creates its line; the same student and topic in another file add to
    // it.
    auto& l = topics[k];
    l.login = k.login;
    l.topic_number = k.number;
    l.topic_title = k.title;
    l.counted += per_topic.integer(3);
    l.asked += per_topic.integer(4);
    l.points += per_topic.real(5);
    l.full_value += per_topic.real(6);
    l.last_played = std::max(l.last_played, per_topic.integer(7));
  }
  return rc == SQLITE_DONE;
}

// Adds one record's counts per question; false when a step failed before the last row.
bool add_question_rows(statement& per_question,
                       std::unordered_map<std::string, missed_question>& missed) {
  int rc = 0;
  while ((rc = per_question.step()) == SQLITE_ROW) {
    auto& m = missed[per_question.text(0)];
    // Kind and text come from the first record that holds the question; later records add only
    // their counts.
    if (m.identity.empty()) {
      m.identity = per_question.text(0);
      m.kind = per_question.text(3);
      m.text = per_question.text(4);
    }
    m.misses += per_question.integer(1);
    m.asked += per_question.integer(2);
  }
  return rc == SQLITE_DONE;
}

// One record's answers from `from` on; what went wrong is added to `why`, a line each.
void collect_file(const std::string& path, std::int64_t from, gathered& g, std::string& why) {
  database db;
  std::string problem;
  if (!open_record(path, db, problem)) {
    why += (problem.empty() ? path : problem) + "\n";
    return;
  }
  // SQLite groups as it reads: memory follows the number of students, topics and questions,
  // never the number of rows.
  auto per_topic = db.prepare(
      "SELECT login, topic_number, topic_title, count(*), sum(asked), "
      "sum(CASE WHEN asked THEN points ELSE 0 END), sum(full_value), max(at) "
      "FROM answers WHERE at >= ?1 GROUP BY login, topic_number, topic_title");
  // An asked question counts as missed when it earned less than its full value or was given up, so
  // a given-up one counts even with full points. The join leaves out answers whose identity has no
  // row in questions.
  auto per_question = db.prepare(
      "SELECT a.identity, sum(a.asked AND (a.points < a.full_value OR a.given_up)), "
      "sum(a.asked), q.kind, q.text FROM answers a JOIN questions q USING (identity) "
      "WHERE a.at >= ?1 GROUP BY a.identity");
  if (!per_topic || !per_question) {
    why += path + ": " + db.error() + "\n";
    return;
  }
  per_topic.bind(1, from);
  // Rows added before an error stay in the sums, which does no harm to the report because collect
  // gives up once why holds a line.
  if (!add_topic_rows(per_topic, g.topics)) why += path + ": " + db.error() + "\n";
  per_question.bind(1, from);
  if (!add_question_rows(per_question, g.missed)) why += path + ": " + db.error() + "\n";
}

// The most missed first, by identity where they tie, at most missed_shown of them.
std::vector<missed_question> most_missed(std::unordered_map<std::string, missed_question>& missed) {
  std::vector<missed_question> out;
  for (auto& [id, m] : missed)
    if (m.misses > 0) out.push_back(std::move(m));
  // The map yields its entries in no fixed order. Identities are unique here, so the tie-break
  // makes the list the same on each run, and the cut below drops the least missed.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    if (a.misses != b.misses) return a.misses > b.misses;
    return a.identity < b.identity;
  });
  if (out.size() > missed_shown) out.resize(missed_shown);
  return out;
}

}  // namespace

// Reads all files even after one has failed, so that why names each problem in one run. It must be
// passed in empty, since any text in it counts as failure. On failure r is left untouched.
bool collect(const std::vector<std::string>& files, std::optional<std::int64_t> since, report& r,
             std::string& why) {
  gathered g;
  // With no date given, the lowest 64-bit value lets each stored time through the SQL comparison.
  const std::int64_t from = since.value_or(INT64_MIN);
  for (const auto& path : files) collect_file(path, from, g, why);
  if (!why.empty()) return false;
  r.lines.clear();
  for (auto& [k, l] : g.topics) r.lines.push_back(std::move(l));
  r.most_missed = most_missed(g.missed);
  return true;
}

void write_table(const report& r, std::ostream& out) {
  out << padded("Student", 16) << padded("Topic", 36) << right_aligned("Counted", 8)
      << right_aligned("Asked", 7) << right_aligned("Score %", 9) << "  Last played\n";
  for (const auto& l : r.lines) {
    // Escaping comes before padding, so the width is that of the text as printed; a longer one is
    // cut to its column.
    out << padded(bank::escaped(l.login), 16)
        << padded(bank::escaped(l.topic_number + " " + l.topic_title), 36)
        << right_aligned(std::to_string(l.counted), 8) << right_aligned(std::to_string(l.asked), 7)
        << right_aligned(percent_text(l), 9) << "  " << date_text(l.last_played) << "\n";
  }
  out << "\nMissed most often\n";
  if (r.most_missed.empty()) out << "  (no question was missed)\n";
  for (const auto& m : r.most_missed) {
    out << right_aligned(std::to_string(m.misses), 4) << " of "
        << padded(std::to_string(m.asked), 4) << bank::escaped(m.text) << "\n";
  }
}

// Writes two tables into one stream, each with its own header row and an empty line between them.
void write_csv(const report& r, std::ostream& out) {
  out << "student,topic_number,topic,counted,asked,score_percent,last_played\n";
  for (const auto& l : r.lines) {
    // A missing score leaves the field empty instead of "-", so the column holds nothing but
    // numbers.
    const auto p = score_percent(l);
    out << csv_field(l.login) << ',' << csv_field(l.topic_number) << ',' << csv_field(l.topic_title)
        << ',' << l.counted << ',' << l.asked << ',' << (p ? std::to_string(*p) : "") << ','
        << date_text(l.last_played) << "\n";
  }
  out << "\nquestion,kind,misses,asked,text\n";
  for (const auto& m : r.most_missed) {
    out << m.identity << ',' << csv_field(m.kind) << ',' << m.misses << ',' << m.asked << ','
        << csv_field(m.text) << "\n";
  }
}

void write_html(const report& r, std::ostream& out) {
  out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<title>Quiz report</title>\n<style>\n"
         "body { font-family: sans-serif; margin: 2em; color: #222; }\n"
         "h2 { font-size: 1.1em; margin: 1.5em 0 0.3em; }\n"
         "svg text { font-size: 13px; }\n"
         ".bar { fill: #3a7ab8; }\n.track { fill: #e6e6e6; }\n"
         "li { margin: 0.3em 0; }\n</style>\n</head>\n<body>\n<h1>Quiz report</h1>\n";
  // One chart per topic: a bar per student, the length their score of the asked questions.
  std::map<topic_key, std::vector<const topic_line*>> by_topic;
  // The login in the key is left empty so that all students of a topic share one chart; they keep
  // the report's order in it. The pointers refer into r.lines, which stays unchanged while the
  // page is written.
  for (const auto& l : r.lines) by_topic[{"", l.topic_number, l.topic_title}].push_back(&l);
  for (const auto& [k, lines] : by_topic) {
    constexpr int label = 150, track = 400, row = 24;
    // Each student takes 24 pixels, with 4 spare above and below: three students give 80.
    const int height = row * static_cast<int>(lines.size()) + 8;
    out << "<section class=\"topic\" data-topic=\"" << html_text(k.number) << "\">\n<h2>"
        << html_text(k.number + " " + k.title)
        << "</h2>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
        << "width=\"" << label + track + 60 << "\" height=\"" << height << "\" role=\"img\">\n";
    int y = 4;
    for (const topic_line* l : lines) {
      const auto p = score_percent(*l);
      // The bar stays inside its track, while the figure beside it shows the score unclamped.
      // Multiplying first keeps the integer division exact: 7 percent gives 2800 / 100 = 28
      // pixels.
      const int width = p ? std::clamp(*p, 0, 100) * track / 100 : 0;
      out << "<text x=\"0\" y=\"" << y + 16 << "\">" << html_text(l->login) << "</text>\n"
          << "<rect class=\"track\" x=\"" << label << "\" y=\"" << y << "\" width=\"" << track
          << "\" height=\"18\"/>\n"
          << "<rect class=\"bar\" x=\"" << label << "\" y=\"" << y << "\" width=\"" << width
          << "\" height=\"18\" data-student=\"" << html_text(l->login) << "\" data-score=\""
          << (p ? std::to_string(*p) : "") << "\"/>\n"
          << "<text x=\"" << label + track + 6 << "\" y=\"" << y + 16 << "\">"
          << (p ? std::to_string(*p) + " %" : "-") << "</text>\n";
      y += row;
    }
    out << "</svg>\n</section>\n";
  }
  out << "<h2>Missed most often</h2>\n";
  if (r.most_missed.empty()) {
    out << "<p>No question was missed.</p>\n";
  } else {
    out << "<ol class=\"missed\">\n";
    for (const auto& m : r.most_missed)
      out << "<li data-misses=\"" << m.misses << "\">" << html_text(m.text) << " <small>("
          << m.misses << " of " << m.asked << " asked)</small></li>\n";
    out << "</ol>\n";
  }
  out << "</body>\n</html>\n";
}

}  // namespace quizreport
