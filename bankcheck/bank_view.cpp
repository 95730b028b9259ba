#include "bankcheck/bank_view.hpp"

#include <algorithm>

namespace bankcheck {

void bank_view::add_placed(finding f) {
  auto& list = f.level == severity::error ? found.errors : found.warnings;
  if (std::find(list.begin(), list.end(), f) == list.end()) list.push_back(std::move(f));
}

void bank_view::add_placed_at(severity level, const std::string& file, int slot,
                              const std::string& reason, int item) {
  finding f{level, file, slot, 0, 0, 0, reason};
  const auto it = layouts.find(file);
  if (it != layouts.end()) {
    const auto& layout = it->second;
    const auto& p = slot >= 1 && slot <= 10
                        ? layout.place(slot, static_cast<std::size_t>(std::clamp(item, 0, 8)))
                        : item_place{};
    const auto& at = p.line > 0 ? p : (slot == 0 ? layout.end : p);
    f.line = at.line;
    f.column = at.column;
  }
  add_placed(std::move(f));
}

void bank_view::add(severity level, const std::string& file, int slot, const std::string& reason,
                    int item) {
  const auto it = layouts.find(file);
  // After a broken record the programs read every later item in the wrong place: what they
  // say about the file from there on is that one fault again.
  if (it != layouts.end() && it->second.broken_from > 0 &&
      (slot == 0 || slot >= it->second.broken_from))
    return;
  add_placed_at(level, file, slot, reason, item);
}

}  // namespace bankcheck
