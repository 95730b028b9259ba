#pragma once
// The all-or-nothing rewrite of a topic. A topic's new files are first written under temporary
// names; a journal naming them is then put in place, and from that moment on the rewrite is
// decided: the new files replace the old ones, the index record is corrected and the surplus
// files are erased. Every step can be repeated, so a run that was killed half way is finished
// by the next run from the journal alone.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bank/bank.hpp"
#include "shuffle/files.hpp"

namespace shuffler {

// Names that can never be taken for a bank file: bank files are the index (base + ".LST") and
// the question files (base + "Q..."), whatever their letter case.
std::string temporary_name(std::string_view bank_name, std::string_view topic, int part);
std::string journal_temporary_name(std::string_view bank_name);
std::string journal_name(std::string_view bank_name);
bool is_temporary_name(std::string_view bank_name, std::string_view file_name);

using bank::file_count_of;
std::string count_field_of(int files);
// The part number text of a file name: "1" to "10".
std::string part_text(int part);

std::uint64_t content_hash(std::string_view bytes);

// A file of the topic as the run read it: an edit made since is told by it.
struct old_file {
  bool known = false;  // journals of the first form record nothing of the old files
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;
  std::uint64_t hash = 0;
  bool operator==(const old_file&) const = default;
};

old_file old_file_of(const bank::file_identity& id, std::uint64_t hash);

struct new_file {
  std::string name;  // the name it replaces in the folder (letter case as found)
  std::uint64_t size = 0;
  std::uint64_t hash = 0;
  old_file old;  // what stood under the name when the run read it
  bool operator==(const new_file&) const = default;
};

struct surplus_file {
  std::string name;
  old_file old;
  bool operator==(const surplus_file&) const = default;
};

struct rewrite_journal {
  std::string topic;                  // topic number text
  int old_count = 0;                  // files of the topic before the rewrite
  std::vector<new_file> files;        // parts 1 up
  std::vector<surplus_file> surplus;  // parts to erase, highest first
  bool operator==(const rewrite_journal&) const = default;
};

std::string journal_text(std::string_view bank_name, const rewrite_journal& j);
// Raises program_error for a journal that is damaged or names anything but this topic's files.
rewrite_journal parse_journal(std::string_view bank_name, std::string_view text);

// The steps after the new files are written, in their order; the live run and the recovery of a
// killed run both take them. Each raises program_error when it cannot go on.
class rewrite_commit {
 public:
  rewrite_commit(bank_files& files, std::filesystem::path folder, std::string bank_name)
      : files_(files), folder_(std::move(folder)), bank_name_(std::move(bank_name)) {}

  // The commit point: once this returns the rewrite is decided, unless an old file turns out to
  // have been changed as it is replaced.
  void write_journal(const rewrite_journal& j);
  // Puts the new files this very run has just written in place of the old ones, each checked as
  // it comes out to be what the run read. When one is not, every old file is put back, the
  // journal removed, and the name of the changed file returned: the topic is as it was.
  std::optional<std::string> install_written_files(const rewrite_journal& j);
  // True when the file under the name is still the one the run read (its device too when
  // `same_device`: a file system may number its devices anew after a restart).
  bool unchanged(const std::filesystem::path& path, const old_file& old, bool same_device);
  // Sets the topic's file count to the new count; returns the record as it now stands.
  bank::index_record correct_index(const rewrite_journal& j);
  // The same from the topic's record as this run read it from the index.
  bank::index_record correct_index(const rewrite_journal& j, const std::filesystem::path& index,
                                   bank::index_record as_read);
  // Erases a surplus file if it is still what the run read; raises program_error otherwise.
  void erase_surplus_file(const surplus_file& f);
  // Flushes the folder, then removes what the temporary names hold (the old files the swaps took
  // out, or new files given up) and the journal: the rewrite is over. A later flush makes the
  // removals last; until then a journal that comes back after a crash names files already in
  // place, which a start only confirms.
  void close_journal(const rewrite_journal& j);

  // Finishes a journal left by a killed run and removes every temporary file that no journal
  // names any more. When an old file was edited after the kill, the journal's rewrite is given
  // up instead (see finish_or_undo). Returns the topic number text of the journal dealt with.
  std::optional<std::string> recover();

 private:
  enum class file_state { waiting, swapped, in_place, kept };
  std::filesystem::path at(std::string_view name) const { return folder_ / std::string(name); }
  bool is_new(const std::filesystem::path& path, const new_file& f);
  file_state state_of(const rewrite_journal& j, std::size_t i);
  void finish_or_undo(const rewrite_journal& j);
  // Swaps the waiting files in, checking each old file that comes out against `old` of the
  // journal; renames where the file system cannot swap. Returns the part index of a changed old
  // file, every swap of this call then undone.
  std::optional<std::size_t> put_in_place(const rewrite_journal& j,
                                          const std::vector<std::size_t>& waiting,
                                          bool same_device);
  std::filesystem::path temporary(const rewrite_journal& j, std::size_t i) const;

  bank_files& files_;
  std::filesystem::path folder_;
  std::string bank_name_;
};

}  // namespace shuffler
