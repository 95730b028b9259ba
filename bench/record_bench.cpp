// The record's costs: what recording adds to the end of a question (a real file, commits as
// the quiz makes them), and quizreport over a generated class of many students.
//
//   record_bench question FOLDER [COUNT]      per-question cost, microseconds p50/p99/max
//   record_bench class FOLDER STUDENTS ROWS   writes STUDENTS records of ROWS answers each
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "record/database.hpp"
#include "record/record.hpp"

namespace {

using clock_type = std::chrono::steady_clock;

// Distinct k values give distinct slot texts, while the choices and the answer stay the same. Both
// benches keep k in 0..399, so at most 400 different questions ever reach a database.
bank::question_record question(int k) {
  return {"mc 4ON",
          "Question " + std::to_string(k) + " of the generated bank, about enzymes and kinetics",
          {"Choice one", "Choice two", "Choice three", "Choice four", "", ""},
          "1"};
}

// Times each question_ended call on its own against a real database file, then sorts the times and
// reads the percentiles off them. The old file is removed first, so a run never starts on rows
// left by an earlier one.
int per_question(const std::filesystem::path& folder, int count) {
  const auto path = (folder / "bench-record.db").string();
  std::filesystem::remove(path);
  record::recorder rec(path, "student", "/home/student/biochem");
  if (!rec.usable()) {
    std::fprintf(stderr, "record_bench: %s\n", rec.trouble().c_str());
    return 1;
  }
  std::vector<double> us;
  us.reserve(static_cast<std::size_t>(count));
  rec.quiz_started("4", 1798761600);
  for (int i = 0; i < count; ++i) {
    // Facts and outcome are built before the clock starts, so their string work is not counted.
    // With the default 2000 rounds, each of the 400 questions comes up five times, so both first
    // and repeated sightings are measured.
    const quiz::question_facts q{"TALVOQ3.2", i % 10 + 1, "3", "Enzymes", question(i % 400)};
    const quiz::question_outcome o{true, i % 3 == 0 ? 0.0f : 10.0f, 10, 1 + i % 3, false, 4.5};
    const auto t0 = clock_type::now();
    rec.question_ended(q, o, 1798761600 + i);
    us.push_back(std::chrono::duration<double, std::micro>(clock_type::now() - t0).count());
  }
  rec.quiz_ended(0, 0, 1798761600 + count);
  std::sort(us.begin(), us.end());
  // Picks the element at p of the last index, rounded down: with 2000 samples, p99 is index 1979
  // (0.99 * 1999 = 1979.01). It relies on the sort above.
  const auto at = [&](double p) {
    return us[static_cast<std::size_t>(p * static_cast<double>(us.size() - 1))];
  };
  std::printf("questions %d, journal %s: p50 %.1f us, p99 %.1f us, max %.1f us, trouble \"%s\"\n",
              count, rec.uses_wal() ? "WAL" : "rollback", at(0.5), at(0.99), us.back(),
              rec.trouble().c_str());
  return 0;
}

// Rows go in through the record's own schema, many to a transaction, so a class is made fast.
int write_class(const std::filesystem::path& folder, int students, int rows) {
  std::filesystem::create_directories(folder);
  for (int s = 0; s < students; ++s) {
    const std::string login = "student" + std::to_string(s);
    const auto path = (folder / (login + ".db")).string();
    std::filesystem::remove(path);
    { record::recorder make(path, login, "/home/" + login + "/biochem"); }
    // The recorder has already gone out of scope here, leaving behind the tables that the inserts
    // below need.
    record::database db;
    std::string why;
    if (!db.open(path, record::database::access::read_write, why)) {
      std::fprintf(stderr, "record_bench: %s\n", why.c_str());
      return 1;
    }
    // Has to come before BEGIN, since SQLite does not change this setting inside a transaction.
    db.exec("PRAGMA synchronous=OFF");
    db.exec("BEGIN");
    auto q = db.prepare("INSERT OR IGNORE INTO questions VALUES (?1, 'mc 4ON', ?2)");
    auto a = db.prepare(
        "INSERT INTO answers(quiz_key, at, login, bank, topic_number, topic_title, file, slot, "
        "identity, kind, asked, points, full_value, attempts, given_up, seconds) VALUES "
        "('k', ?1, ?2, 'bank', ?3, ?4, 'TALVOQ1.1', 1, ?5, 'mc 4ON', 1, ?6, 10, 1, 0, 3)");
    for (int r = 0; r < rows; ++r) {
      // 7 shares no factor with 400, so a student meets all 400 questions before one repeats; s
      // shifts the starting point. Student 0 gets 0, 7, 14 and so on, reaching 399 at row 57 and 6
      // at row 58.
      const int k = (r * 7 + s) % 400;
      const std::string id = record::question_identity(question(k));
      // A stepped statement must be reset before SQLite accepts new bindings, so both statements
      // are rewound in each round.
      q.rewind();
      q.bind(1, id).bind(2, question(k).slot_text);
      q.step();
      // Derived from k, so a question stays in the same topic for every student: k = 399 always
      // gives topic 8.
      const int topic = k % 8 + 1;
      a.rewind();
      a.bind(1, std::int64_t{1798761600} + r * 60).bind(2, login).bind(3, std::to_string(topic));
      a.bind(4, "Topic " + std::to_string(topic))
          .bind(5, id)
          .bind(6, (r + s) % 4 == 0 ? 0.0 : 10.0);
      a.step();
    }
    // A failed commit stops the whole run at this student; databases finished earlier stay in the
    // folder.
    if (db.exec("COMMIT") != SQLITE_OK) {
      std::fprintf(stderr, "record_bench: %s\n", db.error().c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  // COUNT may be left out here, while the class form needs exactly its three arguments. Anything
  // else falls through to the usage text and status 2, apart from the 1 that a database failure
  // returns.
  if (what == "question" && argc >= 3)
    return per_question(argv[2], argc > 3 ? std::atoi(argv[3]) : 2000);
  if (what == "class" && argc == 5)
    return write_class(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  std::fprintf(stderr,
               "usage: record_bench question FOLDER [COUNT] | class FOLDER STUDENTS ROWS\n");
  return 2;
}
