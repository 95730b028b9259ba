#pragma once
// The shuffler's one program-wide state. It lives for the whole run.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bank/bank.hpp"
#include "bank/question_file.hpp"
#include "console/console.hpp"
#include "console/random.hpp"
#include "console/text.hpp"
#include "shuffle/files.hpp"
#include "shuffle/journal.hpp"

namespace shuffler {

using console::number;

// Where the topic walk is. "SHUFFLE" looks unused, but it is what clears "DONE" left by an
// earlier topic: without it the next topic of several files would stop its rewrite after the
// first file.
enum class run_mode_kind {
  null,      // normal
  only_one,  // the index lists a single topic, not yet looked at on its own
  shuffle,   // the current topic has more than one file
  done,      // the rewrite has placed every entry
};

constexpr int slot_count = 10;
constexpr int max_entries = 100;

struct shuffle_state {
  shuffle_state(console::console_base& c, console::random_source& r, bank_files& f,
                std::filesystem::path folder)
      : con(c), rng(r), files(f), bank_folder(std::move(folder)) {}

  console::console_base& con;
  console::random_source& rng;
  bank_files& files;
  std::filesystem::path bank_folder;

  std::string bank_name{bank::base_name};
  // Where to get help, the last line of the error report; empty for support_line.
  std::string support;
  std::string index_name;  // as found in the folder; empty when there is no index
  // The index as read at the start, with this run's own corrections: read once, not per topic.
  std::string index_bytes;

  // The topic walk.
  number topic_count = 0;
  int topic_cursor = 0;
  int topic_record_number = 0;  // index record of the current topic
  bank::index_record topic_record;
  std::string topic_number_text;
  std::string file_count_text;
  std::string part_number_text;
  int topic_files = 0;  // what the file count text stands for: 1 to 10
  // The names of the topic's files as found in the folder (letter case), parts 1 up.
  std::vector<std::string> topic_file_names;
  // What each was when it was read: an edit made since stops the rewrite, and the files that
  // replace them get their owner, group and permission bits.
  std::vector<bank::file_identity> topic_file_ids;
  std::vector<std::uint64_t> topic_file_hashes;
  run_mode_kind run_mode = run_mode_kind::null;

  bank::file_slots slots;  // slot(1) to slot(10)
  // The topic's questions collected for shuffling, held from 0; entry(1) to entry(entry_count)
  // by the numbers the shuffle draws.
  std::array<bank::question_record, max_entries> entries;
  int entry_count = 0;
  // What the file just read holds beyond its records ("holds more than ten questions"), empty
  // when nothing.
  std::string file_beyond;

  int spinner_position = 0;
  int placed_count = 0;

  // The rewrite in flight.
  rewrite_journal journal;
  std::vector<std::string> new_files;              // bytes of parts 1 up
  std::vector<std::filesystem::path> temporaries;  // written and not yet put in place
  bool journal_written = false;  // past the commit point: a next run finishes the rewrite
  bank::index_record repaired_record;

  // Why the error report was taken, for its reason line.
  std::string error_reason;

  bank::question_record& slot(int i) { return bank::slot_at(slots, i); }
  bank::question_record& entry(int i) { return entries[static_cast<std::size_t>(i - 1)]; }
};

}  // namespace shuffler
