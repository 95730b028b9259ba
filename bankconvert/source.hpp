#pragma once
// Questions as a learning platform's text formats hold them, before they become bank records.
#include <string>
#include <string_view>
#include <vector>

namespace bankconvert {

// The kinds GIFT can hold. Only some of them have a form in the bank.
enum class source_kind {
  multiple_choice,
  true_false,
  short_answer,
  numeric,
  matching,
  essay,
  description,
};

struct source_answer {
  std::string text;  // UTF-8, escapes undone
  bool right = false;
  bool weighted = false;  // carried a %N% weight
  double weight = 0;      // percent, when weighted
  std::string feedback;
};

// One question of the input. Texts are UTF-8 with the format's escapes undone.
struct source_question {
  int line = 0;        // where the question starts, for messages
  std::string name;    // GIFT's ::name::, empty when none
  std::string format;  // "plain", "moodle", "html", "markdown", or empty
  source_kind kind = source_kind::multiple_choice;
  std::string text;           // the stem; a missing-word question holds its blank in place
  bool missing_word = false;  // the answers stood inside the sentence
  std::vector<source_answer> answers;
  bool truth = false;                  // true/false questions
  std::vector<std::string> feedbacks;  // true/false: the feedbacks after the verdict
  std::string general_feedback;        // GIFT's ####feedback
};

// What reading a whole input gives: the questions, and the lines that could not be read as any
// question, each as "LINE: reason".
struct source_file {
  std::vector<source_question> questions;
  std::vector<std::string> problems;
};

// GIFT. Blank lines separate questions; comments and category lines are passed over.
source_file read_gift(std::string_view text);

// Aiken: a question line, lettered options "A. text" or "A) text", then "ANSWER: X".
source_file read_aiken(std::string_view text);

// True when the text reads as Aiken rather than GIFT: it has an ANSWER line and no braces.
bool looks_like_aiken(std::string_view text);

// The blank a missing-word question shows where its answers stood.
inline constexpr std::string_view missing_word_blank = "_____";

}  // namespace bankconvert
