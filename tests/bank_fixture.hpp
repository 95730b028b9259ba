#pragma once
// Bank folders for tests of both programs: index records, question files and a throw-away
// folder that is removed, whatever the test left in it.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "bank/bank.hpp"
#include "console/item_reader.hpp"

namespace bank_test {

namespace fs = std::filesystem;

struct topic {
  std::string title;
  std::string number;
  std::string count;
};

// The bytes of a subject index listing the topics.
inline std::string index_bytes(const std::vector<topic>& topics) {
  std::string out = bank::format_record({"", std::to_string(topics.size()), ""});
  for (const auto& t : topics) out += bank::format_record({t.title, t.number, t.count});
  return out;
}

// A hand-written question file: one record a line of nine comma-separated items, then the end
// marker.
inline std::string question_file(const std::vector<std::string>& records) {
  std::string out;
  for (const auto& r : records) out += r + "\r\n";
  return out + "EOF\r\n";
}

using snapshot = std::map<std::string, std::string>;

// Numbers the folders of one test process, so that tests never share one.
inline std::atomic<int> temp_bank_counter{0};

class temp_bank {
 public:
  explicit temp_bank(const fs::path& base = fs::temp_directory_path()) {
    dir_ = base /
           ("bank_test_" + std::to_string(::getpid()) + "_" + std::to_string(++temp_bank_counter));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~temp_bank() {
    // A test may have made the folder read-only.
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  temp_bank(const temp_bank&) = delete;
  temp_bank& operator=(const temp_bank&) = delete;

  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  // Topic t's files as TALVOQt.1 and up.
  void write_topic(int t, const std::vector<std::string>& files) const {
    for (std::size_t p = 0; p < files.size(); ++p)
      write("TALVOQ" + std::to_string(t) + "." + std::to_string(p + 1), files[p]);
  }
  std::string read(const std::string& name) const {
    return console::read_file_bytes((dir_ / name).string());
  }
  bool has(const std::string& name) const { return fs::exists(dir_ / name); }
  // Every file of the folder with its bytes.
  snapshot files() const {
    snapshot out;
    for (const auto& e : fs::directory_iterator(dir_))
      out[e.path().filename().string()] = console::read_file_bytes(e.path().string());
    return out;
  }
  void restore(const snapshot& s) const {
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove(e.path());
    for (const auto& [name, bytes] : s) write(name, bytes);
  }
  const fs::path& path() const { return dir_; }

 private:
  fs::path dir_;
};

}  // namespace bank_test
