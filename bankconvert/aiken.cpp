/*
 * Recognizes and reads quiz text in the Aiken format, line by line, holding at most one open
 * question. A text line opens it, lettered lines add its choices, and an ANSWER line closes and
 * stores it. A question that breaks the pattern is dropped with a problem giving its first line,
 * and reading goes on.
 */
#include <cctype>
#include <string>
#include <string_view>

#include "bankconvert/source.hpp"

namespace bankconvert {

namespace {

std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

// "A. text" or "A) text": the letter, or nothing.
char option_letter(std::string_view line) {
  // Lines arrive trimmed, so a bare "A." has two characters and is no option.
  if (line.size() < 3 || !std::isupper(static_cast<unsigned char>(line[0]))) return 0;
  if ((line[1] != '.' && line[1] != ')') || line[2] != ' ') return 0;
  return line[0];
}

// "ANSWER: B": the letter, or nothing.
char answer_letter(std::string_view line) {
  if (!line.starts_with("ANSWER:")) return 0;
  const auto rest = trim(line.substr(7));
  // "ANSWER: b" or "ANSWER: A B" gives '?', so it still counts as an ANSWER line, but one that
  // matches no option.
  if (rest.size() != 1 || !std::isupper(static_cast<unsigned char>(rest[0]))) return '?';
  return rest[0];
}

}  // namespace

bool looks_like_aiken(std::string_view text) {
  if (text.find('{') != std::string_view::npos) return false;
  std::size_t at = 0;
  while (at < text.size()) {
    auto end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    if (answer_letter(trim(text.substr(at, end - at))) != 0) return true;
    at = end + 1;
  }
  return false;
}

source_file read_aiken(std::string_view text) {
  // A byte order mark left in would become part of the first question's text.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  source_file out;
  source_question q;
  // Runs parallel to q.answers: with "ABC", the answer C is found at 2 and marks answers[2]. Both
  // must be cleared together.
  std::string letters;
  bool open = false;
  int line_number = 0;
  const auto drop = [&](const std::string& why) {
    out.problems.push_back(std::to_string(q.line) + ": " + why);
    q = {};
    letters.clear();
    open = false;
  };
  std::size_t at = 0;
  while (at <= text.size()) {
    auto end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const auto line = trim(text.substr(at, end - at));
    ++line_number;
    if (line.empty()) {
      // A blank line between the question text and its first option is let through; after an
      // option it ends the question.
      if (open && !q.answers.empty()) drop("the question has no ANSWER line");
    } else if (!open) {
      q = {};
      q.line = line_number;
      q.kind = source_kind::multiple_choice;
      q.text = std::string(line);
      letters.clear();
      open = true;
    } else if (const char answer = answer_letter(line); answer != 0) {
      const auto n = letters.find(answer);
      if (answer == '?' || n == std::string::npos) {
        drop("the ANSWER line names no option of the question");
      } else {
        q.answers[n].right = true;
        out.questions.push_back(std::move(q));
        q = {};
        letters.clear();
        open = false;
      }
    } else if (const char letter = option_letter(line); letter != 0) {
      letters += letter;
      q.answers.push_back({std::string(trim(line.substr(3))), false, false, 0, {}});
    } else if (q.answers.empty()) {
      // The question goes on over another line.
      q.text += ' ';
      q.text += line;
    } else {
      drop("line " + std::to_string(line_number) + " is neither an option nor an ANSWER line");
    }
    if (end == text.size()) break;
    at = end + 1;
  }
  if (open) drop("the question has no ANSWER line");
  return out;
}

}  // namespace bankconvert
