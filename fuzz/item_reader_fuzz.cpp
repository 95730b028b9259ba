// The item reader on any bytes. Every read moves on or raises program_error at the end, so a
// caller's read loop always ends; and whatever the items are, the written form that the
// shuffler makes of them reads back as the same items.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bank/bank.hpp"
#include "console/error.hpp"
#include "console/item_reader.hpp"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

std::vector<std::string> read_all(const std::string& bytes) {
  console::item_reader in(bytes);
  std::vector<std::string> items;
  while (!in.at_end()) {
    items.push_back(in.read_item());
    // Each read takes at least one byte, so there are never more items than bytes.
    check(items.size() <= bytes.size());
  }
  bool raised = false;
  try {
    in.read_item();
  } catch (const console::program_error&) {
    raised = true;
  }
  check(raised);
  return items;
}

// The items as question records: the first ninety fill ten slots, missing ones stay empty.
std::array<bank::question_record, 10> as_slots(const std::vector<std::string>& items) {
  std::array<bank::question_record, 10> slots;
  for (std::size_t i = 0; i < items.size() && i < 90; ++i) {
    auto& q = slots[i / 9];
    const std::size_t f = i % 9;
    if (f == 0)
      q.slot_type = items[i];
    else if (f == 1)
      q.slot_text = items[i];
    else if (f == 8)
      q.slot_answer = items[i];
    else
      q.slot_choice[f - 1] = items[i];
  }
  return slots;
}

bool same(const std::array<bank::question_record, 10>& a,
          const std::array<bank::question_record, 10>& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].slot_type != b[i].slot_type || a[i].slot_text != b[i].slot_text ||
        a[i].slot_choice != b[i].slot_choice || a[i].slot_answer != b[i].slot_answer)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto items = read_all(bytes);

  std::size_t total = 0;
  bool writable = true;
  for (const auto& item : items) {
    // Byte 0 is dropped and byte 26 ends the file: neither can be inside an item.
    check(item.find('\0') == std::string::npos);
    check(item.find('\x1a') == std::string::npos);
    total += item.size();
    writable = writable && bank::writable_item(item);
  }
  check(total <= size);

  if (writable) {
    const auto slots = as_slots(items);
    const auto again = read_all(bank::written_form(slots));
    check(again.size() == 91 && again.back() == "EOF");
    check(same(as_slots(again), slots));
  }
  return 0;
}
