#pragma once
// A small owner of one SQLite connection and its statements. Every value reaches SQL through a
// bound parameter; no text is ever pasted into a statement.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "record/sqlite_api.hpp"

namespace record {

class statement {
 public:
  statement() = default;
  statement(const sqlite_api* api, sqlite3_stmt* st) : api_(api), st_(st) {}
  statement(statement&& o) noexcept : api_(o.api_), st_(o.st_) { o.st_ = nullptr; }
  statement& operator=(statement&& o) noexcept;
  statement(const statement&) = delete;
  statement& operator=(const statement&) = delete;
  ~statement();

  explicit operator bool() const { return st_ != nullptr; }
  // Parameters count from 1.
  statement& bind(int n, std::int64_t v);
  statement& bind(int n, int v) { return bind(n, static_cast<std::int64_t>(v)); }
  statement& bind(int n, double v);
  statement& bind(int n, std::string_view v);
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step();
  // Ready to run again, bindings cleared.
  void rewind();

  std::int64_t integer(int column) const;
  double real(int column) const;
  std::string text(int column) const;
  bool is_null(int column) const;
  int columns() const;

 private:
  const sqlite_api* api_ = nullptr;
  sqlite3_stmt* st_ = nullptr;
};

class database {
 public:
  // read_only_uri: `path` is a "file:" URI with its query (a record read as it stands).
  enum class access { read_only, read_only_uri, read_write };

  database() = default;
  database(database&& o) noexcept : api_(o.api_), db_(o.db_) { o.db_ = nullptr; }
  database& operator=(database&& o) noexcept;
  database(const database&) = delete;
  database& operator=(const database&) = delete;
  ~database();

  // Opens an existing file (read_only) or opens and creates it (read_write). False with the
  // reason in `why`.
  bool open(const std::string& path, access how, std::string& why);
  explicit operator bool() const { return db_ != nullptr; }

  // Statements without parameters (the schema, pragmas, transaction control).
  int exec(const char* sql);
  // An empty statement (false) when the SQL does not compile; error() says why.
  statement prepare(std::string_view sql);
  std::string error() const;
  // The primary result code of the last call that failed (SQLITE_READONLY, ...).
  int error_code() const;
  void busy_timeout(int ms);
  // A single integer result, e.g. of a pragma; `fallback` when there is none.
  std::int64_t scalar(const char* sql, std::int64_t fallback = -1);

 private:
  const sqlite_api* api_ = nullptr;
  sqlite3* db_ = nullptr;
};

}  // namespace record
