/*
 * Writes, renames, erases and locks through direct system calls, turning a failure into a
 * console::program_error. Each write goes through a descriptor object: the file is opened without
 * following a link, filled by write_all_at, then flushed and closed by sync_and_close, so success
 * is reported only after both steps have succeeded. Replacing a file takes several calls:
 * identify_file describes the old one, keeping_owner derives the new one's owner, and after
 * exchange_files or rename_file the caller still has to call sync_folder, because flushing a file
 * does not flush its folder entry.
 */
#include "bank/durable.hpp"

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "bank/descriptor.hpp"
#include "console/error.hpp"

namespace bank {

namespace fs = std::filesystem;

namespace {

// Callers pass errno as an argument, so its value is taken before the strings built here can
// change it.
[[noreturn]] void fail(const fs::path& path, const char* what, int err) {
  throw console::program_error(path.filename().string() + ": cannot " + what + ": " +
                               std::strerror(err));
}

void write_all_at(const descriptor& fd, const fs::path& path, std::string_view bytes,
                  off_t offset) {
  // pwrite may take fewer bytes than offered. If 64 bytes go to offset 128 and the first call
  // writes 40, the next one offers the remaining 24 at offset 168.
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd.get(), bytes.data() + done, bytes.size() - done,
                               offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(path, "write", errno);
    }
    if (n == 0) fail(path, "write", EIO);  // no progress: never spin
    done += static_cast<std::size_t>(n);
  }
}

void sync_and_close(descriptor& fd, const fs::path& path) {
  // Flushing comes before closing, as afterwards there is no descriptor left to flush; a flush
  // interrupted by a signal is simply repeated.
  while (::fsync(fd.get()) != 0) {
    if (errno != EINTR) fail(path, "flush", errno);
  }
  // The descriptor is given up before the close, so the destructor does not close the same number
  // again when this fails.
  if (fd.release_and_close() != 0) fail(path, "close", errno);
}

}  // namespace

void write_file_synced(const fs::path& path, std::string_view bytes) {
  descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (fd.get() < 0) fail(path, "create", errno);
  write_all_at(fd, path, bytes, 0);
  sync_and_close(fd, path);
}

void write_file_synced(const fs::path& path, std::string_view bytes, unsigned mode) {
  // The two -1 values leave owner and group as the new file got them; only the mode is set.
  write_file_synced(path, bytes, file_owner{mode, -1, -1});
}

void write_file_synced(const fs::path& path, std::string_view bytes, const file_owner& owner) {
  // Made private first: the bytes are never readable by more than the final owner and mode allow.
  descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (fd.get() < 0) fail(path, "create", errno);
  // fchown leaves an id given as -1 unchanged, so a group can be set without touching the user.
  // With both at -1 the call is skipped.
  if ((owner.user >= 0 || owner.group >= 0) &&
      ::fchown(fd.get(), static_cast<uid_t>(owner.user), static_cast<gid_t>(owner.group)) != 0)
    fail(path, "keep the owner and group", errno);
  // After the owner: a change of owner may clear mode bits.
  if (::fchmod(fd.get(), static_cast<mode_t>(owner.mode & 0777)) != 0)
    fail(path, "set the mode", errno);
  // Permission bits are checked at open, so this descriptor can still write when the final mode is
  // read-only, such as 0444.
  write_all_at(fd, path, bytes, 0);
  sync_and_close(fd, path);
}

std::optional<file_identity> identify_file(const fs::path& path) {
  struct stat st {};
  // lstat describes a link itself, so a link shows up as not regular. Only ENOENT means no entry;
  // other errors are raised rather than taken for absence.
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return std::nullopt;
    fail(path, "examine", errno);
  }
  file_identity id;
  id.regular = S_ISREG(st.st_mode);
  id.device = static_cast<std::uint64_t>(st.st_dev);
  id.inode = static_cast<std::uint64_t>(st.st_ino);
  id.size = static_cast<std::uint64_t>(st.st_size);
  // The seconds are widened to 64 bits before the multiplication: 2 s and 5 ns give 2000000005.
  id.modified_ns =
      static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  id.mode = static_cast<unsigned>(st.st_mode) & 0777u;
  id.user = static_cast<long>(st.st_uid);
  id.group = static_cast<long>(st.st_gid);
  return id;
}

namespace {

bool runner_in_group(gid_t group) {
  // Asked separately because getgroups need not list the effective group.
  if (::getegid() == group) return true;
  // With size 0 the call only returns the number of groups, which sizes the buffer for the second
  // call.
  const int n = ::getgroups(0, nullptr);
  if (n <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(n));
  const int got = ::getgroups(n, groups.data());
  // A failed second call returns -1, so the loop does not run and the answer is no.
  for (int i = 0; i < got; ++i)
    if (groups[static_cast<std::size_t>(i)] == group) return true;
  return false;
}

}  // namespace

std::optional<file_owner> keeping_owner(const file_identity& old) {
  file_owner owner{old.mode, -1, -1};
  // The superuser may give a file to anyone, so both ids are kept; other runners can at most pass
  // on a group they belong to.
  if (::geteuid() == 0) {
    owner.user = old.user;
    owner.group = old.group;
    return owner;
  }
  if (runner_in_group(static_cast<gid_t>(old.group))) {
    owner.group = old.group;
    return owner;
  }
  // A group without access loses nothing by another group.
  if ((old.mode & 070u) == 0) return owner;
  // Mode 0640 leaves 040 under the mask and ends here, whereas 0600 leaves 0 and was answered
  // above with the runner's own group.
  return std::nullopt;
}

bool exchange_files(const fs::path& a, const fs::path& b) {
  // RENAME_EXCHANGE needs both entries to exist; a missing one is raised below as an error, not
  // answered with false.
  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return true;
  const int err = errno;
  // Not every file system can swap two entries; the caller then renames.
  if (err == EINVAL || err == ENOSYS || err == EOPNOTSUPP) return false;
  fail(b, "exchange with its new file", err);
}

void rename_file(const fs::path& from, const fs::path& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) fail(to, "rename to this name", errno);
}

bool erase_file(const fs::path& path) {
  if (::unlink(path.c_str()) == 0) return true;
  if (errno == ENOENT) return false;
  fail(path, "erase", errno);
}

namespace {

// Opens a plain file for writing without changing it; st receives what it is.
descriptor open_plain_for_writing(const fs::path& path, struct stat& st) {
  // O_NONBLOCK keeps the open from waiting on a pipe without a reader. Neither O_CREAT nor O_TRUNC
  // is given, so the checks that use this leave the contents alone.
  descriptor fd(::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) fail(path, "open for writing", errno);
  // The open descriptor is examined rather than the path, so the file that is checked is the one
  // written, even if the name is replaced meanwhile.
  if (::fstat(fd.get(), &st) != 0) fail(path, "examine", errno);
  if (!S_ISREG(st.st_mode))
    throw console::program_error(path.filename().string() + ": not a plain file");
  // The superuser opens a read-only file all the same: its permission bits still protect it.
  if ((st.st_mode & 0222) == 0) fail(path, "open for writing", EACCES);
  return fd;
}

// Opens the index for a record write: a plain file already holding record n whole.
descriptor open_for_record(const fs::path& index, std::size_t n) {
  struct stat st {};
  descriptor fd = open_plain_for_writing(index, st);
  // Record 3 needs at least 192 bytes. Refusing n = 0 also protects the (n - 1) offset in
  // write_record_in_place from wrapping around.
  if (n == 0 || static_cast<std::size_t>(st.st_size) < n * record_size)
    throw console::program_error(index.filename().string() + ": record " + std::to_string(n) +
                                 " is not in the file");
  return fd;
}

[[noreturn]] void folder_failed(const char* what, int err) {
  throw console::program_error(std::string("the bank folder: cannot ") + what + ": " +
                               std::strerror(err));
}

descriptor open_folder(const fs::path& folder) {
  // A bare file name has an empty parent path, and open would fail on that, so it stands for the
  // current folder.
  descriptor fd(::open((folder.empty() ? fs::path(".") : folder).c_str(),
                       O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) folder_failed("open it", errno);
  return fd;
}

}  // namespace

void write_record_in_place(const fs::path& index, std::size_t n, const index_record& record) {
  descriptor fd = open_for_record(index, n);
  write_all_at(fd, index, format_record(record), static_cast<off_t>((n - 1) * record_size));
  sync_and_close(fd, index);
}

void check_record_writable(const fs::path& index, std::size_t n) {
  // The returned descriptor is dropped at once and closes itself; only the checks made on the way
  // matter.
  open_for_record(index, n);
}

unsigned check_file_writable(const fs::path& path) {
  struct stat st {};
  open_plain_for_writing(path, st);
  return static_cast<unsigned>(st.st_mode) & 0777u;
}

void sync_folder(const fs::path& folder) {
  const descriptor fd = open_folder(folder);
  while (::fsync(fd.get()) != 0) {
    if (errno != EINTR) folder_failed("flush it", errno);
  }
}

folder_lock::~folder_lock() {
  // Closing the descriptor is what gives up the lock; there is no separate unlock.
  if (fd_ >= 0) ::close(fd_);
}

bool folder_lock::take(const fs::path& folder) {
  // A repeated call must stop here: a second open of the folder would conflict with this object's
  // own lock. It does not look at the folder, so one object serves one folder.
  if (fd_ >= 0) return true;
  descriptor fd = open_folder(folder);
  while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return false;
    if (errno != EINTR) folder_failed("lock it", errno);
  }
  // The lock lives as long as this descriptor.
  fd_ = fd.release();
  return true;
}

}  // namespace bank
