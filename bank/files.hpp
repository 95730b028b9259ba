#pragma once
// How the programs reach the bank's files: which entries of the folder are bank files, how
// they are opened and what is refused. Every read of a bank file goes through read_bank_file,
// and every file operation of the shuffler goes through one bank_files object, so that a test
// can make any single operation fail, or stop the run right after it as a kill would.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bank/bank.hpp"
#include "bank/durable.hpp"
#include "console/error.hpp"

namespace bank {

// No real bank file comes near these sizes; anything larger is not a bank file, and reading it
// whole would only exhaust memory.
constexpr std::size_t question_file_limit = std::size_t{1} << 20;  // 1 MiB
constexpr std::size_t index_file_limit = std::size_t{64} << 10;    // 64 KiB: 1024 records

// The size limit of the bank file with this name: the index has its own.
std::size_t size_limit_of(std::string_view name);

// A symbolic link under a bank file's name: the quiz, which only reads, follows it to the file it
// names; the shuffler refuses it, since its rewrite would replace the link by a file.
enum class links { follow, refuse };

// Why a bank file could not be read. what() is the reason line every program shows for it:
// the file's name, a colon and the reason.
class file_refused : public console::program_error {
 public:
  enum class cause { missing, link, not_regular, pseudo_file, too_large, unreadable };
  file_refused(cause c, std::string name, const std::string& reason);
  cause why() const { return cause_; }
  const std::string& name() const { return name_; }

 private:
  cause cause_;
  std::string name_;
};

// The whole file. It is opened without blocking (a FIFO or a device under a bank file's name must
// not stop the program), must be a regular file by the opened descriptor itself (no check by
// name that a swap could outrun), on no pseudo file system such as /proc (whose files can block
// a read for ever) and no larger than the limit. Raises file_refused.
std::string read_bank_file(const std::filesystem::path& path, std::size_t limit, links rule);

// The file operations of the shuffler: the disk, or a test's stand-in.
class bank_files {
 public:
  virtual ~bank_files() = default;

  // True when there is an entry of that name, a link or anything else.
  virtual bool exists(const std::filesystem::path& path) = 0;
  // The whole file by read_bank_file with links refused (a link could lead out of the folder,
  // and the rewrite would replace it).
  virtual std::string read(const std::filesystem::path& path) = 0;
  // Creates or replaces the file and flushes it to the disk.
  virtual void write(const std::filesystem::path& path, std::string_view bytes) = 0;
  virtual void rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // False when the file was not there.
  virtual bool erase(const std::filesystem::path& path) = 0;
  // For clean-up on the failure path, which must not fail in turn: false when it did not work.
  virtual bool erase_quietly(const std::filesystem::path& path) noexcept = 0;
  virtual void write_record(const std::filesystem::path& index, std::size_t n,
                            const index_record& record) = 0;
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
  // What the entry holds now; nothing when there is no entry of that name.
  virtual std::optional<file_identity> identify(const std::filesystem::path& path) = 0;
  // Swaps two entries in one step; false when the file system cannot, nothing then changed.
  virtual bool exchange(const std::filesystem::path& a, const std::filesystem::path& b) = 0;
  // As write, the file getting this owner, group and permission bits. A layer that cannot give
  // files owners keeps the bits alone.
  virtual void write_owned(const std::filesystem::path& path, std::string_view bytes,
                           const file_owner& owner) {
    write_with_mode(path, bytes, owner.mode);
  }
};

// The disk, through the durable operations.
class disk_files : public bank_files {
 public:
  bool exists(const std::filesystem::path& path) override;
  std::string read(const std::filesystem::path& path) override;
  void write(const std::filesystem::path& path, std::string_view bytes) override;
  void rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  bool erase(const std::filesystem::path& path) override;
  bool erase_quietly(const std::filesystem::path& path) noexcept override;
  void write_record(const std::filesystem::path& index, std::size_t n,
                    const index_record& record) override;
  void check_record_writable(const std::filesystem::path& index, std::size_t n) override;
  void sync_folder(const std::filesystem::path& folder) override;
  std::vector<std::string> names(const std::filesystem::path& folder) override;
  void lock_folder(const std::filesystem::path& folder) override;
  void write_with_mode(const std::filesystem::path& path, std::string_view bytes,
                       unsigned mode) override;
  unsigned check_writable(const std::filesystem::path& path) override;
  std::optional<file_identity> identify(const std::filesystem::path& path) override;
  bool exchange(const std::filesystem::path& a, const std::filesystem::path& b) override;
  void write_owned(const std::filesystem::path& path, std::string_view bytes,
                   const file_owner& owner) override;

 private:
  folder_lock lock_;
};

// The name under which a bank file stands in the folder, by the rule of resolve(), through the
// given file operations.
std::string find_name(bank_files& files, const std::filesystem::path& folder,
                      std::string_view name);

}  // namespace bank
