#pragma once
// The bank as GIFT, for a learning platform.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bank/bank.hpp"

namespace bankconvert {

struct exported {
  std::string gift;  // UTF-8
  int questions = 0;
  std::map<std::string, int> skipped;  // by kind, as the report counts them
  std::vector<std::string> messages;   // "TALVOQ8.4 slot 8: skipped: reason"
  int unreadable = 0;                  // question files that could not be read
};

// One record as GIFT, or nothing with `reason` saying why GIFT cannot hold it; `kind` names the
// record's kind for the counts.
std::optional<std::string> gift_of(const bank::question_record& record, const std::string& name,
                                   std::string& kind, std::string& reason);

// Every topic of the bank in the folder (or only `topic`), a $CATEGORY line a topic.
exported export_bank(const std::filesystem::path& folder, std::optional<int> topic = {});

}  // namespace bankconvert
