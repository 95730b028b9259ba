#pragma once
// Writing one topic of a bank: its question files, ten questions to a file in the form the
// shuffler writes, and its index record.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bank/bank.hpp"

namespace bankconvert {

struct topic_plan {
  int topic = 0;
  std::optional<std::string> title;  // code page 437; kept from the index when not given
  bool append = false;               // after the topic's questions, instead of in their place
};

struct topic_written {
  int files = 0;
  int questions = 0;                // in the topic now, those kept by --append included
  std::vector<std::string> names;   // the question files written
  std::vector<std::string> erased;  // surplus files of the topic's earlier form
};

// The new topic's files are written under temporary names first, the index last: every check
// that could refuse is made before the first file is replaced. Raises console::program_error
// with the reason (the bank then as it was).
topic_written write_topic(const std::filesystem::path& folder, const topic_plan& plan,
                          const std::vector<bank::question_record>& records);

// The topics of the bank as its index lists them.
struct bank_topic {
  int number = 0;
  std::string title;  // trailing blanks taken off
  int files = 0;      // 0 when the file count is no count
};
std::vector<bank_topic> topics_of(const std::filesystem::path& folder);

// The records of one question file as the shuffler reads them, empty slots left out, each with
// its slot number.
struct slot_record {
  int slot = 0;
  bank::question_record record;
};
std::vector<slot_record> questions_of(const std::filesystem::path& file);

}  // namespace bankconvert
