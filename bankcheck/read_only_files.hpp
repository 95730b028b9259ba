#pragma once
// The shuffler's file operations with every write refused: the checker reads only.
#include <filesystem>
#include <string_view>

#include "bank/files.hpp"
#include "console/error.hpp"

namespace bankcheck {

class read_only_files final : public bank::disk_files {
 public:
  [[noreturn]] static void refuse() { throw console::program_error("bankcheck never writes"); }
  void write(const std::filesystem::path&, std::string_view) override { refuse(); }
  void rename(const std::filesystem::path&, const std::filesystem::path&) override { refuse(); }
  bool erase(const std::filesystem::path&) override { refuse(); }
  bool erase_quietly(const std::filesystem::path&) noexcept override { return false; }
  void write_record(const std::filesystem::path&, std::size_t, const bank::index_record&) override {
    refuse();
  }
  void check_record_writable(const std::filesystem::path&, std::size_t) override { refuse(); }
  void sync_folder(const std::filesystem::path&) override { refuse(); }
  // Reading needs no lock: a shuffle at work on the bank is not disturbed by the checker.
  void lock_folder(const std::filesystem::path&) override {}
  void write_with_mode(const std::filesystem::path&, std::string_view, unsigned) override {
    refuse();
  }
  unsigned check_writable(const std::filesystem::path&) override { refuse(); }
  bool exchange(const std::filesystem::path&, const std::filesystem::path&) override { refuse(); }
  void write_owned(const std::filesystem::path&, std::string_view,
                   const bank::file_owner&) override {
    refuse();
  }
};

}  // namespace bankcheck
