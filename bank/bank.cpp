/*
 * Turns the bytes of bank files into records and back, and finds those files in a folder. On the
 * way in, subject_index::load resolves the index's name and reads the file into memory, record_at
 * cuts out one whole record and parse_record splits it by fixed widths; topic_record adds the
 * checks a topic needs before its fields are used. On the way out, format_record rebuilds an index
 * record, while written_form joins ten question records through written_record. Apart from the
 * file lookup and the load, the functions work on memory alone and share no state.
 */
#include "bank/bank.hpp"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "bank/escape.hpp"
#include "bank/files.hpp"
#include "bank/keywords.hpp"
#include "console/error.hpp"

namespace bank {

namespace fs = std::filesystem;

namespace {

// Cuts before it pads, so the result has exactly the given width: "7" at width 3 becomes "7" and
// two blanks. Because of this format_record yields 64 bytes, and a record written in place cannot
// reach into its neighbour.
std::string fit(std::string_view s, std::size_t width) {
  std::string r(s.substr(0, std::min(s.size(), width)));
  r.resize(width, ' ');
  return r;
}

}  // namespace

bool same_ignoring_case(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal gets no end for b and would read past a
  // shorter one.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // std::toupper is undefined for negative values, which a plain char above 127 can have.
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

void check_file_name(std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..")
    throw console::program_error("not a bank file name: " + std::string(name));
}

index_record parse_record(std::string_view b) {
  std::string padded(b.substr(0, std::min(b.size(), record_size)));
  // Padding to the full 64 bytes keeps the offsets 60 and 63 inside the string; substr throws when
  // it starts past the end.
  padded.resize(record_size, '\0');
  return {padded.substr(0, title_width), padded.substr(title_width, number_width),
          padded.substr(title_width + number_width, count_width)};
}

std::optional<index_record> record_at(std::string_view bytes, std::size_t n) {
  // Dividing the size avoids an overflow of n * record_size. With 130 bytes there are two whole
  // records, so n = 3 gives nothing.
  if (n == 0 || bytes.size() / record_size < n) return std::nullopt;
  return parse_record(bytes.substr((n - 1) * record_size, record_size));
}

std::string trim_trailing_blanks(std::string_view text) {
  const auto end = text.find_last_not_of(' ');
  return std::string(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

std::optional<int> file_count_of(std::string_view count_field) {
  if (count_field.size() != 1 || !std::isdigit(static_cast<unsigned char>(count_field[0])))
    return std::nullopt;
  const int d = count_field[0] - '0';
  // The field is one byte wide, so ten is stored as 0.
  return d == 0 ? 10 : d;
}

index_record topic_record(std::string_view bytes, int k, std::string_view index_name) {
  // Record 1 is the header, so topic 3 sits in record 4, at bytes 192 to 255.
  const auto m = static_cast<std::size_t>(k) + 1;
  const std::string where = std::string(index_name) + ", record " + std::to_string(m) + ": ";
  const auto found = record_at(bytes, m);
  if (!found)
    throw console::program_error(where + "the index ends before the record of topic " +
                                 std::to_string(k));
  const auto& rec = *found;
  // Only blanks at the end are dropped: "12 " passes for topic 12, while " 12" and "012" are
  // refused.
  if (trim_trailing_blanks(rec.number) != std::to_string(k))
    throw console::program_error(where + "the number field \"" + escaped(rec.number) +
                                 "\" should hold " + std::to_string(k));
  if (!file_count_of(rec.count))
    throw console::program_error(where + "the file count field \"" + escaped(rec.count) +
                                 "\" is not a digit");
  return rec;
}

std::string format_record(const index_record& r) {
  return fit(r.title, title_width) + fit(r.number, number_width) + fit(r.count, count_width);
}

subject_index subject_index::load(const fs::path& folder, std::string_view bank_name) {
  subject_index ix;
  ix.path_ = resolve(folder, index_file_name(bank_name));
  try {
    ix.bytes_ = read_bank_file(ix.path_, index_file_limit, links::follow);
    ix.exists_ = true;
  } catch (const file_refused& e) {
    // Only a missing index reads as empty; anything else under its name is refused.
    if (e.why() != file_refused::cause::missing) throw;
  }
  return ix;
}

index_record subject_index::read_record(std::size_t n) const {
  if (const auto whole = record_at(bytes_, n)) return *whole;
  // A record partly or wholly beyond the end reads with bytes 0 in place of the missing bytes.
  const std::size_t at = n == 0 ? bytes_.size() : std::min((n - 1) * record_size, bytes_.size());
  // The start is clamped to the size so that substr cannot throw. With 100 bytes and n = 2 it is
  // 64, and the 36 bytes left are padded with 28 zeros; n = 0 gives zeros alone.
  return parse_record(std::string_view(bytes_).substr(at));
}

std::string index_file_name(std::string_view bank_name) {
  return std::string(bank_name) + ".LST";
}

std::string question_file_name(std::string_view bank_name, std::string_view topic_text,
                               std::string_view part_text) {
  return std::string(bank_name) + "Q" + std::string(topic_text) + "." + std::string(part_text);
}

fs::path resolve(const fs::path& folder, std::string_view name) {
  // Must come before the join, since a name that begins with a slash would replace the folder in
  // the path.
  check_file_name(name);
  fs::path exact = folder / std::string(name);
  std::error_code ec;
  if (fs::exists(exact, ec)) return exact;
  // An error while listing ends the search like a name not found: the exact path comes back, and
  // opening it reports the reason.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (same_ignoring_case(entry, name)) return it->path();
  }
  return exact;
}

question_record filler_record() {
  return {std::string(default_type), std::string(empty_slot_text), {}, "0"};
}

std::string written_record(const question_record& q) {
  std::string out;
  const auto item = [&out](std::string_view s) {
    out += '"';
    out += s;
    // The comma follows the last item too, so records and the closing EOF join without any other
    // separator.
    out += "\",";
  };
  item(q.slot_type);
  item(q.slot_text);
  for (const auto& c : q.slot_choice) item(c);
  item(q.slot_answer);
  return out;
}

std::string written_form(const std::array<question_record, 10>& slots) {
  std::string out;
  for (const auto& q : slots) out += written_record(q);
  out += "EOF\r\n";
  return out;
}

void strip_choice_periods(question_record& q) {
  for (auto& choice : q.slot_choice)
    while (!choice.empty() && choice.back() == '.') choice.pop_back();
}

bool writable_item(std::string_view item) {
  // written_record puts items between quotes without escaping them, so a quote inside would end
  // the item early.
  return item.find('"') == std::string_view::npos && item.find('\x1a') == std::string_view::npos;
}

}  // namespace bank
