/*
 * Turns a topic list into the bytes of an index, and puts bytes in place of a file on disk. The
 * first step works in memory alone and throws cannot_run at the first line it cannot use. The
 * second fills a temporary file, syncs it and only then renames it, so a failure before the rename
 * leaves the target as it was.
 */
#include "bankcheck/index_list.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <vector>

#include "bank/bank.hpp"
#include "bank/escape.hpp"
#include "bankcheck/check.hpp"
#include "shuffle/journal.hpp"

namespace bankcheck {

namespace fs = std::filesystem;

std::string index_from_list(const std::string& list) {
  std::istringstream in(list);
  std::string line;
  std::vector<bank::index_record> records;
  for (int n = 1; std::getline(in, line); ++n) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto start = line.find_first_not_of(' ');
    if (start == std::string::npos || line[start] == '#') continue;
    std::istringstream fields(line.substr(start));
    int count = 0;
    std::string title;
    fields >> count;
    std::getline(fields >> std::ws, title);
    title = bank::trim_trailing_blanks(title);
    // A count that does not parse fails the stream, so the title stays empty and the line is
    // refused here.
    if (count < 1 || count > 10 || title.empty() || title.size() > bank::title_width)
      throw cannot_run("line " + std::to_string(n) +
                       ": expected a file count 1 to 10, blanks and a title of at most 60 bytes");
    // Topics are numbered by their place among the records, so skipped lines leave no gap.
    const auto number = std::to_string(records.size() + 1);
    records.push_back({title, number, shuffler::count_field_of(count)});
  }
  if (records.empty()) throw cannot_run("the list holds no topics");
  // The header record carries the number of topics, known only once the whole list is read.
  std::string out = bank::format_record(
      {"TALVO biochemistry question bank - subject index", std::to_string(records.size()), " "});
  for (const auto& r : records) out += bank::format_record(r);
  return out;
}

void write_index_file(const fs::path& target, const std::string& bytes) {
  const auto fail = [&](const std::string& what) {
    throw cannot_run(bank::escaped(target.string()) + ": " + what + ": " + std::strerror(errno));
  };
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // The same folder keeps both names on one file system, which rename needs.
  std::string temp = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) fail("cannot write a file beside it");
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // close and unlink may change errno, and fail reads it for the message.
      const int e = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      errno = e;
      fail("cannot write");
    }
    done += static_cast<std::size_t>(n);
  }
  // The index is read by others: the mode a new file gets, not mkstemp's private one.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  // The bytes must reach the disk before the rename gives them the target's name.
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    errno = e;
    fail("cannot write");
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    errno = e;
    fail("cannot replace");
  }
}

}  // namespace bankcheck
