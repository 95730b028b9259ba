#include "shuffle/journal.hpp"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <set>

#include "console/error.hpp"

namespace shuffler {

namespace {

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// A topic number text as the index must hold it: 1 to 3 digits, no leading zero.
bool topic_text_form(std::string_view s) {
  return all_digits(s) && s.size() <= 3 && s[0] != '0';
}

std::string hex(std::uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

template <typename T>
bool parse_unsigned(std::string_view s, T& out, int base = 10) {
  if (s.empty()) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, base);
  return ec == std::errc() && end == s.data() + s.size();
}

std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    const auto next = line.find(' ', i);
    const auto stop = next == std::string_view::npos ? line.size() : next;
    out.push_back(line.substr(i, stop - i));
    i = stop + 1;
  }
  return out;
}

std::string header_line(std::string_view bank_name) {
  return std::string(bank_name) + " shuffle journal 1";
}

}  // namespace

std::string temporary_name(std::string_view bank_name, std::string_view topic, int part) {
  return std::string(bank_name) + ".new-" + std::string(topic) + "." + part_text(part);
}

std::string journal_temporary_name(std::string_view bank_name) {
  return journal_name(bank_name) + ".new";
}

std::string journal_name(std::string_view bank_name) {
  return std::string(bank_name) + ".JNL";
}

bool is_temporary_name(std::string_view bank_name, std::string_view file_name) {
  if (file_name == journal_temporary_name(bank_name)) return true;
  const std::string prefix = std::string(bank_name) + ".new-";
  if (!file_name.starts_with(prefix)) return false;
  const auto rest = file_name.substr(prefix.size());
  const auto dot = rest.find('.');
  if (dot == std::string_view::npos) return false;
  const auto topic = rest.substr(0, dot);
  const auto part = rest.substr(dot + 1);
  return topic_text_form(topic) && all_digits(part) && part.size() <= 2 && part[0] != '0';
}

std::string count_field_of(int files) {
  return files == 10 ? "0" : std::string(1, static_cast<char>('0' + files));
}

std::string part_text(int part) {
  return std::to_string(part);
}

std::uint64_t content_hash(std::string_view bytes) {
  // FNV-1a: enough to tell a finished file from an unfinished or different one.
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

std::string journal_text(std::string_view bank_name, const rewrite_journal& j) {
  std::string body = header_line(bank_name) + "\n";
  body += "topic " + j.topic + "\n";
  body += "old " + std::to_string(j.old_count) + "\n";
  for (const auto& f : j.files)
    body += "file " + f.name + " " + std::to_string(f.size) + " " + hex(f.hash) + "\n";
  for (const auto& s : j.surplus) body += "erase " + s + "\n";
  // The closing line proves the journal whole: a torn journal never passes for a finished one.
  return body + "end " + hex(content_hash(body)) + "\n";
}

rewrite_journal parse_journal(std::string_view bank_name, std::string_view text) {
  const std::string who = journal_name(bank_name);
  const auto damaged = [&](const std::string& why) {
    return console::program_error(who + ": the journal of an interrupted rewrite " + why);
  };
  const auto end_at = text.rfind("end ");
  if (end_at == std::string_view::npos || (end_at > 0 && text[end_at - 1] != '\n'))
    throw damaged("is incomplete");
  const auto body = text.substr(0, end_at);
  if (text.substr(end_at) != "end " + hex(content_hash(body)) + "\n") throw damaged("is damaged");

  std::vector<std::string_view> lines;
  for (std::size_t i = 0; i < body.size();) {
    const auto nl = body.find('\n', i);
    lines.push_back(body.substr(i, nl - i));
    i = nl + 1;
  }
  rewrite_journal j;
  std::size_t at = 0;
  const auto next = [&]() -> std::vector<std::string_view> {
    if (at >= lines.size()) return {};
    return words(lines[at++]);
  };
  if (lines.empty() || lines[at++] != header_line(bank_name)) throw damaged("is not one");
  auto w = next();
  if (w.size() != 2 || w[0] != "topic" || !topic_text_form(w[1])) throw damaged("names no topic");
  j.topic = std::string(w[1]);
  w = next();
  if (w.size() != 2 || w[0] != "old" || !parse_unsigned(w[1], j.old_count) || j.old_count < 1 ||
      j.old_count > 10)
    throw damaged("names no file count");
  // Only this topic's own question files, part by part: nothing else can be touched.
  const auto own_file = [&](std::string_view name, int part) {
    return bank::same_ignoring_case(name,
                                    bank::question_file_name(bank_name, j.topic, part_text(part)));
  };
  while (at < lines.size() && lines[at].starts_with("file ")) {
    w = next();
    new_file f;
    f.name = std::string(w.size() > 1 ? w[1] : "");
    if (w.size() != 4 || !own_file(f.name, static_cast<int>(j.files.size()) + 1) ||
        !parse_unsigned(w[2], f.size) || w[3].size() != 16 || !parse_unsigned(w[3], f.hash, 16))
      throw damaged("names a file that is not the topic's");
    j.files.push_back(std::move(f));
  }
  const int new_count = static_cast<int>(j.files.size());
  if (new_count < 1 || new_count > j.old_count) throw damaged("names no new files");
  for (int part = j.old_count; part > new_count; --part) {
    w = next();
    if (w.size() != 2 || w[0] != "erase" || !own_file(w[1], part))
      throw damaged("names a file to erase that is not the topic's");
    j.surplus.emplace_back(w[1]);
  }
  if (at != lines.size()) throw damaged("holds more than it should");
  return j;
}

void rewrite_commit::write_journal(const rewrite_journal& j) {
  // Written whole under another name first: the journal's own name only ever holds a whole
  // journal.
  const auto temp = at(journal_temporary_name(bank_name_));
  files_.write(temp, journal_text(bank_name_, j));
  files_.rename(temp, at(journal_name(bank_name_)));
}

void rewrite_commit::confirm(const std::filesystem::path& path, const new_file& f) {
  const std::string bytes = files_.read(path);
  if (bytes.size() != f.size || content_hash(bytes) != f.hash)
    throw console::program_error(path.filename().string() +
                                 ": not the file the interrupted rewrite wrote; the journal " +
                                 journal_name(bank_name_) + " is kept");
}

std::filesystem::path rewrite_commit::temporary(const rewrite_journal& j, std::size_t i) const {
  return at(temporary_name(bank_name_, j.topic, static_cast<int>(i) + 1));
}

void rewrite_commit::install_files(const rewrite_journal& j) {
  // The journal must be on the disk before the first old file is replaced.
  files_.sync_folder(folder_);
  // Every new file is confirmed before the first rename, so a file that is not what the journal
  // says stops the rewrite with nothing moved.
  std::vector<bool> waiting(j.files.size());
  for (std::size_t i = 0; i < j.files.size(); ++i) {
    waiting[i] = files_.exists(temporary(j, i));
    confirm(waiting[i] ? temporary(j, i) : at(j.files[i].name), j.files[i]);
  }
  for (std::size_t i = 0; i < j.files.size(); ++i)
    if (waiting[i]) files_.rename(temporary(j, i), at(j.files[i].name));
}

void rewrite_commit::install_written_files(const rewrite_journal& j) {
  files_.sync_folder(folder_);
  for (std::size_t i = 0; i < j.files.size(); ++i)
    files_.rename(temporary(j, i), at(j.files[i].name));
}

bank::index_record rewrite_commit::correct_index(const rewrite_journal& j) {
  const auto index = at(find_name(files_, folder_, bank::index_file_name(bank_name_)));
  const std::string bytes = files_.read(index);
  int topic = 0;
  parse_unsigned(j.topic, topic);
  const auto m = static_cast<std::size_t>(topic) + 1;
  const auto found = bank::record_at(bytes, m);
  if (!found)
    throw console::program_error(index.filename().string() + ": record " + std::to_string(m) +
                                 " is not in the file");
  auto rec = *found;
  if (bank::trim_trailing_blanks(rec.number) != j.topic)
    throw console::program_error(index.filename().string() + ": record " + std::to_string(m) +
                                 " no longer describes topic " + j.topic);
  return correct_index(j, index, std::move(rec));
}

bank::index_record rewrite_commit::correct_index(const rewrite_journal& j,
                                                 const std::filesystem::path& index,
                                                 bank::index_record as_read) {
  int topic = 0;
  parse_unsigned(j.topic, topic);
  const std::string wanted = count_field_of(static_cast<int>(j.files.size()));
  if (as_read.count != wanted) {
    as_read.count = wanted;
    files_.write_record(index, static_cast<std::size_t>(topic) + 1, as_read);
  }
  return as_read;
}

void rewrite_commit::erase_surplus_file(const std::string& name) {
  files_.erase(at(name));
}

void rewrite_commit::close_journal() {
  // Every rename and erase must be on the disk before the journal that would redo them goes.
  files_.sync_folder(folder_);
  files_.erase(at(journal_name(bank_name_)));
}

std::optional<std::string> rewrite_commit::recover() {
  const auto names = files_.names(folder_);
  const std::string journal = journal_name(bank_name_);
  std::optional<std::string> finished;
  std::set<std::string> installed;
  for (const auto& n : names) {
    if (n != journal) continue;
    const auto j = parse_journal(bank_name_, files_.read(at(journal)));
    install_files(j);
    correct_index(j);
    for (const auto& s : j.surplus) erase_surplus_file(s);
    close_journal();
    files_.sync_folder(folder_);
    for (std::size_t i = 0; i < j.files.size(); ++i)
      installed.insert(temporary(j, i).filename().string());
    finished = j.topic;
  }
  // Whatever else carries a temporary name belongs to a rewrite that never reached its commit
  // point.
  bool erased = false;
  for (const auto& n : names) {
    if (!is_temporary_name(bank_name_, n) || installed.count(n)) continue;
    files_.erase(at(n));
    erased = true;
  }
  if (erased) files_.sync_folder(folder_);
  return finished;
}

}  // namespace shuffler
