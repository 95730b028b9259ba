#include "bankconvert/topic_writer.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "bank/durable.hpp"
#include "bank/files.hpp"
#include "bank/question_file.hpp"
#include "console/error.hpp"
#include "console/text.hpp"

namespace fs = std::filesystem;

namespace bankconvert {

namespace {

constexpr std::string_view bank_name = "TALVO";
constexpr int max_topics = 999;
constexpr int max_files = 10;

[[noreturn]] void fail(const std::string& why) {
  throw console::program_error(why);
}

// The index's bytes, or nothing when there is none; what stands under its name and is not a
// plain file is refused.
struct index_file {
  fs::path path;
  bool exists = false;
  std::string bytes;

  int topic_count() const {
    std::string header = bytes.substr(0, bank::record_size);
    header.resize(bank::record_size, '\0');
    return console::to_int(console::number_value(bank::parse_record(header).number));
  }
  std::size_t record_count() const { return bytes.size() / bank::record_size; }
};

index_file load_index(const fs::path& folder) {
  index_file ix;
  ix.path = bank::resolve(folder, bank::index_file_name(bank_name));
  try {
    ix.bytes = bank::read_bank_file(ix.path, bank::index_file_limit, bank::links::refuse);
    ix.exists = true;
  } catch (const bank::file_refused& e) {
    if (e.why() != bank::file_refused::cause::missing) throw;
  }
  return ix;
}

std::string count_field(int files) {
  return files == max_files ? "0" : std::to_string(files);
}

// A file about to be replaced: its permission bits, refused when it is no plain file or must
// not be written (no write bit for anyone is the author's "leave this alone", whoever runs).
struct replaced_file {
  bool exists = false;
  struct stat st {};
};

replaced_file look_at(const fs::path& path) {
  replaced_file r;
  if (::lstat(path.c_str(), &r.st) != 0) {
    if (errno == ENOENT) return r;
    fail(path.filename().string() + ": " + std::strerror(errno));
  }
  r.exists = true;
  if (!S_ISREG(r.st.st_mode)) fail(path.filename().string() + ": not a plain file");
  if ((r.st.st_mode & 0222) == 0)
    fail(path.filename().string() + ": has no write permission, so it is not replaced");
  bank::check_file_writable(path);
  return r;
}

// A temporary beside the file it will replace, with the replaced file's bits, owner and group
// where those can be kept.
void write_beside(const fs::path& temp, const std::string& bytes, const replaced_file& old) {
  if (old.exists) {
    bank::write_file_synced(temp, bytes, static_cast<unsigned>(old.st.st_mode) & 07777u);
    // Best effort: a group member keeps the group; only root can keep another owner.
    if (::chown(temp.c_str(), old.st.st_uid, old.st.st_gid) != 0)
      (void)::chown(temp.c_str(), static_cast<uid_t>(-1), old.st.st_gid);
  } else {
    bank::write_file_synced(temp, bytes);
  }
}

struct pending {
  fs::path temp;
  fs::path target;
};

}  // namespace

std::vector<bank_topic> topics_of(const fs::path& folder) {
  const auto index = bank::subject_index::load(folder, bank_name);
  if (!index.exists()) fail("no " + bank::index_file_name(bank_name) + " in " + folder.string());
  std::vector<bank_topic> topics;
  const int n = console::to_int(console::number_value(index.read_record(1).number));
  for (int k = 1; k <= n; ++k) {
    const auto r = index.read_record(static_cast<std::size_t>(k) + 1);
    const auto count = bank::file_count_of(r.count);
    topics.push_back(
        {k, bank::trim_trailing_blanks(r.title), count ? (*count == 0 ? 10 : *count) : 0});
  }
  return topics;
}

std::vector<slot_record> questions_of(const fs::path& file) {
  const std::string bytes =
      bank::read_bank_file(file, bank::question_file_limit, bank::links::follow);
  bank::file_slots slots{};
  const auto read =
      bank::read_question_file(file.filename().string(), bytes, bank::reading::shuffle, slots);
  std::vector<slot_record> out;
  for (int s = 1; s <= read.records; ++s) {
    const auto& q = bank::slot_at(slots, s);
    if (bank::quiz_empty_slot(q.slot_text)) continue;
    out.push_back({s, q});
  }
  return out;
}

namespace {

// What a topic already in the index brings to its new form.
struct earlier_topic {
  std::string title;
  int files = 0;
  std::vector<bank::question_record> kept;  // with --append, its questions in file order
};

earlier_topic read_earlier(const fs::path& folder, const index_file& index,
                           const topic_plan& plan) {
  earlier_topic t;
  const auto r = bank::topic_record(index.bytes, plan.topic, index.path.filename().string());
  t.title = bank::trim_trailing_blanks(r.title);
  const auto count = bank::file_count_of(r.count);
  t.files = count ? (*count == 0 ? 10 : *count) : 0;
  if (!plan.append) return t;
  const std::string topic_text = std::to_string(plan.topic);
  for (int p = 1; p <= t.files; ++p) {
    const auto name = bank::question_file_name(bank_name, topic_text, std::to_string(p));
    for (auto& kept : questions_of(bank::resolve(folder, name)))
      t.kept.push_back(std::move(kept.record));
  }
  return t;
}

using named_bytes = std::vector<std::pair<std::string, std::string>>;  // name, bytes

// The questions ten to a file, the last file filled up with empty slots.
void add_question_files(named_bytes& contents, const std::string& topic_text,
                        const std::vector<bank::question_record>& all, int files) {
  for (int p = 1; p <= files; ++p) {
    std::array<bank::question_record, 10> slots;
    slots.fill(bank::filler_record());
    for (int s = 0; s < 10; ++s) {
      const auto at = static_cast<std::size_t>((p - 1) * 10 + s);
      if (at < all.size()) slots[static_cast<std::size_t>(s)] = all[at];
    }
    contents.emplace_back(bank::question_file_name(bank_name, topic_text, std::to_string(p)),
                          bank::written_form(slots));
  }
}

// The index with the topic's record in its place, or added after the last one; a bank
// without an index gets a new one.
std::string index_with_topic(const index_file& index, int n, const topic_plan& plan,
                             const std::string& title, int files) {
  const bool existing = plan.topic <= n;
  std::string index_bytes;
  if (index.exists) {
    index_bytes = index.bytes.substr(0, static_cast<std::size_t>(n + 1) * bank::record_size);
  } else {
    index_bytes = bank::format_record({"TALVO question bank - subject index", "0", " "});
  }
  auto header = bank::parse_record(std::string_view(index_bytes).substr(0, bank::record_size));
  header.number = std::to_string(existing ? n : n + 1);
  index_bytes.replace(0, bank::record_size, bank::format_record(header));
  const auto topic_record =
      bank::format_record({title, std::to_string(plan.topic), count_field(files)});
  if (existing)
    index_bytes.replace(static_cast<std::size_t>(plan.topic) * bank::record_size, bank::record_size,
                        topic_record);
  else
    index_bytes += topic_record;
  return index_bytes;
}

// Every file written under its temporary name and the folder flushed; on a failure the
// temporaries made so far are taken away again.
void write_temporaries(const fs::path& folder, const std::vector<pending>& written,
                       const named_bytes& contents, const std::vector<replaced_file>& olds) {
  std::size_t made = 0;
  try {
    for (; made < written.size(); ++made)
      write_beside(written[made].temp, contents[made].second, olds[made]);
    bank::sync_folder(folder);
  } catch (...) {
    for (std::size_t i = 0; i <= made && i < written.size(); ++i)
      (void)::unlink(written[i].temp.c_str());
    throw;
  }
}

}  // namespace

topic_written write_topic(const fs::path& folder, const topic_plan& plan,
                          const std::vector<bank::question_record>& records) {
  bank::folder_lock lock;
  if (!lock.take(folder)) fail(folder.string() + ": another program is rewriting this bank");

  const auto index = load_index(folder);
  const int n = index.exists ? index.topic_count() : 0;
  if (index.exists && index.record_count() < static_cast<std::size_t>(n) + 1)
    fail(index.path.filename().string() + ": ends before the record of topic " + std::to_string(n));
  if (plan.topic < 1 || plan.topic > n + 1 || plan.topic > max_topics)
    fail("topic " + std::to_string(plan.topic) + " is beyond the next free one, " +
         std::to_string(n + 1));
  const std::string topic_text = std::to_string(plan.topic);

  earlier_topic earlier = plan.topic <= n ? read_earlier(folder, index, plan) : earlier_topic{};
  const std::string title = plan.title ? *plan.title : earlier.title;
  if (title.empty()) fail("the topic needs a title (--title)");
  if (title.size() > bank::title_width)
    fail("the title is longer than " + std::to_string(bank::title_width) + " bytes");
  std::vector<bank::question_record> all = std::move(earlier.kept);
  all.insert(all.end(), records.begin(), records.end());
  if (all.empty()) fail("no question to write");
  const int files = static_cast<int>((all.size() + 9) / 10);
  if (files > max_files)
    fail("topic " + topic_text + " would hold " + std::to_string(all.size()) +
         " questions, more than ten files hold");

  // Everything that could refuse is looked at before anything is written.
  named_bytes contents;
  add_question_files(contents, topic_text, all, files);
  contents.emplace_back(bank::index_file_name(bank_name),
                        index_with_topic(index, n, plan, title, files));
  std::vector<pending> written;
  std::vector<replaced_file> olds;
  for (const auto& [name, bytes] : contents) {
    const fs::path target = bank::resolve(folder, name);
    olds.push_back(look_at(target));
    written.push_back({folder / (".bankconvert-" + name), target});
  }
  std::vector<fs::path> surplus;
  for (int p = files + 1; p <= earlier.files; ++p) {
    const fs::path old =
        bank::resolve(folder, bank::question_file_name(bank_name, topic_text, std::to_string(p)));
    if (look_at(old).exists) surplus.push_back(old);
  }

  write_temporaries(folder, written, contents, olds);
  // The index goes last: until it is replaced, a new topic is not part of the bank.
  for (const auto& w : written) bank::rename_file(w.temp, w.target);
  topic_written out;
  for (const auto& old : surplus) {
    bank::erase_file(old);
    out.erased.push_back(old.filename().string());
  }
  bank::sync_folder(folder);
  out.files = files;
  out.questions = static_cast<int>(all.size());
  for (int p = 1; p <= files; ++p)
    out.names.push_back(written[static_cast<std::size_t>(p - 1)].target.filename().string());
  return out;
}

}  // namespace bankconvert
