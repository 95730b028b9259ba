#include "quiz/text.hpp"

#include <algorithm>

namespace quiz {

int print_wrapped(console::console_base& c, std::string_view text) {
  int broken = 0;
  int indent = 0;
  // The pieces are taken from the front by moving a start, never by erasing the front: a long
  // text costs time in proportion to its length.
  std::string_view rest = text;
  for (;;) {
    const std::size_t n = rest.size();
    if (!rest.empty() && rest[0] == '[') {
      indent = console::to_int(console::number_value(rest.substr(1, 2)));
      rest.remove_prefix(std::min<std::size_t>(3, rest.size()));
      // Column prefixes past the usable width would leave no room for any text.
      indent = std::clamp(indent, 0, 70);
    }
    const auto width = static_cast<std::size_t>(78 - indent);
    if (width > n) {
      c.print_text(rest);
      return broken;
    }
    ++broken;
    std::size_t k = std::min(width, rest.size());
    while (k > 0 && rest[k - 1] != ' ') --k;
    // A piece with no blank to break at is cut at the full width.
    if (k == 0) k = std::min(width, rest.size());
    c.print_text(rest.substr(0, k), true);
    if (indent >= 2) c.tab_to(indent);
    c.print_text("");
    rest.remove_prefix(k);
    if (rest.empty()) return broken;
  }
}

int print_sentence(console::console_base& c, std::string_view text) {
  return print_wrapped(c, std::string(text) + ".");
}

std::string convert_letter_case(std::string_view text, letter_case to, case_scope scope) {
  std::string r(text);
  const int direction = to == letter_case::to_lower ? 1 : -1;
  const char lo = direction > 0 ? 'A' : 'a';
  const char hi = direction > 0 ? 'Z' : 'z';
  const auto convert = [&](char& ch) {
    if (ch >= lo && ch <= hi) ch = static_cast<char>(ch + 32 * direction);
  };
  if (scope == case_scope::all_letters) {
    for (char& ch : r) convert(ch);
  } else {
    // The opening letter of a sentence: leading quotes, brackets and blanks are passed over;
    // a sentence that opens with a digit ("2 ATP ...") keeps its letters as they are.
    for (char& ch : r) {
      if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) {
        convert(ch);
        break;
      }
      if (ch >= '0' && ch <= '9') break;
    }
  }
  return r;
}

std::string upper_case(std::string_view text) {
  return convert_letter_case(text, letter_case::to_upper, case_scope::all_letters);
}

}  // namespace quiz
