#pragma once
// File operations that survive a crash or a full disk, for the one program that writes the bank.
// Each one either completes and is on the disk when it returns, or raises console::program_error
// naming the file and the system's reason.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "bank/bank.hpp"

namespace bank {

// Creates or truncates the file, writes every byte and flushes the data to the disk. A symbolic
// link in its place is refused rather than followed, so the write stays inside the folder.
void write_file_synced(const std::filesystem::path& path, std::string_view bytes);
// The same, the file ending up with exactly these permission bits whatever the umask: a file
// that replaces another keeps the other's.
void write_file_synced(const std::filesystem::path& path, std::string_view bytes, unsigned mode);

// Who may use a file that is about to be written: its permission bits and, where not -1, its
// owner and group (otherwise the runner's, as for any new file).
struct file_owner {
  unsigned mode = 0644;
  long user = -1;
  long group = -1;
};
// As write_file_synced, the file getting this owner and group before any byte is written.
void write_file_synced(const std::filesystem::path& path, std::string_view bytes,
                       const file_owner& owner);

// What a file is, by its entry in the folder (a link is not followed): enough to tell later
// whether the entry still holds the same file, unchanged.
struct file_identity {
  bool regular = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;
  // The last change of the file or its entry, which no one can set back: a write that keeps the
  // size and sets the modification time back still moves it. A swap or rename moves it too.
  std::int64_t changed_ns = 0;
  unsigned mode = 0;  // permission bits
  long user = 0;
  long group = 0;
  // The same file, not written since: device, inode, size and modification time.
  bool same_file(const file_identity& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified_ns == other.modified_ns;
  }
};
// Nothing when there is no entry of that name.
std::optional<file_identity> identify_file(const std::filesystem::path& path);

// The owner a file that replaces `old` gets so that everyone who could use the old one still can:
// its group always, its owner as well when the runner is the superuser. Nothing when the runner
// can neither keep the group nor do without it (not a member, and the group has access).
std::optional<file_owner> keeping_owner(const file_identity& old);

// Raises program_error unless the file is a plain file that opens for writing and has a write
// permission bit (the superuser opens anything, so the bits are what protect a file from it);
// returns its permission bits. Nothing is written.
unsigned check_file_writable(const std::filesystem::path& path);

// Renames within one folder, replacing the target in one step (the old or the new file, never
// neither). Flush the folder afterwards to make it durable.
void rename_file(const std::filesystem::path& from, const std::filesystem::path& to);

// Swaps the two entries in one step, each name then holding the other's file. False when the
// file system cannot do that; the entries are then unchanged.
bool exchange_files(const std::filesystem::path& a, const std::filesystem::path& b);

// Removes a file; false when there was none, so a repeated erase is harmless.
bool erase_file(const std::filesystem::path& path);

// Rewrites index record n (1-based) in place and flushes it. The record must already be in the
// file whole: a correction never grows the index. Links are refused as for write_file_synced.
void write_record_in_place(const std::filesystem::path& index, std::size_t n,
                           const index_record& record);

// Raises program_error unless write_record_in_place(index, n, ...) could go ahead: the file
// opens for writing and holds record n. Nothing is written.
void check_record_writable(const std::filesystem::path& index, std::size_t n);

// Flushes the folder's entries (new names, renames, removals) to the disk.
void sync_folder(const std::filesystem::path& folder);

// An exclusive lock on a folder, held while the object lives. It is the kernel's lock on the open
// folder itself: no file is made, and it goes with the process however that ends, so a killed
// holder never leaves the folder locked.
class folder_lock {
 public:
  folder_lock() = default;
  ~folder_lock();
  folder_lock(const folder_lock&) = delete;
  folder_lock& operator=(const folder_lock&) = delete;

  // False when another holder has the lock; never waits. Raises program_error when the folder
  // cannot be opened or locked at all.
  bool take(const std::filesystem::path& folder);

 private:
  int fd_ = -1;
};

}  // namespace bank
