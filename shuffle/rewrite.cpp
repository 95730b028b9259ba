#include <string>
#include <utility>

#include "bank/bank.hpp"
#include "bank/files.hpp"
#include "console/error.hpp"
#include "shuffle/operations.hpp"

namespace shuffler {

using console::floor_of;

namespace {

rewrite_commit commit_of(shuffle_state& s) {
  return rewrite_commit(s.files, s.bank_folder, s.bank_name);
}

int new_file_count(const shuffle_state& s) {
  return static_cast<int>(s.new_files.size());
}

old_file seen_file(const shuffle_state& s, std::size_t i) {
  return old_file_of(s.topic_file_ids[i], s.topic_file_hashes[i]);
}

std::string changed_while_shuffling(const shuffle_state& s, const std::string& name) {
  return name + ": changed while shuffling (after shuffle read it); nothing of topic " +
         s.topic_number_text +
         " was replaced. Do not edit the bank while shuffle runs; run it again when the edit "
         "is done";
}

std::string group_lost(const shuffle_state& s, std::size_t i) {
  const auto& name = s.topic_file_names[i];
  return name + ": its group (" + std::to_string(s.topic_file_ids[i].group) +
         ") cannot be kept, since you are not a member, and a new file would lock that group "
         "out; nothing was written. Let a member of the group shuffle the bank";
}

}  // namespace

bool shuffle_entries(shuffle_state& s) {
  auto& c = s.con;
  c.set_colour(5, 0);
  const int n = s.entry_count;
  if (n == 0) {
    c.print_text("Nothing to shuffle!", true);
    c.present();
    return false;
  }
  c.locate(3, 1);
  c.print_text("  SHUFFLING");
  c.print_number(static_cast<number>(n));
  c.print_text("ENTRIES...");
  const int dotted_from = static_cast<int>(floor_of(static_cast<number>(n) / 10)) * 10;
  for (int t = 1; t <= n; ++t) {
    // A single entry has no partner: drawing one would never end.
    if (n > 1) {
      int r = t;
      while (r == t) r = s.rng.draw(static_cast<number>(n), 1);
      std::swap(s.entry(t), s.entry(r));
    }
    if (t > dotted_from) c.print_text("\xFA");
    c.locate(3, 27);
    ++s.spinner_position;
    if (s.spinner_position > 4) s.spinner_position = 1;
    static constexpr const char* spinner[] = {"|", "\\", "-", "/"};
    c.print_text(spinner[s.spinner_position - 1]);
    c.present_progress();
  }
  c.present();
  return true;
}

void write_new_files(shuffle_state& s) {
  // The new files are made in memory and written under temporary names; the old ones stay
  // untouched until the journal is in place.
  s.placed_count = 0;
  s.new_files.clear();
  int part = 1;
  for (;;) {
    clear_slots(s);
    for (int k = 1; k <= slot_count; ++k) {
      ++s.placed_count;
      if (s.placed_count > s.entry_count) {
        s.run_mode = run_mode_kind::done;
        break;
      }
      s.slot(k) = s.entry(s.placed_count);
    }
    s.new_files.push_back(bank::written_form(s.slots));
    if (s.placed_count == s.entry_count || s.run_mode == run_mode_kind::done) break;
    ++part;
  }
  s.part_number_text = part_text(part);
  // At most ten entries came from each file read, so this never needs more files.
  if (new_file_count(s) > s.topic_files)
    throw console::program_error(current_file_name(s) + ": more files than the topic had");
  // Questions move between files, so the largest ones can meet in one: a file the next read
  // would refuse is never written.
  for (int p = 1; p <= new_file_count(s); ++p) {
    if (s.new_files[static_cast<std::size_t>(p - 1)].size() > bank::question_file_limit)
      throw console::program_error(
          bank::question_file_name(s.bank_name, s.topic_number_text, part_text(p)) +
          " would be larger than 1 MiB after shuffling; split the topic's largest questions "
          "over more files");
  }

  // A correction that could not be made after the commit point would stall every later run:
  // the index is tried first.
  if (new_file_count(s) != s.topic_files)
    s.files.check_record_writable(index_path(s), static_cast<std::size_t>(s.topic_record_number));
  // A question file the user may not write is not replaced or erased behind their back; the
  // others pass their owner, group and permission bits on to the files that replace them.
  std::vector<bank::file_owner> owners;
  for (std::size_t i = 0; i < s.topic_file_names.size(); ++i) {
    s.files.check_writable(s.bank_folder / s.topic_file_names[i]);
    const auto owner = bank::keeping_owner(s.topic_file_ids[i]);
    if (!owner) throw console::program_error(group_lost(s, i));
    owners.push_back(*owner);
  }

  rewrite_journal& j = s.journal;
  j = rewrite_journal{};
  j.topic = s.topic_number_text;
  j.old_count = s.topic_files;
  for (int p = 1; p <= new_file_count(s); ++p) {
    const auto i = static_cast<std::size_t>(p - 1);
    const std::string& bytes = s.new_files[i];
    const auto temp = s.bank_folder / temporary_name(s.bank_name, s.topic_number_text, p);
    s.temporaries.push_back(temp);
    s.files.write_owned(temp, bytes, owners[i]);
    j.files.push_back({s.topic_file_names[i], bytes.size(), content_hash(bytes), seen_file(s, i)});
  }
  for (int p = s.topic_files; p > new_file_count(s); --p) {
    const auto i = static_cast<std::size_t>(p - 1);
    j.surplus.push_back({s.topic_file_names[i], seen_file(s, i)});
  }
  // The new names must be on the disk before a journal names them. A topic of one file needs
  // no journal (see commit_rewrite).
  if (s.topic_files > 1) s.files.sync_folder(s.bank_folder);
}

void put_in_place(shuffle_state& s) {
  auto commit = commit_of(s);
  // An edit made since the topic was read would be lost. Each old file is looked at before the
  // journal is written, so that an edit stops the rewrite before it starts; an edit that keeps
  // the size and sets the time back still moves the change time. Its bytes are compared as it
  // comes out of its place (or right before the rename that replaces it), which also catches an
  // edit within the same tick of the clock as the one before the read.
  for (std::size_t i = 0; i < s.topic_file_names.size(); ++i) {
    const auto now = s.files.identify(s.bank_folder / s.topic_file_names[i]);
    const auto& seen = s.topic_file_ids[i];
    if (!now || !now->regular || !now->same_file(seen) || now->changed_ns != seen.changed_ns)
      throw console::program_error(changed_while_shuffling(s, s.topic_file_names[i]));
  }
  if (s.topic_files == 1) {
    // One file replaced by one file, the index unchanged: one swap (or rename) is all or
    // nothing. A crash before it, or after it, leaves a temporary that the next start removes.
    const auto temp = s.temporaries.front();
    const auto target = s.bank_folder / s.topic_file_names.front();
    if (s.files.exchange(temp, target)) {
      if (!commit.unchanged(temp, seen_file(s, 0), true)) {
        if (!s.files.exchange(temp, target))
          throw console::program_error(s.topic_file_names.front() + ": cannot be put back");
        throw console::program_error(changed_while_shuffling(s, s.topic_file_names.front()));
      }
      s.files.erase(temp);  // the old file, checked
    } else {
      if (!commit.unchanged(target, seen_file(s, 0), true))
        throw console::program_error(changed_while_shuffling(s, s.topic_file_names.front()));
      s.files.rename(temp, target);
    }
    s.temporaries.clear();
    return;
  }
  const auto written = s.temporaries;
  s.temporaries.push_back(s.bank_folder / journal_temporary_name(s.bank_name));
  commit.write_journal(s.journal);
  // The commit point: from here on the rewrite is finished, by this run or the next.
  s.journal_written = true;
  s.temporaries.clear();
  if (const auto changed = commit.install_written_files(s.journal)) {
    // Every old file was put back and the journal removed: the topic is as it was.
    s.journal_written = false;
    s.temporaries = written;
    throw console::program_error(changed_while_shuffling(s, *changed));
  }
}

bool repair_index(shuffle_state& s) {
  auto& c = s.con;
  c.set_colour(8, 7);
  if (new_file_count(s) == s.topic_files) return false;
  c.print_text(">Lost a file in the extraction process.  Adjusting ");
  c.print_text(s.bank_name);
  c.print_text(".LST to say:  ", true);
  s.repaired_record = commit_of(s).correct_index(s.journal, index_path(s), s.topic_record);
  s.index_bytes.replace(static_cast<std::size_t>(s.topic_record_number - 1) * bank::record_size,
                        bank::record_size, bank::format_record(s.repaired_record));
  c.set_colour(8, 7);
  c.print_text("     ");
  c.print_text(console::left(s.repaired_record.title, 25));
  c.print_text("     Q");
  c.print_text(s.repaired_record.number);
  c.print_text(".");
  c.print_text(s.repaired_record.count);
  c.print_text("   ", true);
  c.present_progress();
  return true;
}

void erase_surplus_files(shuffle_state& s) {
  auto& c = s.con;
  auto commit = commit_of(s);
  // Highest part first, as the journal lists them.
  int p = s.topic_files;
  for (const auto& surplus : s.journal.surplus) {
    c.print_text("Erasing ");
    c.print_text(bank::question_file_name(s.bank_name, s.topic_number_text, part_text(p--)));
    c.print_text("    ");
    c.present_progress();
    commit.erase_surplus_file(surplus);
  }
}

void close_rewrite(shuffle_state& s) {
  // The journal's removal need not reach the disk before the next topic: a journal that comes
  // back after a crash names files already in place, and the next run only confirms them.
  if (s.journal_written) commit_of(s).close_journal(s.journal);
  s.journal_written = false;
  s.con.print_text("", true);
}

void end_of_topic(shuffle_state& s) {
  auto& c = s.con;
  // Whatever the topic showed (its marks, the shuffle line, the repair report) is seen before
  // it is blanked, however many progress frames were left out.
  c.present();
  c.set_colour(7, 0);
  s.entry_count = 0;
  s.new_files.clear();
  for (int row = 2; row <= 20; ++row) {
    c.locate(row, 1);
    c.print_text(std::string(80, ' '));
  }
}

void finish(shuffle_state& s) {
  auto& c = s.con;
  // The renames of the last topics reach the disk before the run says it is done.
  s.files.sync_folder(s.bank_folder);
  c.set_colour(7, 0);
  c.print_text("", true);
  c.print_text("OK...done shuffling...", true);
  c.wait_key();
}

}  // namespace shuffler
