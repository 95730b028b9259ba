#pragma once
// A bank folder of the fuzzing process's own, rewritten for every input and removed when the
// process ends. One folder per process keeps the runs cheap and lets parallel jobs coexist.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzz_support {

inline void check(bool ok) {
  if (!ok) __builtin_trap();
}

class bank_folder {
 public:
  bank_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quiz_fuzz_XXXXXX").string();
    check(::mkdtemp(pattern.data()) != nullptr);
    path_ = pattern;
  }
  ~bank_folder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  bank_folder(const bank_folder&) = delete;
  bank_folder& operator=(const bank_folder&) = delete;

  void write(const std::string& name, std::string_view bytes) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    check(static_cast<bool>(out));
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A static folder is destroyed when libFuzzer returns from main, but not when it stops on a
// finding; the name says what it is, so a left-over folder is easy to clear.
inline const bank_folder& folder() {
  static const bank_folder f;
  return f;
}

}  // namespace fuzz_support
