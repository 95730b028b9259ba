#pragma once
// From a platform's question to a bank record, and the text rules between the two.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bank/bank.hpp"
#include "bankconvert/source.hpp"

namespace bankconvert {

struct import_options {
  // The first attempt is typed where the right answer is short and plain.
  bool typed = false;
};

// A question's fate: a record, or the reason it has none; notes say what was mended.
struct conversion {
  std::optional<bank::question_record> record;
  bool skipped = false;  // a kind the bank cannot hold: no fault of the author's
  std::string reason;    // why there is no record
  std::vector<std::string> notes;
};

conversion to_record(const source_question& q, const import_options& options);

// UTF-8 text as code page 437 bytes, blanks folded: line breaks and tabs become one blank, and
// the blanks at either end go. Typographic quotes, dashes and the ellipsis, which code page 437
// lacks and every word processor writes, become their plain forms (said in `notes`). False,
// with `problem` naming the character, when a character has no byte the quiz can show.
bool to_cp437(std::string_view utf8, std::string& out, std::string& problem,
              std::vector<std::string>* notes = nullptr);

// Code page 437 bytes as UTF-8.
std::string to_utf8(std::string_view cp437);

}  // namespace bankconvert
