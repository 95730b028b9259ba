/*
 * Reads GIFT text into source questions. read_gift cuts the text into blocks at blank lines
 * outside braces, and read_block takes each block apart into name, format tag, text and the part
 * in braces, which decides the kind. Markup is searched for while the text is still escaped, and
 * unescape comes last on each piece; the other way round, an escaped "=" would start an answer. A
 * block that cannot be read leaves a line number and reason in the problems, and reading goes on
 * with the next.
 */
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "bankconvert/source.hpp"

namespace bankconvert {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// The result is a view into the same text, so it must not outlive it. Text of blanks alone gives
// an empty view.
std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

// The first place at or after `from` where `what` stands unescaped: a backslash takes the byte
// after it out of the markup.
std::size_t find_unescaped(std::string_view s, std::string_view what, std::size_t from = 0) {
  // In "a\{b{" the brace found is the one at 4, since the backslash at 1 skips the one at 2.
  // `from` must not point just behind a backslash, or the escaped byte would count as markup.
  for (std::size_t i = from; i < s.size(); ++i) {
    if (s[i] == '\\') {
      ++i;
      continue;
    }
    if (s.substr(i, what.size()) == what) return i;
  }
  return std::string_view::npos;
}

// The markup characters that a backslash makes plain text again, and GIFT's line break.
std::string unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A backslash before any other character, or at the very end, is kept as it stands.
    if (s[i] == '\\' && i + 1 < s.size()) {
      const char next = s[i + 1];
      if (std::string_view("~=#{}:\\").find(next) != std::string_view::npos) {
        out += next;
        ++i;
        continue;
      }
      if (next == 'n') {
        out += '\n';
        ++i;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

// Unescaped braces change the depth; a line inside braces never ends a question.
int brace_change(std::string_view line) {
  // "{=yes" gives 1, "}" gives -1 and an escaped brace 0. read_gift adds these up over the lines
  // of a block.
  int change = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\') {
      ++i;
    } else if (line[i] == '{') {
      ++change;
    } else if (line[i] == '}') {
      --change;
    }
  }
  return change;
}

bool same_letters(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal is given no end for `b`. The casts are needed
  // because toupper is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

// Splits off the general feedback, which follows "####" at the end of the answers.
std::string_view take_general_feedback(std::string_view inside, std::string& general) {
  // Has to run before the answers are read: a search for a single "#" would also stop at "####",
  // and the general text would end up as feedback on the last answer. `general` is left alone when
  // there is none.
  const auto at = find_unescaped(inside, "####");
  if (at == std::string_view::npos) return inside;
  general = unescape(trim(inside.substr(at + 4)));
  return inside.substr(0, at);
}

// "{TRUE}", "{F#wrong#right}": the verdict and its feedbacks.
bool read_true_false(std::string_view inside, source_question& q) {
  // Without a "#" the position is npos, and the whole text is the word. On false `q` is unchanged,
  // so read_answers can try the same text next.
  const auto hash = find_unescaped(inside, "#");
  const auto word = trim(inside.substr(0, hash));
  if (same_letters(word, "T") || same_letters(word, "TRUE")) {
    q.truth = true;
  } else if (same_letters(word, "F") || same_letters(word, "FALSE")) {
    q.truth = false;
  } else {
    return false;
  }
  q.kind = source_kind::true_false;
  std::size_t at = hash;
  // In "F#wrong#right" the marks at 1 and 7 give "wrong", and the last mark gives "right" up to
  // the end. Empty pieces are dropped, so an entry's place does not tell which of the two
  // feedbacks it was.
  while (at != std::string_view::npos) {
    const auto next = find_unescaped(inside, "#", at + 1);
    const auto piece = trim(inside.substr(
        at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1));
    if (!piece.empty()) q.feedbacks.push_back(unescape(piece));
    at = next;
  }
  return true;
}

// "%50%" after an answer's mark.
bool read_weight(std::string_view& token, source_answer& a) {
  // No weight is no error: the answer simply stays unweighted.
  if (token.empty() || token[0] != '%') return true;
  const auto end = token.find('%', 1);
  if (end == std::string_view::npos) return false;
  const std::string digits(token.substr(1, end - 1));
  char* stop = nullptr;
  a.weight = std::strtod(digits.c_str(), &stop);
  // strtod stops at the first character it cannot use, so "%5x%" is refused because the stop lies
  // before the end of the digits.
  if (digits.empty() || stop != digits.c_str() + digits.size()) return false;
  a.weighted = true;
  // Leaves the answer's text alone in the token: "%50%Paris" becomes "Paris" with weight 50.
  token.remove_prefix(end + 1);
  return true;
}

// The answers of a choice, short-answer or matching question: each starts at an unescaped
// "=" or "~".
bool read_answers(std::string_view inside, source_question& q, std::string& problem) {
  std::vector<std::size_t> marks;
  for (std::size_t i = 0; i < inside.size(); ++i) {
    if (inside[i] == '\\') {
      ++i;
    } else if (inside[i] == '=' || inside[i] == '~') {
      marks.push_back(i);
    }
  }
  // Text before the first mark belongs to no answer, so it is refused rather than dropped.
  if (marks.empty() || !trim(inside.substr(0, marks[0])).empty()) {
    problem = "the answers in braces must each start with = or ~";
    return false;
  }
  bool any_wrong = false;
  bool any_pair = false;
  for (std::size_t m = 0; m < marks.size(); ++m) {
    const auto end = m + 1 < marks.size() ? marks[m + 1] : inside.size();
    // Each token runs from behind its mark to the next mark: "=4 ~5" has marks at 0 and 3 and
    // gives "4 " and "5".
    std::string_view token = inside.substr(marks[m] + 1, end - marks[m] - 1);
    source_answer a;
    a.right = inside[marks[m]] == '=';
    any_wrong = any_wrong || !a.right;
    // Trimmed before the weight is read, because read_weight looks only at the first byte.
    token = trim(token);
    if (!read_weight(token, a)) {
      problem = "a weight must be a number between % signs, as %50%";
      return false;
    }
    if (find_unescaped(token, "->") != std::string_view::npos) any_pair = true;
    const auto hash = find_unescaped(token, "#");
    a.text = unescape(trim(token.substr(0, hash)));
    if (hash != std::string_view::npos) a.feedback = unescape(trim(token.substr(hash + 1)));
    // any_wrong was set from the mark alone, so "~%100%x" becomes a right answer while the
    // question still counts as multiple choice.
    if (a.weighted && a.weight >= 100) a.right = true;
    q.answers.push_back(std::move(a));
  }
  // Pairs are tested first: matching answers all start with "=" and would otherwise pass for short
  // answers. The "->" stays in the answer's text.
  if (any_pair) {
    q.kind = source_kind::matching;
  } else if (!any_wrong) {
    q.kind = source_kind::short_answer;
  } else {
    q.kind = source_kind::multiple_choice;
  }
  return true;
}

void read_block(std::string_view block, int line, source_file& out) {
  source_question q;
  q.line = line;
  std::string_view s = trim(block);
  if (s.starts_with("::")) {
    const auto end = find_unescaped(s, "::", 2);
    if (end == std::string_view::npos) {
      out.problems.push_back(std::to_string(line) + ": the question's name has no closing ::");
      return;
    }
    q.name = unescape(trim(s.substr(2, end - 2)));
    s = trim(s.substr(end + 2));
  }
  // A bracketed word not in this list stays part of the question's text.
  for (const std::string_view tag : {"plain", "moodle", "html", "markdown"}) {
    const std::string marked = "[" + std::string(tag) + "]";
    if (s.starts_with(marked)) {
      q.format = tag;
      s = trim(s.substr(marked.size()));
      break;
    }
  }
  const auto open = find_unescaped(s, "{");
  if (open == std::string_view::npos) {
    q.kind = source_kind::description;
    q.text = unescape(s);
    out.questions.push_back(std::move(q));
    return;
  }
  const auto close = find_unescaped(s, "}", open + 1);
  // A "{" before the first "}" is the next question's: this one's brace was left open, and the
  // block ran on over the questions after it.
  if (close == std::string_view::npos || find_unescaped(s, "{", open + 1) < close) {
    out.problems.push_back(std::to_string(line) + ": the answers' brace is never closed");
    return;
  }
  const auto before = s.substr(0, open);
  const auto after = s.substr(close + 1);
  // Text behind the braces means that the gap lies inside the sentence; the blanks on either side
  // of it are kept, unlike in the other case, which trims.
  if (!trim(after).empty()) {
    q.missing_word = true;
    q.text = unescape(before) + std::string(missing_word_blank) + unescape(after);
  } else {
    q.text = unescape(trim(before));
  }
  std::string_view inside =
      take_general_feedback(s.substr(open + 1, close - open - 1), q.general_feedback);
  inside = trim(inside);
  std::string problem;
  // Tested after the general feedback is off, so braces holding nothing but feedback still make an
  // essay question.
  if (inside.empty()) {
    q.kind = source_kind::essay;
  } else if (inside[0] == '#') {
    q.kind = source_kind::numeric;
  } else if (!read_true_false(inside, q) && !read_answers(inside, q, problem)) {
    out.problems.push_back(std::to_string(line) + ": " + problem);
    return;
  }
  out.questions.push_back(std::move(q));
}

}  // namespace

source_file read_gift(std::string_view text) {
  // Left in place, the mark would hide a "//" or "$CATEGORY:" at the start of the first line.
  if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
  source_file out;
  std::string block;
  int block_line = 0;
  int depth = 0;
  int line_number = 0;
  // Also resets the depth, so that a surplus brace in one block does not carry over into the next.
  const auto finish = [&] {
    if (!block.empty()) read_block(block, block_line, out);
    block.clear();
    depth = 0;
  };
  std::size_t at = 0;
  // With <= a text that ends in a line break yields one last empty line, and an empty text one
  // pass; the break below ends the loop at the end of the text.
  while (at <= text.size()) {
    auto end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (line.ends_with('\r')) line.remove_suffix(1);
    // Counts the lines passed over too, so the numbers in messages match the file.
    ++line_number;
    const auto trimmed = trim(line);
    // Each empty branch names a kind of line that is passed over.
    if (trimmed.starts_with("//")) {  // NOLINT(bugprone-branch-clone)
      // A comment line, wherever it stands.
    } else if (trimmed.empty() && depth <= 0) {
      // A blank line inside open braces does not get here: it joins the block, and a brace left
      // open draws in the questions after it until read_block reports it.
      finish();
    } else if (block.empty() && trimmed.starts_with("$CATEGORY:")) {
      // Categories are the platform's folders; the topic is named on the command line.
    } else if (!trimmed.empty() || !block.empty()) {
      if (block.empty()) block_line = line_number;
      block += line;
      block += '\n';
      depth += brace_change(line);
    }
    if (end == text.size()) break;
    at = end + 1;
  }
  // The last question need not be followed by a blank line.
  finish();
  return out;
}

}  // namespace bankconvert
