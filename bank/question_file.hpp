#pragma once
// Reading a question file into its ten slots, the one record loop both programs run.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "bank/bank.hpp"
#include "console/text.hpp"

namespace bank {

constexpr int slots_per_file = 10;
// The console's strings hold at most this many bytes.
constexpr std::size_t item_limit = console::max_string;

// The ten slots of a file, held from 0. Slots are numbered 1 to 10 wherever they are shown or
// stored; slot_at takes that number.
using file_slots = std::array<question_record, slots_per_file>;

inline question_record& slot_at(file_slots& slots, int slot_number) {
  return slots[static_cast<std::size_t>(slot_number - 1)];
}
inline const question_record& slot_at(const file_slots& slots, int slot_number) {
  return slots[static_cast<std::size_t>(slot_number - 1)];
}

// The two ways the record loop is run. The quiz stops at the first empty slot and needs the end
// marker; the shuffler reads all ten slots and takes the end of the file for the marker.
enum class reading { quiz, shuffle };

enum class stop { ten_records, end_marker, empty_slot };

struct file_reading {
  int records = 0;  // whole records before the stop
  stop stopped = stop::ten_records;
  // What stands in the file beyond what the loop read, as the end of a sentence that starts
  // with the file's name ("holds more than ten questions"); empty when nothing but blanks and
  // line ends does. The quiz never reads that far and ignores it.
  std::string beyond;
};

// The one empty-slot rule of the bank: a question text of the 11 bytes "NO QUESTION" in any
// letter case. The quiz stops reading a file there; the shuffler drops the slot.
bool quiz_empty_slot(std::string_view text);

// Reads the file's records into the slots, writing only the items the file holds: a slot the
// loop does not reach keeps what it held, and the slot where the end marker stands gets the
// marker as its type. Blanks and line ends after the marker are the end of the file. Raises
// console::program_error, naming the file (and the slot), when the file ends inside a record,
// lacks its end marker (quiz), or holds an item longer than the string limit.
file_reading read_question_file(std::string_view name, const std::string& bytes, reading how,
                                file_slots& slots);

}  // namespace bank
