#pragma once
// The checker's working state for one bank: the folder, where each item of each question file
// stands, and the findings so far. Every part of the check adds to it.
#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "bank/bank.hpp"
#include "bankcheck/findings.hpp"

namespace bankcheck {

const std::string bank_name{bank::base_name};

// Items of a record, numbered as the findings name them.
enum item_of_record : int { type_item = 0, text_item = 1, answer_item = 8 };
constexpr int choice_item(std::size_t c) {
  return 1 + static_cast<int>(c);
}

struct item_place {
  int line = 0;
  int column = 0;
};

// Where the items of a question file stand, slot by slot, as the programs' item reader finds
// them; and the first slot whose record is broken (an unquoted comma shifts every later item),
// after which every program's complaint about the file is that one fault's consequence.
struct file_layout {
  // Held from 0; place() takes the slot number, 1 to 10, and the item of the record, 0 to 8.
  std::array<std::array<item_place, 9>, 10> places{};
  item_place& place(int slot, std::size_t item) {
    return places[static_cast<std::size_t>(slot - 1)][item];
  }
  const item_place& place(int slot, std::size_t item) const {
    return places[static_cast<std::size_t>(slot - 1)][item];
  }
  item_place end{};
  int broken_from = 0;
};

struct bank_view {
  std::filesystem::path folder;
  findings found;
  std::set<std::string> unreadable;  // files a program cannot read at all
  std::map<std::string, file_layout> layouts;

  // A finding about a question of a file, or about the file (slot 0), placed at one of its
  // items; a finding that only follows from a broken record is left out.
  void add(severity level, const std::string& file, int slot, const std::string& reason,
           int item = type_item);
  void error(const std::string& file, int slot, const std::string& reason, int item = type_item) {
    add(severity::error, file, slot, reason, item);
  }
  void warning(const std::string& file, int slot, const std::string& reason, int item = type_item) {
    add(severity::warning, file, slot, reason, item);
  }
  // A finding of the checker's own reading, never a consequence of a broken record: placed by
  // hand, or at an item of the layout.
  void add_placed(finding f);
  void add_placed_at(severity level, const std::string& file, int slot, const std::string& reason,
                     int item);
};

}  // namespace bankcheck
