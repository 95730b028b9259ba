/*
 * Carries out the shuffler's file operations on the disk. Durable writes, renames and index record
 * changes go to the bank layer, while reading and listing are done here and turn failures into
 * program_error. find_name() works through the bank_files interface, so it serves any
 * implementation of it.
 */
#include "shuffle/files.hpp"

#include <fstream>
#include <sstream>
#include <system_error>

#include "bank/durable.hpp"
#include "console/error.hpp"

namespace shuffler {

namespace fs = std::filesystem;

bool disk_files::exists(const fs::path& path) {
  std::error_code ec;
  // The link itself is examined, so a dangling link counts as existing. A failed lookup gives
  // false, not an exception.
  return fs::exists(fs::symlink_status(path, ec));
}

std::string disk_files::read(const fs::path& path) {
  std::error_code ec;
  const auto st = fs::symlink_status(path, ec);
  if (!fs::exists(st))
    throw console::program_error(path.filename().string() + ": the file is missing");
  // A symbolic link is refused here even when it points to a regular file, because its target is
  // not followed.
  if (!fs::is_regular_file(st))
    throw console::program_error(path.filename().string() + ": not a plain file");
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  if (in) bytes << in.rdbuf();
  // Copying an empty file sets the fail bit on bytes, not on in, so an empty file yields an empty
  // string.
  if (!in || in.bad())
    throw console::program_error(path.filename().string() + ": cannot read the file");
  return bytes.str();
}

void disk_files::write(const fs::path& path, std::string_view bytes) {
  bank::write_file_synced(path, bytes);
}

void disk_files::rename(const fs::path& from, const fs::path& to) {
  bank::rename_file(from, to);
}

bool disk_files::erase(const fs::path& path) {
  return bank::erase_file(path);
}

bool disk_files::erase_quietly(const fs::path& path) noexcept {
  std::error_code ec;
  return fs::remove(path, ec) && !ec;
}

void disk_files::write_record(const fs::path& index, std::size_t n,
                              const bank::index_record& record) {
  bank::write_record_in_place(index, n, record);
}

void disk_files::check_record_writable(const fs::path& index, std::size_t n) {
  bank::check_record_writable(index, n);
}

void disk_files::sync_folder(const fs::path& folder) {
  bank::sync_folder(folder);
}

std::vector<std::string> disk_files::names(const fs::path& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  // A failure to open or advance ends the loop without throwing; the check below then discards the
  // partial list.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    out.push_back(it->path().filename().string());
  if (ec) throw console::program_error("the bank folder: cannot list it: " + ec.message());
  return out;
}

void disk_files::lock_folder(const fs::path& folder) {
  if (!lock_.take(folder)) throw console::program_error("Another shuffle is working on this bank.");
}

void disk_files::write_with_mode(const fs::path& path, std::string_view bytes, unsigned mode) {
  bank::write_file_synced(path, bytes, mode);
}

unsigned disk_files::check_writable(const fs::path& path) {
  return bank::check_file_writable(path);
}

// An exact match wins; otherwise the first entry differing only in case is returned, in
// unspecified directory order. With no match the name comes back as given, so a result does not
// prove that the file exists.
std::string find_name(bank_files& files, const fs::path& folder, std::string_view name) {
  bank::check_file_name(name);
  if (files.exists(folder / std::string(name))) return std::string(name);
  for (const auto& entry : files.names(folder))
    if (bank::same_ignoring_case(entry, name)) return entry;
  return std::string(name);
}

}  // namespace shuffler
