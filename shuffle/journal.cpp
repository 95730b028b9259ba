#include "shuffle/journal.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <optional>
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

bool parse_signed(std::string_view s, std::int64_t& out) {
  if (s.empty()) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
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

// The first form records nothing of the old files; a run of an older shuffle may have left one.
std::string header_line(std::string_view bank_name, int form = 2) {
  return std::string(bank_name) + " shuffle journal " + std::to_string(form);
}

std::string old_words(const old_file& o) {
  return " " + std::to_string(o.device) + " " + std::to_string(o.inode) + " " +
         std::to_string(o.size) + " " + std::to_string(o.modified_ns) + " " + hex(o.hash);
}

bool parse_old(const std::vector<std::string_view>& w, std::size_t from, old_file& o) {
  o.known = true;
  return w.size() == from + 5 && parse_unsigned(w[from], o.device) &&
         parse_unsigned(w[from + 1], o.inode) && parse_unsigned(w[from + 2], o.size) &&
         parse_signed(w[from + 3], o.modified_ns) && w[from + 4].size() == 16 &&
         parse_unsigned(w[from + 4], o.hash, 16);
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

old_file old_file_of(const bank::file_identity& id, std::uint64_t hash) {
  return {true, id.device, id.inode, id.size, id.modified_ns, hash};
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
    body += "file " + f.name + " " + std::to_string(f.size) + " " + hex(f.hash) + old_words(f.old) +
            "\n";
  for (const auto& s : j.surplus) body += "erase " + s.name + old_words(s.old) + "\n";
  // The closing line proves the journal whole: a torn journal never passes for a finished one.
  return body + "end " + hex(content_hash(body)) + "\n";
}

namespace {

// A journal's lines in order, once its closing line has proved it whole. Every refusal is the
// same error: nothing has been touched when a journal is refused, and without it the bank stays
// as it is.
class journal_lines {
 public:
  journal_lines(std::string_view bank_name, std::string_view text) : who_(journal_name(bank_name)) {
    const auto end_at = text.rfind("end ");
    if (end_at == std::string_view::npos || (end_at > 0 && text[end_at - 1] != '\n'))
      damaged("is incomplete");
    const auto body = text.substr(0, end_at);
    if (text.substr(end_at) != "end " + hex(content_hash(body)) + "\n") damaged("is damaged");
    for (std::size_t i = 0; i < body.size();) {
      const auto nl = body.find('\n', i);
      lines_.push_back(body.substr(i, nl - i));
      i = nl + 1;
    }
  }

  [[noreturn]] void damaged(const std::string& why) const {
    throw console::program_error(
        who_ + ": the journal of an interrupted rewrite " + why +
        "; nothing was changed. If no shuffle was stopped on this bank, it is not shuffle's: "
        "move " +
        who_ + " out of the folder and run shuffle again");
  }

  // The words of the next line; none past the last.
  std::vector<std::string_view> next() {
    if (at_ >= lines_.size()) return {};
    return words(lines_[at_++]);
  }

  std::optional<std::string_view> peek() const {
    if (at_ >= lines_.size()) return std::nullopt;
    return lines_[at_];
  }

  bool at_end() const { return at_ == lines_.size(); }

 private:
  const std::string who_;
  std::vector<std::string_view> lines_;
  std::size_t at_ = 0;
};

// The header's form number: 1 for journals that record nothing of the old files, 2 for those
// that do.
int journal_form(journal_lines& in, std::string_view bank_name) {
  const auto header = in.peek();
  int form = 0;
  if (header && *header == header_line(bank_name, 1)) form = 1;
  if (header && *header == header_line(bank_name, 2)) form = 2;
  if (form == 0) in.damaged("is not one");
  in.next();
  return form;
}

void read_topic(journal_lines& in, rewrite_journal& j) {
  auto w = in.next();
  if (w.size() != 2 || w[0] != "topic" || !topic_text_form(w[1])) in.damaged("names no topic");
  j.topic = std::string(w[1]);
  w = in.next();
  if (w.size() != 2 || w[0] != "old" || !parse_unsigned(w[1], j.old_count) || j.old_count < 1 ||
      j.old_count > 10)
    in.damaged("names no file count");
}

// Only this topic's own question files, part by part: nothing else can be touched.
bool own_file(std::string_view bank_name, const rewrite_journal& j, std::string_view name,
              int part) {
  return bank::same_ignoring_case(name,
                                  bank::question_file_name(bank_name, j.topic, part_text(part)));
}

void read_new_files(journal_lines& in, rewrite_journal& j, std::string_view bank_name, int form) {
  const std::size_t file_words = form == 1 ? 4 : 9;
  for (auto line = in.peek(); line && line->starts_with("file "); line = in.peek()) {
    const auto w = in.next();
    new_file f;
    f.name = std::string(w.size() > 1 ? w[1] : "");
    if (w.size() != file_words ||
        !own_file(bank_name, j, f.name, static_cast<int>(j.files.size()) + 1) ||
        !parse_unsigned(w[2], f.size) || w[3].size() != 16 || !parse_unsigned(w[3], f.hash, 16) ||
        (form == 2 && !parse_old(w, 4, f.old)))
      in.damaged("names a file that is not the topic's");
    j.files.push_back(std::move(f));
  }
  const int new_count = static_cast<int>(j.files.size());
  if (new_count < 1 || new_count > j.old_count) in.damaged("names no new files");
}

// The parts past the new count, highest first.
void read_surplus(journal_lines& in, rewrite_journal& j, std::string_view bank_name, int form) {
  const std::size_t erase_words = form == 1 ? 2 : 7;
  for (int part = j.old_count; part > static_cast<int>(j.files.size()); --part) {
    const auto w = in.next();
    surplus_file f;
    if (w.size() != erase_words || w[0] != "erase" || !own_file(bank_name, j, w[1], part) ||
        (form == 2 && !parse_old(w, 2, f.old)))
      in.damaged("names a file to erase that is not the topic's");
    f.name = std::string(w[1]);
    j.surplus.push_back(std::move(f));
  }
}

}  // namespace

rewrite_journal parse_journal(std::string_view bank_name, std::string_view text) {
  journal_lines in(bank_name, text);
  const int form = journal_form(in, bank_name);
  rewrite_journal j;
  read_topic(in, j);
  read_new_files(in, j, bank_name, form);
  read_surplus(in, j, bank_name, form);
  if (!in.at_end()) in.damaged("holds more than it should");
  return j;
}

void rewrite_commit::write_journal(const rewrite_journal& j) {
  // Written whole under another name first: the journal's own name only ever holds a whole
  // journal.
  const auto temp = at(journal_temporary_name(bank_name_));
  files_.write(temp, journal_text(bank_name_, j));
  files_.rename(temp, at(journal_name(bank_name_)));
}

std::filesystem::path rewrite_commit::temporary(const rewrite_journal& j, std::size_t i) const {
  return at(temporary_name(bank_name_, j.topic, static_cast<int>(i) + 1));
}

bool rewrite_commit::is_new(const std::filesystem::path& path, const new_file& f) {
  const std::string bytes = files_.read(path);
  return bytes.size() == f.size && content_hash(bytes) == f.hash;
}

bool rewrite_commit::unchanged(const std::filesystem::path& path, const old_file& old,
                               bool same_device) {
  if (!old.known) return true;  // nothing to compare with
  const auto id = files_.identify(path);
  if (!id || !id->regular || id->inode != old.inode || id->size != old.size ||
      id->modified_ns != old.modified_ns || (same_device && id->device != old.device))
    return false;
  // An edit can keep the size and the time (a copy made with its time, two writes within one
  // tick of a coarse clock): the bytes decide.
  return content_hash(files_.read(path)) == old.hash;
}

std::optional<std::size_t> rewrite_commit::put_in_place(const rewrite_journal& j,
                                                        const std::vector<std::size_t>& waiting,
                                                        bool same_device) {
  // Swapped in, each old file stays whole under the temporary name until it is checked, so a
  // changed one can be put back exactly. A file system that cannot swap gets the checks of all
  // the files first, then the renames, which leaves only the moment between the two open.
  std::vector<std::size_t> swapped, renamed;
  for (const auto i : waiting) {
    const auto target = at(j.files[i].name);
    if (renamed.empty() && files_.exists(target) && files_.exchange(temporary(j, i), target)) {
      swapped.push_back(i);
    } else {
      renamed.push_back(i);
    }
  }
  const auto undo = [&] {
    for (auto i = swapped.rbegin(); i != swapped.rend(); ++i)
      if (!files_.exchange(temporary(j, *i), at(j.files[*i].name)))
        throw console::program_error(j.files[*i].name + ": cannot be put back");
  };
  for (const auto i : swapped) {
    if (unchanged(temporary(j, i), j.files[i].old, same_device)) continue;
    undo();
    return i;
  }
  for (const auto i : renamed) {
    const auto target = at(j.files[i].name);
    if (!files_.exists(target) || unchanged(target, j.files[i].old, same_device)) continue;
    undo();
    return i;
  }
  for (const auto i : renamed) files_.rename(temporary(j, i), at(j.files[i].name));
  return std::nullopt;
}

std::optional<std::string> rewrite_commit::install_written_files(const rewrite_journal& j) {
  // The journal must be on the disk before the first old file is replaced.
  files_.sync_folder(folder_);
  std::vector<std::size_t> all;
  for (std::size_t i = 0; i < j.files.size(); ++i) all.push_back(i);
  if (const auto changed = put_in_place(j, all, true)) {
    // Every old file is back: the journal that would replace them again goes.
    close_journal(j);
    return j.files[*changed].name;
  }
  return std::nullopt;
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

namespace {

std::string surplus_changed(const std::string& name) {
  return name +
         ": changed since shuffle read it, so it is not erased; nothing more was changed. The "
         "questions it held before are already in the topic's other files: move " +
         name + " out of the folder, copy your edit back into the topic, and run shuffle again";
}

}  // namespace

void rewrite_commit::erase_surplus_file(const surplus_file& f) {
  const auto path = at(f.name);
  // Already erased by the run that was stopped.
  if (!files_.exists(path)) return;
  if (!unchanged(path, f.old, false)) throw console::program_error(surplus_changed(f.name));
  files_.erase(path);
}

void rewrite_commit::close_journal(const rewrite_journal& j) {
  // Every swap, rename and erase must be on the disk before the journal that would redo them
  // goes, and before the old files that the swaps left under the temporary names: erased while
  // a swap might still be lost, one would take a new file with it.
  files_.sync_folder(folder_);
  for (std::size_t i = 0; i < j.files.size(); ++i) files_.erase(temporary(j, i));
  files_.erase(at(journal_name(bank_name_)));
}

rewrite_commit::file_state rewrite_commit::state_of(const rewrite_journal& j, std::size_t i) {
  const new_file& f = j.files[i];
  const auto temp = temporary(j, i);
  const auto target = at(f.name);
  const auto keep = "; the journal " + journal_name(bank_name_) + " is kept";
  if (files_.exists(temp)) {
    if (is_new(temp, f)) return file_state::waiting;
    if (f.old.known && unchanged(temp, f.old, false)) return file_state::swapped;
    throw console::program_error(temp.filename().string() +
                                 ": not the file the interrupted rewrite wrote" + keep +
                                 " and nothing was changed. If it is not shuffle's, move it out "
                                 "of the folder and run shuffle again");
  }
  if (files_.exists(target) && is_new(target, f)) return file_state::in_place;
  // Changed after it was put in place, or kept by the user in place of its new file.
  if (f.old.known) return file_state::kept;
  throw console::program_error(f.name + ": not the file the interrupted rewrite wrote" + keep);
}

void rewrite_commit::finish_or_undo(const rewrite_journal& j) {
  // Every file is looked at before anything is changed.
  std::vector<file_state> states;
  for (std::size_t i = 0; i < j.files.size(); ++i) states.push_back(state_of(j, i));
  const auto edited_after_stop = [&](std::size_t i) {
    const std::string& name = j.files[i].name;
    const std::string temp = temporary(j, i).filename().string();
    return console::program_error(
        name + ": changed after shuffle was stopped while rewriting topic " + j.topic +
        "; nothing was changed. To keep your edit, remove " + temp +
        " (the shuffled file waiting to replace it) and run shuffle again: topic " + j.topic +
        " then goes back to its files as they were, with your edit");
  };
  for (std::size_t i = 0; i < j.files.size(); ++i) {
    const auto target = at(j.files[i].name);
    if (states[i] == file_state::waiting && files_.exists(target) &&
        !unchanged(target, j.files[i].old, false))
      throw edited_after_stop(i);
  }
  const auto count = [&](file_state st) { return std::count(states.begin(), states.end(), st); };
  if (count(file_state::kept) > 0 && count(file_state::in_place) == 0) {
    // A file kept in place of its new one while every old file is still there: the rewrite is
    // given up and the topic goes back to what it was, so no question stands twice or nowhere.
    for (std::size_t i = 0; i < j.files.size(); ++i) {
      if (states[i] == file_state::swapped) files_.rename(temporary(j, i), at(j.files[i].name));
    }
    // The waiting new files go with the journal.
    close_journal(j);
    return;
  }
  for (const auto& s : j.surplus) {
    const auto path = at(s.name);
    if (files_.exists(path) && !unchanged(path, s.old, false))
      throw console::program_error(surplus_changed(s.name));
  }
  std::vector<std::size_t> waiting;
  for (std::size_t i = 0; i < j.files.size(); ++i)
    if (states[i] == file_state::waiting) waiting.push_back(i);
  // The journal must be on the disk before the first old file is replaced.
  files_.sync_folder(folder_);
  if (const auto changed = put_in_place(j, waiting, false)) throw edited_after_stop(*changed);
  correct_index(j);
  for (const auto& s : j.surplus) erase_surplus_file(s);
  close_journal(j);
}

std::optional<std::string> rewrite_commit::recover() {
  const auto names = files_.names(folder_);
  const std::string journal = journal_name(bank_name_);
  // Whatever stands under a name of shuffle's own that is no file is someone else's: it is
  // neither used nor removed, and nothing is touched while it is there.
  for (const auto& n : names) {
    if (n != journal && !is_temporary_name(bank_name_, n)) continue;
    const auto id = files_.identify(at(n));
    if (id && !id->regular)
      throw console::program_error(
          n +
          ": not a file, under a name shuffle uses for its own files; nothing was changed: "
          "rename or remove " +
          n + " and run shuffle again");
  }
  std::optional<std::string> finished;
  std::set<std::string> installed;
  for (const auto& n : names) {
    if (n != journal) continue;
    const auto j = parse_journal(bank_name_, files_.read(at(journal)));
    finish_or_undo(j);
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
