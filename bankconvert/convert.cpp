#include "bankconvert/convert.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <optional>
#include <utility>

#include "bank/keywords.hpp"
#include "bank/question_file.hpp"
#include "console/cp437.hpp"

namespace bankconvert {

namespace {

std::string hex_code(char32_t cp) {
  std::array<char, 16> buf{};
  std::snprintf(buf.data(), buf.size(), "U+%04X", static_cast<unsigned>(cp));
  return buf.data();
}

// One code point from the front of `s`; false on a byte that starts no UTF-8 sequence.
bool next_code_point(std::string_view s, std::size_t& at, char32_t& cp) {
  const auto b = static_cast<unsigned char>(s[at]);
  int extra = 0;
  if (b < 0x80) {
    cp = b;
  } else if ((b & 0xE0) == 0xC0 && b >= 0xC2) {
    cp = b & 0x1F;
    extra = 1;
  } else if ((b & 0xF0) == 0xE0) {
    cp = b & 0x0F;
    extra = 2;
  } else if ((b & 0xF8) == 0xF0 && b <= 0xF4) {
    cp = b & 0x07;
    extra = 3;
  } else {
    return false;
  }
  if (extra > 0 && at + static_cast<std::size_t>(extra) >= s.size()) return false;
  for (int i = 1; i <= extra; ++i) {
    const auto c = static_cast<unsigned char>(s[at + i]);
    if ((c & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (c & 0x3F);
  }
  if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return false;
  at += 1 + extra;
  return true;
}

// Characters code page 437 lacks that have a plain form everyone reads the same.
std::string_view plain_form(char32_t cp) {
  switch (cp) {
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x2032:
      return "'";
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x2033:
      return "\"";
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2212:
      return "-";
    case 0x2026:
      return "...";
    case 0x00A0:
    case 0x2009:
    case 0x202F:
      return " ";
    default:
      return {};
  }
}

// Characters that code page 437 draws with the glyph of a look-alike: its 225 serves as both
// sharp s and beta, 230 as micro sign and mu.
std::optional<unsigned char> look_alike(char32_t cp) {
  switch (cp) {
    case 0x03B2:  // beta
      return 225;
    case 0x03BC:  // mu
      return 230;
    case 0x2126:  // ohm sign
      return 234;
    case 0x2211:  // n-ary sum
      return 228;
    case 0x03D5:  // phi symbol
      return 237;
    case 0x2208:  // element of
      return 238;
    default:
      return std::nullopt;
  }
}

void fold_blanks(std::string& s) {
  std::string out;
  for (const char c : s) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  s = std::move(out);
}

bool starts_with_ignoring_case(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && starts_with_ignoring_case(a, b);
}

// A conversion that failed: the reason, no record.
conversion refused(std::string reason, bool skipped = false) {
  conversion c;
  c.skipped = skipped;
  c.reason = std::move(reason);
  return c;
}

// Converts one text of a question; on failure `why` says which text and why.
bool convert_text(std::string_view utf8, std::string_view what, std::string& out, std::string& why,
                  std::vector<std::string>& notes) {
  std::string problem;
  std::vector<std::string> mended;
  if (!to_cp437(utf8, out, problem, &mended)) {
    why = std::string(what) + " " + problem;
    return false;
  }
  for (const auto& m : mended) notes.push_back(std::string(what) + ": " + m);
  if (out.size() > bank::item_limit) {
    why = std::string(what) + " is longer than " + std::to_string(bank::item_limit) + " bytes";
    return false;
  }
  return true;
}

// An item can never hold a double quote: the quote would end it when the file is read.
void single_quotes(std::string& item, std::string_view what, std::vector<std::string>& notes) {
  if (item.find('"') == std::string::npos) return;
  std::replace(item.begin(), item.end(), '"', '\'');
  notes.push_back(std::string(what) + ": a double quote became a single one");
}

// What the quiz would take the start of a question text for, or nothing.
std::string text_fault(const std::string& text) {
  if (text.empty()) return "the question text is empty";
  if (text.size() >= 2 && text[1] == ':')
    return "the question text has \":\" as its second character, which the quiz reads as a "
           "label: reword its start";
  if (text[0] == '[')
    return "the question text starts with \"[\", which the quiz reads as a column setting";
  if (bank::quiz_empty_slot(text)) return "the question text is the bank's mark of an empty slot";
  std::string keyed = text;
  if (keyed[0] >= 'a' && keyed[0] <= 'z') keyed[0] = static_cast<char>(keyed[0] - 'a' + 'A');
  if (keyed == bank::which_is_true || keyed.starts_with(bank::false_statement_reason) ||
      keyed.starts_with(bank::which_of_these) || keyed == bank::permute)
    return "the question text starts with a word the quiz reads as a keyword: reword its start";
  return {};
}

// The fields after the offered choices take the explanation, a line a field.
void place_explanation(const std::vector<std::string>& lines, std::size_t first_free,
                       bank::question_record& r, std::vector<std::string>& notes) {
  std::size_t field = first_free;
  for (std::string line : lines) {
    while (!line.empty() && line.back() == '.') line.pop_back();
    single_quotes(line, "the explanation", notes);
    if (line.size() < 3) {
      if (!line.empty()) notes.push_back("an explanation shorter than 3 characters was left out");
      continue;
    }
    if (field > bank::choice_fields::size()) {
      notes.push_back("an explanation line was left out: no choice field is free for it");
      continue;
    }
    r.slot_choice[field++] = line;
  }
}

// The feedback the explanation is made from: the general feedback first, then a wrong answer's
// (the platform shows it to a student who chose wrong), then the right answer's; a true/false
// question's own feedbacks are added on lines of their own.
std::string feedback_source(const source_question& q) {
  std::string source = q.general_feedback;
  if (source.empty()) {
    for (const auto& a : q.answers)
      if (!a.right && !a.feedback.empty()) {
        source = a.feedback;
        break;
      }
  }
  if (source.empty()) {
    for (const auto& a : q.answers)
      if (a.right && !a.feedback.empty()) source = a.feedback;
  }
  if (q.kind == source_kind::true_false) {
    for (const auto& f : q.feedbacks)
      if (f != source) source += source.empty() ? f : "\n" + f;
  }
  return source;
}

// Explanation lines from the feedback, a line of it a line; empty lines left out.
bool explanation_of(const source_question& q, std::vector<std::string>& lines, std::string& why,
                    std::vector<std::string>& notes) {
  const std::string source = feedback_source(q);
  std::size_t at = 0;
  while (at < source.size()) {
    auto end = source.find('\n', at);
    if (end == std::string::npos) end = source.size();
    std::string line;
    if (!convert_text(std::string_view(source).substr(at, end - at), "the feedback", line, why,
                      notes))
      return false;
    if (!line.empty()) lines.push_back(line);
    at = end + 1;
  }
  return true;
}

// A right answer the student can type and have matched: short, letters, digits, blanks and
// hyphens only.
bool typeable(std::string_view answer) {
  if (answer.empty() || answer.size() > 24) return false;
  return std::all_of(answer.begin(), answer.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '-';
  });
}

conversion true_false_record(const source_question& q) {
  conversion c;
  bank::question_record r;
  r.slot_type = bank::true_false_type;
  std::string why;
  if (!convert_text(q.text, "the statement", r.slot_text, why, c.notes)) return refused(why);
  if (const auto fault = text_fault(r.slot_text); !fault.empty()) return refused(fault);
  single_quotes(r.slot_text, "the statement", c.notes);
  std::vector<std::string> lines;
  if (!explanation_of(q, lines, why, c.notes)) return refused(why);
  place_explanation(lines, 3, r, c.notes);
  r.slot_answer = q.truth ? "1" : "2";
  c.record = std::move(r);
  return c;
}

// Answers the bank has no form for, or too few of them: the refusal, or nothing.
std::optional<conversion> answers_refused(const source_question& q) {
  const auto rights = std::count_if(q.answers.begin(), q.answers.end(),
                                    [](const source_answer& a) { return a.right; });
  for (const auto& a : q.answers)
    if (a.weighted && a.weight != 0 && a.weight < 100)
      return refused("partial-credit weights have no form in the bank", true);
  if (rights > 1) return refused("several right answers have no form in the bank", true);
  if (rights == 0) return refused("no answer is marked right (=)");
  if (q.answers.size() > bank::choice_fields::size())
    return refused("more than six choices have no form in the bank", true);
  if (q.answers.size() < 2) return refused("a choice question needs at least two choices");
  return std::nullopt;
}

// The question text as the bank holds it, its "?" left to the quiz; empty, or why it is
// refused.
std::string choice_question_text(const source_question& q, std::string& text,
                                 std::vector<std::string>& notes) {
  std::string why;
  if (!convert_text(q.text, "the question text", text, why, notes)) return why;
  if (text.ends_with('?')) {
    while (text.ends_with('?') || text.ends_with(' ')) text.pop_back();
    notes.push_back("the question text's \"?\" was taken off: the quiz adds its own");
  }
  if (auto fault = text_fault(text); !fault.empty()) return fault;
  single_quotes(text, "the question text", notes);
  return {};
}

// One choice as the bank holds it, "*a" and "*n" standing for all and none of the above;
// empty, or why it is refused.
std::string choice_text(const source_answer& a, const std::string& what, std::string& text,
                        std::vector<std::string>& notes) {
  std::string why;
  if (!convert_text(a.text, what, text, why, notes)) return why;
  if (equal_ignoring_case(text, "All of the above") || equal_ignoring_case(text, "All of these"))
    text = "*a";
  else if (equal_ignoring_case(text, "None of the above") ||
           equal_ignoring_case(text, "None of these"))
    text = "*n";
  if (text.ends_with('.') && !text.ends_with("...")) {
    while (text.ends_with('.')) text.pop_back();
    notes.push_back(what + ": its closing full stop was taken off: the quiz adds its own");
  }
  if (text.empty()) return what + " is empty";
  if (text != "*a" && text != "*n" && (text[0] == '*' || text[0] == '!' || text[0] == '['))
    return what + " starts with \"" + text.substr(0, 1) +
           "\", which the bank reads as a mark: reword its start";
  single_quotes(text, what, notes);
  return {};
}

// The choices into fields 1 on, no two the same, `right` set to the right one's; empty, or
// why they are refused.
std::string place_choices(const source_question& q, bank::question_record& r, std::size_t& right,
                          std::vector<std::string>& notes) {
  for (std::size_t n = 1; n <= q.answers.size(); ++n) {
    const auto& a = q.answers[n - 1];
    std::string text;
    if (auto why = choice_text(a, "choice " + std::to_string(n), text, notes); !why.empty())
      return why;
    for (std::size_t m = 1; m < n; ++m)
      if (equal_ignoring_case(r.slot_choice[m], text))
        return "choices " + std::to_string(m) + " and " + std::to_string(n) + " are the same";
    r.slot_choice[n] = text;
    if (a.right) right = n;
  }
  return {};
}

conversion choice_record(const source_question& q, const import_options& options) {
  if (auto refusal = answers_refused(q)) return *std::move(refusal);
  conversion c;
  bank::question_record r;
  if (auto why = choice_question_text(q, r.slot_text, c.notes); !why.empty()) return refused(why);
  std::size_t right = 0;
  if (auto why = place_choices(q, r, right, c.notes); !why.empty()) return refused(why);
  const auto count = q.answers.size();
  const bool typed = options.typed && typeable(r.slot_choice[right]);
  r.slot_type = std::string(bank::choice_type) + " " + std::to_string(count) +
                (typed ? "" : std::string(bank::without_typed_attempt));
  std::vector<std::string> lines;
  std::string why;
  if (!explanation_of(q, lines, why, c.notes)) return refused(why);
  place_explanation(lines, count + 1, r, c.notes);
  r.slot_answer = std::to_string(right);
  c.record = std::move(r);
  return c;
}

}  // namespace

bool to_cp437(std::string_view utf8, std::string& out, std::string& problem,
              std::vector<std::string>* notes) {
  out.clear();
  std::size_t at = 0;
  while (at < utf8.size()) {
    char32_t cp = 0;
    const std::size_t start = at;
    if (!next_code_point(utf8, at, cp)) {
      std::array<char, 8> buf{};
      std::snprintf(buf.data(), buf.size(), "\\x%02X", static_cast<unsigned char>(utf8[start]));
      problem = "holds the byte " + std::string(buf.data()) + ", which is not UTF-8";
      return false;
    }
    if (cp == '\n' || cp == '\t' || cp == '\r') {
      out += ' ';
    } else if (cp >= 32 && cp < 127) {
      out += static_cast<char>(cp);
    } else if (const auto plain = plain_form(cp); !plain.empty()) {
      out += plain;
      if (notes) notes->push_back(hex_code(cp) + " became \"" + std::string(plain) + "\"");
    } else if (const auto byte = console::cp437_from_unicode(cp); byte && *byte >= 128) {
      out += static_cast<char>(*byte);
    } else if (const auto alike = look_alike(cp)) {
      out += static_cast<char>(*alike);
    } else if (cp < 32 || (cp >= 127 && cp < 160)) {
      problem = "holds the control character " + hex_code(cp);
      return false;
    } else {
      problem = "holds " + hex_code(cp) + ", which code page 437 does not have";
      return false;
    }
  }
  fold_blanks(out);
  const auto first = out.find_first_not_of(' ');
  out.erase(0, first == std::string::npos ? out.size() : first);
  return true;
}

std::string to_utf8(std::string_view cp437) {
  std::string out;
  for (const char c : cp437) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 32 && b < 127) {
      out += c;
    } else {
      out += console::utf8_of(console::cp437_glyph(b));
    }
  }
  return out;
}

conversion to_record(const source_question& q, const import_options& options) {
  if (q.format == "html" || q.format == "markdown")
    return refused("[" + q.format + "] text has no plain form in the bank", true);
  switch (q.kind) {
    case source_kind::true_false:
      return true_false_record(q);
    case source_kind::multiple_choice:
      return choice_record(q, options);
    case source_kind::short_answer:
      return refused(
          "short-answer questions have no form in the bank: its typed answers are the first "
          "attempt of a choice question, which needs choices to offer",
          true);
    case source_kind::numeric:
      return refused("numeric questions have no form in the bank", true);
    case source_kind::matching:
      return refused("matching questions have no form in the bank", true);
    case source_kind::essay:
      return refused("essay questions have no form in the bank", true);
    case source_kind::description:
      return refused("a text without answers is no question", true);
  }
  return refused("unknown kind", true);
}

}  // namespace bankconvert
