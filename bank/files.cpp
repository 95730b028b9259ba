/*
 * Reads bank files under strict checks and gives the bank_files operations their form on a real
 * disk. read_bank_file opens the file, checks its kind, file system and size on the open
 * descriptor, and only then reads, so a change of name in between cannot swap the file; what it
 * refuses is raised as file_refused with a cause that callers can test. The disk_files methods
 * mostly forward to the durable operations, and its lock_ keeps the folder locked between calls.
 * find_name works through the bank_files interface alone.
 */
#include "bank/files.hpp"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "bank/descriptor.hpp"
#include "bank/durable.hpp"
#include "bank/escape.hpp"

namespace bank {

namespace fs = std::filesystem;

namespace {

std::string limit_text(std::size_t limit) {
  // A larger unit is used only when it divides the limit evenly: 65536 gives "64 KiB", while 1500
  // stays "1500 bytes".
  if (limit >= (std::size_t{1} << 20) && limit % (std::size_t{1} << 20) == 0)
    return std::to_string(limit >> 20) + " MiB";
  if (limit >= 1024 && limit % 1024 == 0) return std::to_string(limit >> 10) + " KiB";
  return std::to_string(limit) + " bytes";
}

// The file systems whose "regular files" are views of the running system: a read may block
// until the kernel has something to say (/proc/kmsg) or never end. Nothing on them is a bank.
const char* pseudo_file_system(const int fd) {
  struct statfs fs_info {};
  // The file system is asked through the open descriptor, so the answer belongs to the file about
  // to be read and not to whatever its path names by then.
  if (::fstatfs(fd, &fs_info) != 0) return nullptr;
  switch (static_cast<unsigned long>(fs_info.f_type)) {
    case PROC_SUPER_MAGIC:
      return "proc";
    case SYSFS_MAGIC:
      return "sysfs";
    case DEBUGFS_MAGIC:
      return "debugfs";
    case TRACEFS_MAGIC:
      return "tracefs";
    case SECURITYFS_MAGIC:
      return "securityfs";
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
      return "cgroup";
    case DEVPTS_SUPER_MAGIC:
      return "devpts";
    case BPF_FS_MAGIC:
      return "bpf";
    case PSTOREFS_MAGIC:
      return "pstore";
    case EFIVARFS_MAGIC:
      return "efivarfs";
    case BINFMTFS_MAGIC:
      return "binfmt_misc";
    default:
      return nullptr;
  }
}

}  // namespace

// The message gets the escaped name, name_ the raw one. The base class is built first, so the name
// is still intact there when the move comes last.
file_refused::file_refused(cause c, std::string name, const std::string& reason)
    : console::program_error(escaped(name) + ": " + reason), cause_(c), name_(std::move(name)) {}

std::size_t size_limit_of(std::string_view name) {
  return name.ends_with(".LST") || name.ends_with(".lst") ? index_file_limit : question_file_limit;
}

namespace {

using cause = file_refused::cause;

// Opened without waiting on a device or a pipe, and without following a link when links are
// refused.
descriptor open_for_reading(const fs::path& path, const std::string& name, links rule) {
  // O_NOCTTY keeps a terminal opened by mistake from becoming the controlling terminal of the
  // process.
  int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  if (rule == links::refuse) flags |= O_NOFOLLOW;
  int raw = -1;
  do {
    raw = ::open(path.c_str(), flags);
  } while (raw < 0 && errno == EINTR);
  if (raw >= 0) return descriptor(raw);
  // Copied at once, since building the strings below may change errno.
  const int err = errno;
  if (err == ENOENT) throw file_refused(cause::missing, name, "the file is missing");
  // When links are followed, ELOOP means a chain of links that is too long or circular, which is
  // reported as unreadable instead.
  if (err == ELOOP && rule == links::refuse)
    throw file_refused(cause::link, name, "not a plain file");
  throw file_refused(cause::unreadable, name, std::string("cannot open: ") + std::strerror(err));
}

// The size of a regular file of a disk, within the limit.
std::size_t checked_size(const descriptor& fd, const std::string& name, std::size_t limit) {
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0)
    throw file_refused(cause::unreadable, name, std::string("cannot read: ") + strerror(errno));
  // The kind is tested before the size, because st_size tells the length of the contents only for
  // a regular file.
  if (!S_ISREG(st.st_mode)) throw file_refused(cause::not_regular, name, "not a regular file");
  if (const char* pseudo = pseudo_file_system(fd.get()))
    throw file_refused(cause::pseudo_file, name,
                       std::string("a file of the ") + pseudo +
                           " file system, which shows the running system, not a bank file");
  // Refused here, before a buffer of that size is allocated.
  if (static_cast<std::size_t>(st.st_size) > limit)
    throw file_refused(cause::too_large, name, "larger than " + limit_text(limit));
  return static_cast<std::size_t>(st.st_size);
}

// Every byte to the end, however the file grew since its size was read.
std::string read_to_end(const descriptor& fd, const std::string& name, std::size_t size,
                        std::size_t limit) {
  std::string bytes;
  bytes.resize(size);
  std::size_t done = 0;
  for (;;) {
    // One byte past the limit is asked for, so a file that grew after fstat is still caught.
    if (done == bytes.size()) bytes.resize(std::min(limit + 1, done + 4096));
    // Still full after the resize means limit + 1 bytes were read. With a limit of 100 and a file
    // of 100, the buffer grows to 101 and the next read returns 0; if it returns 1 instead, done
    // is 101, the buffer can grow no more and the check below refuses the file.
    if (done == bytes.size()) break;
    const ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw file_refused(cause::unreadable, name, std::string("cannot read: ") + strerror(errno));
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (done > limit) throw file_refused(cause::too_large, name, "larger than " + limit_text(limit));
  // Drops the unused tail, which also covers a file that shrank after its size was taken.
  bytes.resize(done);
  return bytes;
}

}  // namespace

std::string read_bank_file(const fs::path& path, std::size_t limit, links rule) {
  const std::string name = path.filename().string();
  const descriptor fd = open_for_reading(path, name, rule);
  const std::size_t size = checked_size(fd, name, limit);
  // A regular file never blocks; reads wait for the disk as usual from here on.
  const int fl = ::fcntl(fd.get(), F_GETFL);
  if (fl >= 0) ::fcntl(fd.get(), F_SETFL, fl & ~O_NONBLOCK);
  return read_to_end(fd, name, size, limit);
}

bool disk_files::exists(const fs::path& path) {
  std::error_code ec;
  // symlink_status does not follow links, so a link whose target is gone still counts as an
  // existing entry. A name reported as free is therefore not held by a dangling link.
  return fs::exists(fs::symlink_status(path, ec));
}

std::string disk_files::read(const fs::path& path) {
  // The limit follows from the ending of the name, and links are refused here, unlike in
  // subject_index::load, which follows them.
  return read_bank_file(path, size_limit_of(path.filename().string()), links::refuse);
}

void disk_files::write(const fs::path& path, std::string_view bytes) {
  write_file_synced(path, bytes);
}

void disk_files::rename(const fs::path& from, const fs::path& to) {
  rename_file(from, to);
}

bool disk_files::erase(const fs::path& path) {
  return erase_file(path);
}

bool disk_files::erase_quietly(const fs::path& path) noexcept {
  std::error_code ec;
  // For use where an exception cannot be allowed: a missing file and a failed removal both give
  // false, so the caller cannot tell them apart. erase raises on failure instead.
  return fs::remove(path, ec) && !ec;
}

void disk_files::write_record(const fs::path& index, std::size_t n, const index_record& record) {
  write_record_in_place(index, n, record);
}

void disk_files::check_record_writable(const fs::path& index, std::size_t n) {
  // The qualifier is needed: without it the name would find this member itself, and the call would
  // never end. The same holds for sync_folder below.
  bank::check_record_writable(index, n);
}

void disk_files::sync_folder(const fs::path& folder) {
  bank::sync_folder(folder);
}

std::vector<std::string> disk_files::names(const fs::path& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    out.push_back(it->path().filename().string());
  // A listing broken off by an error is raised, not returned in part, as a caller would take the
  // names left out for absent files.
  if (ec) throw console::program_error("the bank folder: cannot list it: " + ec.message());
  return out;
}

void disk_files::lock_folder(const fs::path& folder) {
  // take does not wait, so a busy folder is reported at once. Taking it again through the same
  // object succeeds.
  if (!lock_.take(folder)) throw console::program_error("Another shuffle is working on this bank.");
}

void disk_files::write_with_mode(const fs::path& path, std::string_view bytes, unsigned mode) {
  write_file_synced(path, bytes, mode);
}

unsigned disk_files::check_writable(const fs::path& path) {
  return check_file_writable(path);
}

std::optional<file_identity> disk_files::identify(const fs::path& path) {
  return identify_file(path);
}

bool disk_files::exchange(const fs::path& a, const fs::path& b) {
  return exchange_files(a, b);
}

void disk_files::write_owned(const fs::path& path, std::string_view bytes,
                             const file_owner& owner) {
  write_file_synced(path, bytes, owner);
}

std::string find_name(bank_files& files, const fs::path& folder, std::string_view name) {
  // Checked before the name is joined to the folder, as in resolve. The search is the same too,
  // but the result is the name as the folder spells it and not a path.
  check_file_name(name);
  if (files.exists(folder / std::string(name))) return std::string(name);
  for (const auto& entry : files.names(folder))
    if (same_ignoring_case(entry, name)) return entry;
  // Without a match the name comes back as given, so the result alone does not show that the file
  // exists; a later read reports it as missing.
  return std::string(name);
}

}  // namespace bank
