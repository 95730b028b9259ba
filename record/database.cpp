/*
 * Wraps SQLite's C calls, reached through the function table that load_sqlite returns, in
 * move-only owners of a connection and its statements. A successful open must come before exec,
 * prepare or scalar, since it sets the table and handle they use. A prepared statement is bound,
 * stepped and read while step gives SQLITE_ROW, then rewound before it is bound again. SQL
 * failures come back as codes or a false statement, and error() holds the reason until a later
 * call replaces it.
 */
#include "record/database.hpp"

namespace record {

statement& statement::operator=(statement&& o) noexcept {
  if (this != &o) {
    if (st_ != nullptr) api_->finalize(st_);
    api_ = o.api_;
    st_ = o.st_;
    // Leaves one owner, so the handle is not finalized twice.
    o.st_ = nullptr;
  }
  return *this;
}

statement::~statement() {
  if (st_ != nullptr) api_->finalize(st_);
}

statement& statement::bind(int n, std::int64_t v) {
  api_->bind_int64(st_, n, v);
  return *this;
}

statement& statement::bind(int n, double v) {
  api_->bind_double(st_, n, v);
  return *this;
}

statement& statement::bind(int n, std::string_view v) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string may die before step().
  api_->bind_text(st_, n, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  return *this;
}

int statement::step() {
  return api_->step(st_);
}

void statement::rewind() {
  // SQLite refuses new bindings on a stepped statement until it is reset.
  api_->reset(st_);
  api_->clear_bindings(st_);
}

std::int64_t statement::integer(int column) const {
  return api_->column_int64(st_, column);
}

double statement::real(int column) const {
  return api_->column_double(st_, column);
}

std::string statement::text(int column) const {
  const auto* p = api_->column_text(st_, column);
  // Asked after column_text, whose conversion to UTF-8 can change the byte count.
  const int n = api_->column_bytes(st_, column);
  return p == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(p), n);
}

int statement::columns() const {
  return api_->column_count(st_);
}

bool statement::is_null(int column) const {
  return api_->column_type(st_, column) == SQLITE_NULL;
}

database& database::operator=(database&& o) noexcept {
  if (this != &o) {
    if (db_ != nullptr) api_->close_v2(db_);
    api_ = o.api_;
    db_ = o.db_;
    o.db_ = nullptr;
  }
  return *this;
}

database::~database() {
  if (db_ != nullptr) api_->close_v2(db_);
}

bool database::open(const std::string& path, access how, std::string& why) {
  api_ = load_sqlite(why);
  if (api_ == nullptr) return false;
  int flags = SQLITE_OPEN_NOMUTEX;
  if (how == access::read_write)
    flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  else
    flags |= SQLITE_OPEN_READONLY | (how == access::read_only_uri ? SQLITE_OPEN_URI : 0);
  // SQLite takes ":memory:" (and, where URIs are on, "file:...") for something other than a
  // file: a relative path is made plainly relative so a record by any name is that file.
  const std::string name =
      how == access::read_only_uri || path.empty() || path[0] == '/' ? path : "./" + path;
  sqlite3* db = nullptr;
  const int rc = api_->open_v2(name.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open can still yield a handle; its message is copied before the close frees it.
    why = db != nullptr ? api_->errmsg(db) : api_->errstr(rc);
    if (db != nullptr) api_->close_v2(db);
    return false;
  }
  db_ = db;
  return true;
}

int database::exec(const char* sql) {
  return api_->exec(db_, sql, nullptr, nullptr, nullptr);
}

statement database::prepare(std::string_view sql) {
  sqlite3_stmt* st = nullptr;
  if (api_->prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK)
    return {};
  return {api_, st};
}

std::string database::error() const {
  return db_ != nullptr ? api_->errmsg(db_) : "no record open";
}

int database::error_code() const {
  // The low byte is the primary code: 1032 (8 + 4 * 256) gives 8, SQLITE_READONLY.
  return db_ != nullptr ? api_->extended_errcode(db_) & 0xff : SQLITE_CANTOPEN;
}

void database::busy_timeout(int ms) {
  api_->busy_timeout(db_, ms);
}

std::int64_t database::scalar(const char* sql, std::int64_t fallback) {
  auto st = prepare(sql);
  // A failed prepare or step also gives the fallback, so check_version can take -1 as an error and
  // 0 as a real version.
  if (!st || st.step() != SQLITE_ROW) return fallback;
  return st.integer(0);
}

}  // namespace record
