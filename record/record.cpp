#include "record/record.hpp"

#include <fcntl.h>
#include <linux/magic.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace record {

namespace {

// Kept rows beyond this are not kept: a record that stays busy that long is not being written.
constexpr std::size_t kept_limit = 1000;

constexpr const char* schema_v1 = R"(
CREATE TABLE quizzes (
  quiz_key TEXT PRIMARY KEY,
  login TEXT NOT NULL,
  bank TEXT NOT NULL,
  menu_choice TEXT NOT NULL,
  started INTEGER NOT NULL,
  ended INTEGER NOT NULL,
  total REAL NOT NULL,
  maximum REAL NOT NULL
);
CREATE TABLE questions (
  identity TEXT PRIMARY KEY,
  kind TEXT NOT NULL,
  text TEXT NOT NULL
);
CREATE TABLE answers (
  id INTEGER PRIMARY KEY,
  quiz_key TEXT NOT NULL,
  at INTEGER NOT NULL,
  login TEXT NOT NULL,
  bank TEXT NOT NULL,
  topic_number TEXT NOT NULL,
  topic_title TEXT NOT NULL,
  file TEXT NOT NULL,
  slot INTEGER NOT NULL,
  identity TEXT NOT NULL,
  kind TEXT NOT NULL,
  asked INTEGER NOT NULL,
  points REAL NOT NULL,
  full_value REAL NOT NULL,
  attempts INTEGER NOT NULL,
  given_up INTEGER NOT NULL,
  seconds REAL NOT NULL
);
CREATE INDEX answers_by_question ON answers(bank, identity, id);
PRAGMA user_version = 1;
)";

// Brings a record of an older version up to this one, inside the caller's transaction. Version
// 0 is a new, empty file. A version 2 adds `if (version < 2) { ALTER TABLE ...; user_version 2 }`
// here, so old records keep their rows.
bool migrate(database& db, std::int64_t version) {
  if (version < 1 && db.exec(schema_v1) != SQLITE_OK) return false;
  return true;
}

// Creates the file readable by its owner only. A folder with the set-group-ID bit is an
// administrator's word that its group reads what is made there (a class's teachers): there the
// group may read it too. The umask can take more away either way.
void create_record_file(const std::string& path) {
  struct stat folder {};
  const auto parent = std::filesystem::absolute(path).parent_path();
  const bool group_folder = ::stat(parent.c_str(), &folder) == 0 && (folder.st_mode & S_ISGID);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                        group_folder ? 0640 : 0600);
  if (fd >= 0) ::close(fd);
}

std::string hex64(std::uint64_t h) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i) {
    out[static_cast<std::size_t>(i)] = digits[h & 15];
    h >>= 4;
  }
  return out;
}

bool busy(int rc) {
  return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

}  // namespace

std::string question_identity(const bank::question_record& stored) {
  bank::question_record q = stored;
  bank::strip_choice_periods(q);
  // FNV-1a over the written record: cheap, stable across builds and machines.
  std::uint64_t h = 14695981039346656037ULL;
  for (const char c : bank::written_record(q)) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ULL;
  }
  return hex64(h);
}

std::string check_version(database& db, const std::string& path) {
  const std::int64_t v = db.scalar("PRAGMA user_version");
  if (v < 0) return path + ": " + db.error();
  if (v > schema_version)
    return path + ": written by a newer version (record version " + std::to_string(v) +
           "); this program reads version " + std::to_string(schema_version) + " and older";
  if (v == 0) {
    const std::int64_t tables = db.scalar("SELECT count(*) FROM sqlite_master");
    return path + (tables == 0 ? ": an empty record" : ": not a quiz record");
  }
  return {};
}

bool on_network_file_system(const std::string& path) {
  std::filesystem::path p = std::filesystem::absolute(path).parent_path();
  struct statfs fs {};
  if (::statfs(p.c_str(), &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case CODA_SUPER_MAGIC:
    case AFS_SUPER_MAGIC:
    case 0x00C36400UL:  // Ceph
    case 0x65735546UL:  // FUSE (sshfs and the like)
    case 0x6B414653UL:  // kAFS
      return true;
    default:
      return false;
  }
}

std::string login_name() {
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_name != nullptr)
    return pw->pw_name;
  if (const char* l = std::getenv("LOGNAME"); l != nullptr && *l != '\0') return l;
  return "uid " + std::to_string(::getuid());
}

recorder::recorder(const std::string& path, std::string login, std::string bank)
    : path_(path), login_(std::move(login)), bank_(std::move(bank)) {
  open_file(path);
}

void recorder::open_file(const std::string& path) {
  // A record that outgrows the account's file-size limit must fail its write, which the summary
  // reports, rather than have the kernel end the quiz with SIGXFSZ.
  ::signal(SIGXFSZ, SIG_IGN);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) create_record_file(path);
  std::string why;
  if (!db_.open(path, database::access::read_write, why)) {
    fail(why);
    return;
  }
  // A second run of the same student writes at the same time: it waits this long at most, then
  // keeps its row for the next write.
  db_.busy_timeout(50);
  std::int64_t version = db_.scalar("PRAGMA user_version");
  if (version < 0) return fail(db_.error());
  if (version > schema_version) return fail("it was written by a newer version");
  if (version < schema_version) {
    if (db_.exec("BEGIN IMMEDIATE") != SQLITE_OK) return fail(db_.error());
    version = db_.scalar("PRAGMA user_version");
    if (version == 0 && db_.scalar("SELECT count(*) FROM sqlite_master") != 0) {
      db_.exec("ROLLBACK");
      return fail("the file is not a quiz record");
    }
    if (!migrate(db_, version) || db_.exec("COMMIT") != SQLITE_OK) {
      const std::string e = db_.error();
      db_.exec("ROLLBACK");
      return fail(e);
    }
  }
  // WAL keeps a writer from blocking readers and costs one write per question; on a network
  // file system its shared memory is unsafe, so the rollback journal is used there.
  wal_ = !on_network_file_system(path);
  if (wal_) {
    db_.exec("PRAGMA journal_mode=WAL");
    // In WAL a commit survives the program being killed; only a power cut can lose the last
    // questions, never the file.
    db_.exec("PRAGMA synchronous=NORMAL");
  } else {
    db_.exec("PRAGMA journal_mode=DELETE");
    db_.exec("PRAGMA synchronous=FULL");
  }
  add_question_ =
      db_.prepare("INSERT OR IGNORE INTO questions(identity, kind, text) VALUES (?1, ?2, ?3)");
  add_answer_ = db_.prepare(
      "INSERT INTO answers(quiz_key, at, login, bank, topic_number, topic_title, file, slot, "
      "identity, kind, asked, points, full_value, attempts, given_up, seconds) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)");
  add_quiz_ = db_.prepare(
      "INSERT OR REPLACE INTO quizzes(quiz_key, login, bank, menu_choice, started, ended, total, "
      "maximum) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  if (!add_question_ || !add_answer_ || !add_quiz_) fail(db_.error());
}

recorder::~recorder() {
  write_kept();
}

void recorder::keep(row r) {
  if (kept_.size() < kept_limit)
    kept_.push_back(std::move(r));
  else
    ++dropped_;
}

void recorder::fail(const std::string& why) {
  if (problem_.empty()) problem_ = why;
  kept_.clear();
}

void recorder::quiz_started(const std::string& menu_choice, std::int64_t at) {
  menu_choice_ = menu_choice;
  quiz_started_ = at;
  ++quiz_count_;
  quiz_key_ =
      std::to_string(at) + "-" + std::to_string(::getpid()) + "-" + std::to_string(quiz_count_);
}

void recorder::question_ended(const quiz::question_facts& q, const quiz::question_outcome& o,
                              std::int64_t at) {
  if (!usable()) return;
  row r;
  r.quiz_key = quiz_key_;
  r.at = at;
  r.topic_number = q.topic_number;
  r.topic_title = q.topic_title;
  r.file = q.file;
  r.slot = q.slot;
  r.identity = question_identity(q.stored);
  r.kind = q.stored.slot_type;
  r.text = q.stored.slot_text;
  r.asked = o.asked;
  r.points = o.points;
  r.full_value = o.full_value;
  r.attempts = o.attempts;
  r.given_up = o.given_up;
  r.seconds = o.seconds;
  keep(std::move(r));
  write_kept();
}

void recorder::quiz_ended(console::number total, console::number maximum, std::int64_t at) {
  if (!usable()) return;
  row r;
  r.is_quiz = true;
  r.quiz_key = quiz_key_;
  r.menu_choice = menu_choice_;
  r.started = quiz_started_;
  r.at = at;
  r.points = total;
  r.full_value = maximum;
  keep(std::move(r));
  write_kept();
}

bool recorder::insert(const row& r) {
  if (r.is_quiz) {
    add_quiz_.rewind();
    add_quiz_.bind(1, r.quiz_key).bind(2, login_).bind(3, bank_).bind(4, r.menu_choice);
    add_quiz_.bind(5, r.started).bind(6, r.at).bind(7, r.points).bind(8, r.full_value);
    return add_quiz_.step() == SQLITE_DONE;
  }
  add_question_.rewind();
  add_question_.bind(1, r.identity).bind(2, r.kind).bind(3, r.text);
  if (add_question_.step() != SQLITE_DONE) return false;
  auto& a = add_answer_;
  a.rewind();
  a.bind(1, r.quiz_key).bind(2, r.at).bind(3, login_).bind(4, bank_).bind(5, r.topic_number);
  a.bind(6, r.topic_title).bind(7, r.file).bind(8, r.slot).bind(9, r.identity).bind(10, r.kind);
  a.bind(11, r.asked ? 1 : 0).bind(12, r.points).bind(13, r.full_value).bind(14, r.attempts);
  a.bind(15, r.given_up ? 1 : 0).bind(16, r.seconds);
  return a.step() == SQLITE_DONE;
}

void recorder::write_kept() {
  if (!usable() || kept_.empty()) return;
  const int begin = db_.exec("BEGIN IMMEDIATE");
  if (busy(begin)) return;  // the other run holds the file: these rows go with the next write
  if (begin != SQLITE_OK) return fail(db_.error());
  for (const auto& r : kept_) {
    if (!insert(r)) {
      const std::string e = db_.error();
      db_.exec("ROLLBACK");
      return fail(e);
    }
  }
  const int commit = db_.exec("COMMIT");
  if (busy(commit)) {
    db_.exec("ROLLBACK");
    return;
  }
  if (commit != SQLITE_OK) {
    const std::string e = db_.error();
    db_.exec("ROLLBACK");
    return fail(e);
  }
  kept_.clear();
}

std::string recorder::trouble() {
  write_kept();
  if (!problem_.empty()) return "The record could not be written: " + problem_;
  if (const std::size_t n = kept_.size() + dropped_; n != 0)
    return "The record could not be written: the file stayed busy (" + std::to_string(n) +
           (n == 1 ? " row" : " rows") + " not written)";
  return {};
}

std::vector<std::string> recorder::to_review() {
  std::vector<std::string> out;
  if (!db_) return out;
  write_kept();
  auto st = db_.prepare(
      "WITH misses AS (SELECT identity, max(id) AS last FROM answers "
      "  WHERE bank = ?1 AND asked = 1 AND (points < full_value OR given_up = 1) "
      "  GROUP BY identity) "
      "SELECT m.identity FROM misses m WHERE (SELECT count(*) FROM answers b "
      "  WHERE b.bank = ?1 AND b.identity = m.identity AND b.asked = 1 AND b.id > m.last) < 2 "
      "ORDER BY m.last DESC");
  if (!st) return out;
  st.bind(1, bank_);
  while (st.step() == SQLITE_ROW) out.push_back(st.text(0));
  return out;
}

}  // namespace record
