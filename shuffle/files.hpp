#pragma once
// Every file operation of a shuffle run goes through one object, so that a test can make any
// single operation fail, or stop the run right after it as a kill would.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bank/bank.hpp"
#include "bank/durable.hpp"

namespace shuffler {

class bank_files {
 public:
  virtual ~bank_files() = default;

  virtual bool exists(const std::filesystem::path& path) = 0;
  // The whole file; raises program_error when it is missing, unreadable or not a plain file
  // (a link could lead out of the folder).
  virtual std::string read(const std::filesystem::path& path) = 0;
  // Creates or replaces the file and flushes it to the disk.
  virtual void write(const std::filesystem::path& path, std::string_view bytes) = 0;
  virtual void rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // False when the file was not there.
  virtual bool erase(const std::filesystem::path& path) = 0;
  // For clean-up on the failure path, which must not fail in turn: false when it did not work.
  virtual bool erase_quietly(const std::filesystem::path& path) noexcept = 0;
  virtual void write_record(const std::filesystem::path& index, std::size_t n,
                            const bank::index_record& record) = 0;
  // Raises program_error unless write_record of record n could go ahead: taken before the
  // commit point, so that the steps after it do not fail for a reason known in advance.
  virtual void check_record_writable(const std::filesystem::path& index, std::size_t n) = 0;
  virtual void sync_folder(const std::filesystem::path& folder) = 0;
  // Names of the entries of the folder.
  virtual std::vector<std::string> names(const std::filesystem::path& folder) = 0;
  // Takes the folder's lock for as long as this object lives; raises program_error with the
  // reason for the user when another run holds it.
  virtual void lock_folder(const std::filesystem::path& folder) = 0;
  // As write, the file getting exactly these permission bits.
  virtual void write_with_mode(const std::filesystem::path& path, std::string_view bytes,
                               unsigned mode) = 0;
  // Raises program_error unless the file opens for writing; returns its permission bits.
  virtual unsigned check_writable(const std::filesystem::path& path) = 0;
};

// The disk, through the bank layer's durable operations.
class disk_files : public bank_files {
 public:
  bool exists(const std::filesystem::path& path) override;
  std::string read(const std::filesystem::path& path) override;
  void write(const std::filesystem::path& path, std::string_view bytes) override;
  void rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  bool erase(const std::filesystem::path& path) override;
  bool erase_quietly(const std::filesystem::path& path) noexcept override;
  void write_record(const std::filesystem::path& index, std::size_t n,
                    const bank::index_record& record) override;
  void check_record_writable(const std::filesystem::path& index, std::size_t n) override;
  void sync_folder(const std::filesystem::path& folder) override;
  std::vector<std::string> names(const std::filesystem::path& folder) override;
  void lock_folder(const std::filesystem::path& folder) override;
  void write_with_mode(const std::filesystem::path& path, std::string_view bytes,
                       unsigned mode) override;
  unsigned check_writable(const std::filesystem::path& path) override;

 private:
  bank::folder_lock lock_;
};

// The name under which a bank file stands in the folder: the exact name, otherwise the one entry
// whose name matches ignoring letter case (banks copied from other systems), otherwise the name
// itself. The name must be a plain file name.
std::string find_name(bank_files& files, const std::filesystem::path& folder,
                      std::string_view name);

}  // namespace shuffler
