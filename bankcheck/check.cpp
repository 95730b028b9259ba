#include "bankcheck/check.hpp"

#include <algorithm>

#include "bank/bank.hpp"
#include "bank/escape.hpp"
#include "bank/files.hpp"
#include "bankcheck/bank_view.hpp"
#include "bankcheck/layout.hpp"
#include "bankcheck/quiz_side.hpp"
#include "bankcheck/read_only_files.hpp"
#include "bankcheck/shuffle_side.hpp"
#include "console/error.hpp"
#include "console/text.hpp"
#include "shuffle/journal.hpp"

namespace bankcheck {

namespace fs = std::filesystem;

namespace {

const std::string index_name = bank::index_file_name(bank_name);

// Column of a field of index record n, 1-based: the index is one line of 64-byte records.
int index_column(int record, std::size_t field_offset) {
  return (record - 1) * static_cast<int>(bank::record_size) + static_cast<int>(field_offset) + 1;
}

void index_finding(bank_view& b, severity level, int record, std::size_t field_offset,
                   const std::string& reason) {
  b.add_placed({level, index_name, 0, record, 1, index_column(record, field_offset), reason});
}

// A shuffle stopped half way leaves its journal or its new files: the bank is mid-rewrite, and
// only shuffle may finish it. Told by the names alone, whatever the journal holds.
std::vector<std::string> pending_rewrite(const fs::path& folder) {
  std::vector<std::string> found;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (bank::same_ignoring_case(entry, shuffler::journal_name(bank_name)) ||
        bank::same_ignoring_case(entry, shuffler::journal_temporary_name(bank_name)) ||
        shuffler::is_temporary_name(bank_name, entry))
      found.push_back(entry);
  }
  std::sort(found.begin(), found.end());
  return found;
}

// The index's own records: the topic records the header counts, and those it leaves out.
void check_index_records(bank_view& b, const std::string& bytes, int topics) {
  std::vector<int> unused;
  for (std::size_t n = static_cast<std::size_t>(topics) + 2; bank::record_at(bytes, n); ++n) {
    const auto rec = *bank::record_at(bytes, n);
    if (!bank::trim_trailing_blanks(rec.title).empty()) unused.push_back(static_cast<int>(n));
  }
  if (!unused.empty())
    index_finding(b, severity::error, 1, bank::title_width,
                  "the header counts " + std::to_string(topics) + " topics, but " +
                      std::to_string(unused.size()) + " more topic record" +
                      (unused.size() == 1 ? " follows" : "s follow") + " (from record " +
                      std::to_string(unused.front()) +
                      "), which neither program uses; set the count to " +
                      std::to_string(topics + static_cast<int>(unused.size())));
}

// The index's bytes; cannot_run when the bank has none the programs can read.
std::string read_index(const fs::path& folder) {
  try {
    const auto index = bank::subject_index::load(folder, bank_name);
    if (!index.exists())
      throw cannot_run("no subject index " + index_name + " in " + bank::escaped(folder.string()));
    return bank::read_bank_file(index.path(), bank::index_file_limit, bank::links::follow);
  } catch (const console::program_error& e) {
    throw cannot_run(e.what());
  }
}

// A bank mid-rewrite is neither the old bank nor the new one: checking it would report the
// rewrite's half-way state as faults of the bank. True when it is one, after saying so.
bool report_pending_rewrite(bank_view& b, const fs::path& folder) {
  const auto pending = pending_rewrite(folder);
  if (pending.empty()) return false;
  b.add_placed({severity::error, pending.front(), 0, 0, 1, 1,
                "a shuffle was stopped before it finished rewriting the bank (" +
                    std::to_string(pending.size()) + " file" + (pending.size() == 1 ? "" : "s") +
                    " of its rewrite left); run shuffle, which completes it, then check again"});
  return true;
}

// The shuffler reads the index by its own rule: a link is refused.
void check_index_link(bank_view& b, const fs::path& folder) {
  try {
    read_only_files files;
    files.read(folder / bank::find_name(files, folder, index_name));
  } catch (const bank::file_refused& e) {
    b.add_placed({severity::error, index_name, 0, 0, 0, 0,
                  "not a plain file (a symbolic link, which shuffle never rewrites; copy the file "
                  "in its place)"});
  }
}

// Files beyond the count are never read by either program.
void check_files_beyond_count(bank_view& b, const fs::path& folder, int k, int count) {
  std::error_code ec;
  for (int p = count + 1; p <= 10; ++p) {
    const std::string name =
        bank::question_file_name(bank_name, std::to_string(k), shuffler::part_text(p));
    if (fs::exists(fs::symlink_status(bank::resolve(folder, name), ec)))
      index_finding(b, severity::error, k + 1, bank::title_width + bank::number_width,
                    name + " is in the folder, but the file count gives topic " +
                        std::to_string(k) + " " + std::to_string(count) + " file" +
                        (count == 1 ? "" : "s") +
                        ": its questions are never asked; correct the count");
  }
}

// The layout and the shuffler's reading of each file of topic k, then what the topic lacks.
void check_topic(bank_view& b, const fs::path& folder, const std::string& bytes, int k) {
  bank::index_record rec;
  try {
    rec = bank::topic_record(bytes, k, index_name);
  } catch (const console::program_error& e) {
    const std::string reason = e.what();
    const auto colon = reason.find(": ");
    b.add_placed({severity::error, index_name, 0, k + 1, 1, index_column(k + 1, 0),
                  colon == std::string::npos ? reason : reason.substr(colon + 2)});
    return;
  }
  std::vector<std::pair<std::string, shuffled_file>> files;
  const int count = bank::file_count_of(rec.count).value_or(1);
  for (int p = 1; p <= count; ++p) {
    const std::string name =
        bank::question_file_name(bank_name, std::to_string(k), shuffler::part_text(p));
    try {
      const auto path = bank::resolve(folder, name);
      check_layout(b, name,
                   bank::read_bank_file(path, bank::question_file_limit, bank::links::follow));
    } catch (const console::program_error&) {
      // Refused files are reported by the programs' own reading below.
    }
    files.emplace_back(name, shuffle_file(b, k, p, name));
  }
  check_files_beyond_count(b, folder, k, count);
  bool any_question = false;
  // A file that cannot be read, or whose layout is broken, is reported as that.
  for (const auto& [name, f] : files)
    any_question |= !f.readable || !f.kept.empty() || b.layouts[name].broken_from > 0;
  if (!any_question)
    index_finding(b, severity::error, k + 1, 0,
                  "no file of topic " + std::to_string(k) +
                      " holds a question: its subject quiz has nothing to ask");
  check_duplicates(b, files);
}

}  // namespace

findings check_bank(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec))
    throw cannot_run("no such folder: " + bank::escaped(folder.string()));
  bank_view b;
  b.folder = folder;
  const std::string bytes = read_index(folder);
  if (report_pending_rewrite(b, folder)) return b.found;
  const auto topics =
      static_cast<int>(std::min(console::number_value(bank::parse_record(bytes).number), 999.0f));
  check_index_link(b, folder);
  check_index_records(b, bytes, topics);
  for (int k = 1; k <= topics; ++k) check_topic(b, folder, bytes, k);
  check_quiz(b, quiz_files(b, bytes, topics));
  check_menu_letters(b, bytes, topics);
  sort_findings(b.found.errors);
  sort_findings(b.found.warnings);
  return b.found;
}

}  // namespace bankcheck
