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

struct new_file {
  std::string name;  // the name it replaces in the folder (letter case as found)
  std::uint64_t size = 0;
  std::uint64_t hash = 0;
  bool operator==(const new_file&) const = default;
};

struct rewrite_journal {
  std::string topic;                 // topic number text
  int old_count = 0;                 // files of the topic before the rewrite
  std::vector<new_file> files;       // parts 1 up
  std::vector<std::string> surplus;  // parts to erase, highest first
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

  // The commit point: once this returns the rewrite is decided.
  void write_journal(const rewrite_journal& j);
  // Puts every new file in place of the old one; a temporary already gone must have been put in
  // place before, which its size and hash confirm. Nothing is renamed unless every file is
  // confirmed.
  void install_files(const rewrite_journal& j);
  // The same for the files this very run has just written under its lock: they are what the
  // journal says, so nothing is read back.
  void install_written_files(const rewrite_journal& j);
  // Sets the topic's file count to the new count; returns the record as it now stands.
  bank::index_record correct_index(const rewrite_journal& j);
  // The same from the topic's record as this run read it from the index.
  bank::index_record correct_index(const rewrite_journal& j, const std::filesystem::path& index,
                                   bank::index_record as_read);
  void erase_surplus_file(const std::string& name);
  // Flushes the folder and removes the journal: the rewrite is over. A later flush makes the
  // removal last; until then a journal that comes back after a crash names files already in
  // place, which a start only confirms.
  void close_journal();

  // Finishes a journal left by a killed run and removes every temporary file that no journal
  // names any more. Returns the topic number text of a finished journal.
  std::optional<std::string> recover();

 private:
  std::filesystem::path at(std::string_view name) const { return folder_ / std::string(name); }
  void confirm(const std::filesystem::path& path, const new_file& f);
  std::filesystem::path temporary(const rewrite_journal& j, std::size_t i) const;

  bank_files& files_;
  std::filesystem::path folder_;
  std::string bank_name_;
};

}  // namespace shuffler
