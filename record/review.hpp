/*
 * Serves missed questions one by one: plan() finds where the recorder's wanted questions now stand
 * in the given files, and next() walks that list until it runs out.
 */
#pragma once
// The review of missed questions: the quiz's chooser, planned from the record.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "quiz/observer.hpp"
#include "record/record.hpp"

namespace record {

class review final : public quiz::question_chooser {
 public:
  review(recorder& rec, std::filesystem::path bank_folder)
      : rec_(rec), folder_(std::move(bank_folder)) {}

  int plan(const std::vector<int>& entries, const std::vector<std::string>& names) override;
  std::optional<quiz::chosen_question> next() override;
  std::string nothing_left() const override { return ">NOTHING LEFT TO REVIEW HERE"; }

 private:
  recorder& rec_;
  std::filesystem::path folder_;
  std::vector<quiz::chosen_question> plan_;
  // Index in plan_ of the next question; plan() resets it.
  std::size_t next_ = 0;
};

}  // namespace record
