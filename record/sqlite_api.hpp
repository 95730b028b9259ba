#pragma once
// SQLite, reached through a table of its functions that is filled the first time a record is
// opened: a program run without a record never loads the library.
#include <sqlite3.h>

#include <string>

namespace record {

struct sqlite_api {
  decltype(&::sqlite3_open_v2) open_v2;
  decltype(&::sqlite3_close_v2) close_v2;
  decltype(&::sqlite3_prepare_v2) prepare_v2;
  decltype(&::sqlite3_step) step;
  decltype(&::sqlite3_reset) reset;
  decltype(&::sqlite3_clear_bindings) clear_bindings;
  decltype(&::sqlite3_finalize) finalize;
  decltype(&::sqlite3_bind_int64) bind_int64;
  decltype(&::sqlite3_bind_double) bind_double;
  decltype(&::sqlite3_bind_text) bind_text;
  decltype(&::sqlite3_column_int64) column_int64;
  decltype(&::sqlite3_column_double) column_double;
  decltype(&::sqlite3_column_text) column_text;
  decltype(&::sqlite3_column_bytes) column_bytes;
  decltype(&::sqlite3_column_type) column_type;
  decltype(&::sqlite3_column_count) column_count;
  decltype(&::sqlite3_exec) exec;
  decltype(&::sqlite3_errmsg) errmsg;
  decltype(&::sqlite3_errstr) errstr;
  decltype(&::sqlite3_busy_timeout) busy_timeout;
  decltype(&::sqlite3_extended_errcode) extended_errcode;
};

// The loaded library's functions, or nullptr with the reason in `why` when it cannot be loaded.
// Loads once per process; later calls return the same table.
const sqlite_api* load_sqlite(std::string& why);

}  // namespace record
