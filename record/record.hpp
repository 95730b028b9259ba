#pragma once
// The record of what a student did: one SQLite file, written by the quiz through its observer
// interface and read by the quiz's review and by quizreport.
//
// Schema version 1 (PRAGMA user_version = 1):
//   quizzes(quiz_key, login, bank, menu_choice, started, ended, total, maximum)
//   questions(identity, kind, text): what a question said, by its identity
//   answers(id, quiz_key, at, login, bank, topic_number, topic_title, file, slot, identity, kind,
//           asked, points, full_value, attempts, given_up, seconds)
// Times are seconds since 1970, UTC. A later version adds a step to `migrate` in record.cpp;
// a reader refuses a file whose version is newer than its own.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "bank/bank.hpp"
#include "quiz/observer.hpp"
#include "record/database.hpp"

namespace record {

constexpr std::int64_t schema_version = 1;

// 16 hex digits naming the question by its record as the shuffler writes it back, so moving it
// to another file or slot keeps it, and changing any item makes it a new question.
std::string question_identity(const bank::question_record& stored);

// Why the file at `path` cannot be read as a record, or empty: newer schema, not a record.
std::string check_version(database& db, const std::string& path);

// True for a file on a network file system, where WAL is not safe.
bool on_network_file_system(const std::string& path);

class recorder final : public quiz::observer {
 public:
  // Opens or creates the record; a failure is kept for the summary and the quiz goes on.
  recorder(const std::string& path, std::string login, std::string bank);
  // Rows still kept for a busy file get one last try.
  ~recorder() override;
  recorder(const recorder&) = delete;
  recorder& operator=(const recorder&) = delete;

  void quiz_started(const std::string& menu_choice, std::int64_t at) override;
  void question_ended(const quiz::question_facts& q, const quiz::question_outcome& o,
                      std::int64_t at) override;
  void quiz_ended(console::number total, console::number maximum, std::int64_t at) override;
  std::string trouble() override;

  bool usable() const { return db_ && problem_.empty(); }
  bool uses_wal() const { return wal_; }
  const std::string& bank() const { return bank_; }
  // Questions of this bank still to review, most recently missed first: missed (asked for no
  // or fewer points, or given up) and not answered right twice in a row since.
  std::vector<std::string> to_review();

 private:
  struct row {
    bool is_quiz = false;
    std::string quiz_key, kind, text, identity, topic_number, topic_title, file, menu_choice;
    std::int64_t at = 0, started = 0, slot = 0, attempts = 0;
    double points = 0, full_value = 0, seconds = 0;
    bool asked = false, given_up = false;
  };
  // Writes every kept row in one transaction; on a busy file keeps them for the next write.
  void write_kept();
  void keep(row r);
  bool insert(const row& r);
  void fail(const std::string& why);
  void open_file(const std::string& path);

  std::string path_, login_, bank_;
  database db_;
  statement add_question_, add_answer_, add_quiz_;
  std::deque<row> kept_;
  std::string problem_;
  std::string quiz_key_;
  std::string menu_choice_;
  std::int64_t quiz_started_ = 0;
  int quiz_count_ = 0;
  std::size_t dropped_ = 0;  // rows not kept: the file stayed busy too long
  bool wal_ = false;
};

// The login name of the user running the program.
std::string login_name();

}  // namespace record
