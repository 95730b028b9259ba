/*
 * Opens the SQLite shared library at run time and fills a table of function pointers from it.
 * load_sqlite() gets its result from load_once(), which passes each symbol name through take().
 * The table is handed out only if every symbol was found.
 */
#include "record/sqlite_api.hpp"

#include <dlfcn.h>

#include <mutex>

namespace record {

namespace {

struct loaded {
  sqlite_api api{};
  bool ok = false;
  std::string why;
};

template <class fn>
bool take(void* lib, const char* name, fn& into, std::string& why) {
  void* p = dlsym(lib, name);
  if (p == nullptr) {
    why = std::string("the SQLite library has no ") + name;
    return false;
  }
  // fn is deduced from the table's field, so the untyped pointer takes the signature declared in
  // sqlite3.h.
  into = reinterpret_cast<fn>(p);
  return true;
}

loaded load_once() {
  loaded l;
  // Debian's run-time package installs the library under this name; the unversioned name is
  // only there with the development package.
  void* lib = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) {
    // dlerror() may return null, which must not reach std::string, so the library name stands in.
    const char* e = dlerror();
    l.why = std::string("SQLite is not installed (") + (e ? e : "libsqlite3.so.0") + ")";
    return l;
  }
  auto& a = l.api;
  std::string& w = l.why;
  // The chain stops at the first missing symbol, so w names that one and the later fields stay
  // null.
  l.ok = take(lib, "sqlite3_open_v2", a.open_v2, w) &&
         take(lib, "sqlite3_close_v2", a.close_v2, w) &&
         take(lib, "sqlite3_prepare_v2", a.prepare_v2, w) && take(lib, "sqlite3_step", a.step, w) &&
         take(lib, "sqlite3_reset", a.reset, w) &&
         take(lib, "sqlite3_clear_bindings", a.clear_bindings, w) &&
         take(lib, "sqlite3_finalize", a.finalize, w) &&
         take(lib, "sqlite3_bind_int64", a.bind_int64, w) &&
         take(lib, "sqlite3_bind_double", a.bind_double, w) &&
         take(lib, "sqlite3_bind_text", a.bind_text, w) &&
         take(lib, "sqlite3_column_int64", a.column_int64, w) &&
         take(lib, "sqlite3_column_double", a.column_double, w) &&
         take(lib, "sqlite3_column_text", a.column_text, w) &&
         take(lib, "sqlite3_column_bytes", a.column_bytes, w) &&
         take(lib, "sqlite3_column_type", a.column_type, w) &&
         take(lib, "sqlite3_column_count", a.column_count, w) &&
         take(lib, "sqlite3_exec", a.exec, w) && take(lib, "sqlite3_errmsg", a.errmsg, w) &&
         take(lib, "sqlite3_errstr", a.errstr, w) &&
         take(lib, "sqlite3_busy_timeout", a.busy_timeout, w) &&
         take(lib, "sqlite3_extended_errcode", a.extended_errcode, w);
  // The library stays loaded for the rest of the run: statements may outlive any one caller.
  return l;
}

}  // namespace

const sqlite_api* load_sqlite(std::string& why) {
  // Initialised once even if threads race here. A failed load is kept too: later calls report the
  // same reason without trying again.
  static const loaded l = load_once();
  if (!l.ok) {
    why = l.why;
    return nullptr;
  }
  return &l.api;
}

}  // namespace record
