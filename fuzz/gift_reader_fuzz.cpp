// The GIFT and Aiken readers on any bytes, and every record they make: it must be one the bank
// can hold, so that its written form reads back as the same record.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bank/bank.hpp"
#include "bank/question_file.hpp"
#include "bankconvert/convert.hpp"
#include "bankconvert/source.hpp"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

void check_record(const bank::question_record& r) {
  check(r.slot_type == "T/F" || r.slot_type.starts_with("mc "));
  check(r.slot_answer.size() == 1 && r.slot_answer[0] >= '1' && r.slot_answer[0] <= '6');
  check(bank::writable_item(r.slot_type) && bank::writable_item(r.slot_text) &&
        bank::writable_item(r.slot_answer));
  check(!r.slot_text.empty() && r.slot_text.size() <= bank::item_limit);
  for (const auto& c : r.slot_choice) check(bank::writable_item(c) && c.size() <= bank::item_limit);
  std::array<bank::question_record, 10> slots;
  slots.fill(bank::filler_record());
  slots[0] = r;
  bank::file_slots back{};
  const auto read =
      bank::read_question_file("fuzz", bank::written_form(slots), bank::reading::shuffle, back);
  check(read.records == 10);
  check(back[0] == r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto& file : {bankconvert::read_gift(text), bankconvert::read_aiken(text)}) {
    for (const auto& q : file.questions) {
      for (const bool typed : {false, true}) {
        const auto c = bankconvert::to_record(q, {typed});
        check(c.record.has_value() != !c.reason.empty());
        if (c.record) check_record(*c.record);
      }
    }
  }
  return 0;
}
