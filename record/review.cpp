#include "record/review.hpp"

#include <unordered_map>

#include "bank/files.hpp"
#include "bank/question_file.hpp"
#include "console/error.hpp"

namespace record {

int review::plan(const std::vector<int>& entries, const std::vector<std::string>& names) {
  plan_.clear();
  next_ = 0;
  const auto wanted = rec_.to_review();
  if (wanted.empty()) return 0;
  // Where each question of the quiz's files stands now: a shuffle may have moved it.
  std::unordered_map<std::string, quiz::chosen_question> where;
  for (std::size_t i = 0; i < entries.size() && i < names.size(); ++i) {
    bank::file_slots slots{};
    bank::file_reading read;
    try {
      const auto bytes = bank::read_bank_file(bank::resolve(folder_, names[i]),
                                              bank::question_file_limit, bank::links::follow);
      read = bank::read_question_file(names[i], bytes, bank::reading::quiz, slots);
    } catch (const console::program_error&) {
      continue;  // the quiz itself reports a file it cannot read when it picks it
    }
    for (int k = 1; k <= read.records; ++k)
      where.try_emplace(question_identity(bank::slot_at(slots, k)),
                        quiz::chosen_question{entries[i], k});
  }
  for (const auto& id : wanted)
    if (const auto it = where.find(id); it != where.end()) plan_.push_back(it->second);
  return static_cast<int>(plan_.size());
}

std::optional<quiz::chosen_question> review::next() {
  if (next_ >= plan_.size()) return std::nullopt;
  return plan_[next_++];
}

}  // namespace record
