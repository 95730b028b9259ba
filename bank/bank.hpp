#pragma once
// The bank on disk: the subject index of 64-byte records and the question files it names.
#include <array>
#include <compare>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace bank {

constexpr std::size_t record_size = 64;
constexpr std::size_t title_width = 60;
constexpr std::size_t number_width = 3;
constexpr std::size_t count_width = 1;

struct index_record {
  std::string title;   // 60 bytes, padding kept
  std::string number;  // 3 bytes
  std::string count;   // 1 byte
  bool operator==(const index_record&) const = default;
};

// Splits and joins records; a field is cut or blank-padded to its width.
index_record parse_record(std::string_view bytes64);
// Record n (1-based) of an index held in memory; nothing when the file does not hold it whole.
std::optional<index_record> record_at(std::string_view index_bytes, std::size_t n);

// "1" to "9", and "0" for ten files; any other field is no file count.
std::optional<int> file_count_of(std::string_view count_field);

// The record of topic k from the index's bytes, checked as the shuffler checks every topic
// before it reads one: the record is in the file whole, its number field holds k (it becomes
// file names) and its file count is a count. Raises console::program_error with a reason line
// that starts with the index's name and the record number.
index_record topic_record(std::string_view index_bytes, int k, std::string_view index_name);

// The text without the blanks at its end: titles and number fields are stored padded.
std::string trim_trailing_blanks(std::string_view text);
std::string format_record(const index_record& r);

// The index file held in memory. A missing file reads as empty; records past the end read as
// bytes 0, so an empty index is a header without digits: no topics.
class subject_index {
 public:
  static subject_index load(const std::filesystem::path& folder, std::string_view bank_name);
  index_record read_record(std::size_t n) const;  // 1-based
  std::size_t record_count() const { return bytes_.size() / record_size; }
  const std::filesystem::path& path() const { return path_; }
  bool exists() const { return exists_; }

 private:
  std::filesystem::path path_;
  std::string bytes_;
  bool exists_ = false;
};

// The base name of every file of the bank.
inline constexpr std::string_view base_name = "TALVO";
// The question text of an empty slot, as the shuffler writes it.
inline constexpr std::string_view empty_slot_text = "NO QUESTION";
// A type field that starts with it marks its question for removal by the shuffler.
inline constexpr char drop_mark = '*';
std::string index_file_name(std::string_view bank_name);  // "TALVO.LST"
std::string question_file_name(std::string_view bank_name, std::string_view topic_text,
                               std::string_view part_text);

// Bank files are named in upper case, but banks copied from other systems often carry
// lower-case names: the exact name wins, otherwise the one entry of the folder whose name
// matches ignoring letter case. The name must be a plain file name; nothing outside the folder
// is ever reached.
std::filesystem::path resolve(const std::filesystem::path& folder, std::string_view name);

bool same_ignoring_case(std::string_view a, std::string_view b);
// Raises program_error unless the name is a plain file name, one that stays inside the folder.
void check_file_name(std::string_view name);

// The six choice fields of a record, numbered 1 to 6 as the bank's authors and both programs
// count them.
struct choice_fields {
  std::array<std::string, 6> fields;

  std::string& operator[](std::size_t n) { return fields[n - 1]; }
  const std::string& operator[](std::size_t n) const { return fields[n - 1]; }
  auto begin() { return fields.begin(); }
  auto end() { return fields.end(); }
  auto begin() const { return fields.begin(); }
  auto end() const { return fields.end(); }
  static constexpr std::size_t size() { return 6; }
  auto operator<=>(const choice_fields&) const = default;
};

// One question record: the nine items in file order. Both programs hold their slots in it.
struct question_record {
  std::string slot_type;
  std::string slot_text;
  choice_fields slot_choice;
  std::string slot_answer;
  auto operator<=>(const question_record&) const = default;
};

// The filler that stands in an empty slot of a written file.
question_record filler_record();

// A question file in the written form: ten records, every item quoted, then EOF and CR LF.
std::string written_form(const std::array<question_record, 10>& slots);
// One record as written_form writes it.
std::string written_record(const question_record& q);

// The shuffler's rewrite of a kept record's items: every "." at the end of a choice goes, so a
// choice of periods alone becomes empty. Question text and answer stay as they are.
void strip_choice_periods(question_record& q);

// True when the written form can carry the item unchanged: no double quote, no byte 26.
bool writable_item(std::string_view item);

}  // namespace bank
