// The authors' guide shows its examples as they stand in the sample bank; a question reworded in
// the bank and not in the guide (or the other way round) teaches an author something untrue.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "bank/bank.hpp"
#include "console/item_reader.hpp"

namespace fs = std::filesystem;

namespace {

using record = std::tuple<std::string, std::string, std::string, std::string, std::string,
                          std::string, std::string, std::string, std::string>;

// Whole records only: a block may end in a record cut short ("T/F",...).
std::vector<record> records_of(const std::string& bytes) {
  console::item_reader in(bytes);
  std::vector<std::string> items;
  while (!in.at_end()) items.push_back(in.read_item());
  std::vector<record> out;
  for (std::size_t k = 0; k + 9 <= items.size(); k += 9)
    out.emplace_back(items[k], items[k + 1], items[k + 2], items[k + 3], items[k + 4], items[k + 5],
                     items[k + 6], items[k + 7], items[k + 8]);
  return out;
}

bool question_type(const std::string& type) {
  return type == "T/F" || type == "PAGE" || type == "LIST" ||
         (type.size() >= 4 && type.starts_with("mc "));
}

// The code blocks of the guide's sections on the bank itself, before its tools, each turned
// into CR LF lines with the list indent taken off, as an author would paste them into a file.
std::vector<std::string> bank_blocks(const std::string& guide) {
  std::istringstream lines(guide);
  std::vector<std::string> blocks;
  std::string line;
  std::string block;
  bool in_block = false;
  bool tools_reached = false;
  while (std::getline(lines, line) && !tools_reached) {
    const std::string bare = line.substr(std::min(line.find_first_not_of(' '), line.size()));
    if (!in_block && line.starts_with("## 13.")) tools_reached = true;
    if (bare.starts_with("```")) {
      if (in_block) blocks.push_back(block);
      in_block = !in_block;
      block.clear();
    } else if (in_block) {
      block += (line.starts_with("  ") ? line.substr(2) : line) + "\r\n";
    }
  }
  EXPECT_TRUE(tools_reached) << "the guide has no section 13 to end the bank examples";
  return blocks;
}

}  // namespace

TEST(bank_guide_examples, every_example_record_stands_in_the_sample_bank) {
  const fs::path source(QUIZ_SOURCE_DIR);
  std::set<record> bank;
  for (const auto& e : fs::directory_iterator(source / "data")) {
    if (!e.path().filename().string().starts_with("TALVOQ")) continue;
    for (const auto& r : records_of(console::read_file_bytes(e.path().string()))) bank.insert(r);
  }
  ASSERT_GE(bank.size(), 480u);

  int checked = 0;
  for (const auto& block :
       bank_blocks(console::read_file_bytes((source / "docs" / "bank-format.md").string()))) {
    for (const auto& r : records_of(block)) {
      if (!question_type(std::get<0>(r))) break;  // a screen, a listing, not a record
      ++checked;
      EXPECT_EQ(bank.count(r), 1u) << "not in the sample bank: " << std::get<0>(r) << " / "
                                   << std::get<1>(r) << " / " << std::get<2>(r);
    }
  }
  // The guide shows about a dozen records; finding none means this test lost its way.
  EXPECT_GE(checked, 10);
}
