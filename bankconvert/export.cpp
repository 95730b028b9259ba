/*
 * Turns bank records into GIFT text. export_bank walks the topics and their question files and
 * hands each record to gift_of, which chooses a form by the record's type and puts together name,
 * stem and answers. A record without a GIFT form comes back as an empty optional with kind and
 * reason set; these become counts and messages, and the export goes on. Text stays in code page
 * 437 until escaped_gift, which converts and escapes in one step, so each piece must pass through
 * it exactly once.
 */
#include "bankconvert/export.hpp"

#include <string_view>

#include "bank/keywords.hpp"
#include "bank/question_file.hpp"
#include "bankconvert/convert.hpp"
#include "bankconvert/topic_writer.hpp"
#include "console/error.hpp"
#include "console/text.hpp"

namespace fs = std::filesystem;

namespace bankconvert {

namespace {

// Its length counts too: without_label derives the size of the label from it.
constexpr std::string_view bank_name = "TALVO";

// GIFT's markup characters stand for themselves behind a backslash.
std::string escaped_gift(std::string_view cp437) {
  std::string out;
  // Escaping byte by byte after the conversion is sound because every byte of a multi-byte UTF-8
  // character is 0x80 or more and so matches no markup character.
  for (const char c : to_utf8(cp437)) {
    if (std::string_view("~=#{}:\\").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

// A choice field counts as unused when it is empty or holds one or two blanks.
bool absent(std::string_view choice) {
  return choice.empty() || choice == " " || choice == "  ";
}

// The text the quiz shows for a choice field, where it is always the same.
std::optional<std::string> shown_choice(const std::string& field) {
  if (field == "*a") return "All of the above";
  if (field == "*n") return "None of the above";
  if (field == "*2") return "Two of these";
  if (field == "*3") return "Three of these";
  if (field.starts_with("*")) return field + " of these";
  if (!field.starts_with("!")) return field;
  // One alternative of the list: the first that the quiz can show.
  const std::string_view list = std::string_view(field).substr(1);
  // An alternative without a fixed text cannot be written down; the empty result makes
  // choice_answers refuse the whole question.
  if (list == bank::number_alternative) return std::nullopt;
  if (list.find(',') == std::string_view::npos) return std::string(list);
  // For "! ,Paris,Rome" the list is " ,Paris,Rome": the first piece is all blanks and is passed
  // over, the second gives "Paris".
  std::size_t at = 0;
  for (auto comma = list.find(','); comma != std::string_view::npos;
       at = comma + 1, comma = list.find(',', at)) {
    const auto alternative = list.substr(at, comma - at);
    if (alternative.find_first_not_of(' ') != std::string_view::npos)
      return std::string(alternative);
  }
  return std::nullopt;
}

// The question text without the label that the quiz takes off a text whose second byte is ":".
std::string without_label(const std::string& text) {
  if (text.size() < 2 || text[1] != ':') return text;
  // The label is 5 + 8 = 13 bytes long, or 14 when its 13th byte is also ":". A 20-byte text thus
  // keeps its last 7 or 6 bytes, and a text no longer than the label becomes empty.
  std::size_t i = bank_name.size() + 8;
  if (text.size() >= i && text[i - 1] == ':') ++i;
  return text.size() > i ? text.substr(i) : std::string();
}

// The choice fields behind the last offered choice (`after`) hold explanation lines: from field 3
// for true/false, from field 5 for a question with four choices. Fields under three bytes count as
// blank. Without any line the result is empty, so that no bare "####" is written.
std::string explanation_block(const bank::question_record& r, std::size_t after) {
  std::string lines;
  for (std::size_t f = after + 1; f <= bank::choice_fields::size(); ++f) {
    if (r.slot_choice[f].size() < 3) continue;
    lines += lines.empty() ? "" : "\n";
    lines += escaped_gift(r.slot_choice[f]);
  }
  return lines.empty() ? std::string() : "####" + lines + "\n";
}

std::optional<std::string> true_false_gift(const bank::question_record& r, const std::string& head,
                                           const std::string& text, std::string& reason) {
  if (r.slot_answer != "1" && r.slot_answer != "2") {
    reason = "its answer is neither 1 nor 2";
    return std::nullopt;
  }
  // Without an explanation the braces close on the same line, as in "{TRUE}"; with one, the block
  // gets lines of its own before the closing brace.
  return head + escaped_gift(text) + " {" + (r.slot_answer == "1" ? "TRUE" : "FALSE") +
         (explanation_block(r, 2).empty() ? "}\n" : "\n" + explanation_block(r, 2) + "}\n");
}

// The question as the quiz asks it: its keywords spelt out, and the quiz's own "?" added.
std::optional<std::string> choice_stem(const std::string& text, std::string& kind,
                                       std::string& reason) {
  if (text == bank::which_is_true) return "Which of these is true?";
  // Only the start is compared, and whatever follows the keyword is dropped; the next case keeps
  // what follows.
  if (text.starts_with(bank::false_statement)) return "Which of these is false?";
  if (text.starts_with(bank::which_of_these))
    return "Which of these " + text.substr(bank::which_of_these.size()) + "?";
  if (text == bank::permute) {
    // Overrides the kind gift_of has set, so that these questions are counted apart from other
    // choice questions.
    kind = bank::permute;
    reason = "its statements are generated anew every time";
    return std::nullopt;
  }
  if (!text.ends_with('.') && !text.ends_with(':') && !text.ends_with('!')) return text + "?";
  return text;
}

// The offered choices, "=" before the right one and "~" before the others.
std::optional<std::string> choice_answers(const bank::question_record& r, std::size_t count,
                                          std::string& reason) {
  const auto right =
      static_cast<std::size_t>(console::to_int(console::number_value(r.slot_answer)));
  // The order of the tests matters: slot_choice is indexed only once `right` is known to lie in 1
  // to count. A negative number becomes a huge one in the cast and fails the upper bound.
  if (r.slot_answer.size() != 1 || right < 1 || right > count || absent(r.slot_choice[right])) {
    reason = "its answer names no offered choice";
    return std::nullopt;
  }
  std::string answers;
  for (std::size_t n = 1; n <= count; ++n) {
    // Unused fields are left out without renumbering; the right one was found present above, so
    // exactly one "=" is written.
    if (absent(r.slot_choice[n])) continue;
    const auto shown = shown_choice(r.slot_choice[n]);
    // One choice without a fixed text refuses the question, even when it is a wrong choice.
    if (!shown) {
      reason = "choice " + std::to_string(n) + " is made up anew every time";
      return std::nullopt;
    }
    answers += (n == right ? "=" : "~") + escaped_gift(*shown) + "\n";
  }
  return answers;
}

std::optional<std::string> choice_gift(const bank::question_record& r, const std::string& head,
                                       const std::string& text, std::string& kind,
                                       std::string& reason) {
  // The fourth character of the type is the number of choices: a 4 there means fields 1 to 4. A
  // shorter type gives 0 and is refused below.
  const int count = r.slot_type.size() >= 4
                        ? console::to_int(console::number_value(r.slot_type.substr(3, 1)))
                        : 0;
  if (count < 2 || count > 6) {
    reason = "its type offers no choices the quiz can ask";
    return std::nullopt;
  }
  const auto stem = choice_stem(text, kind, reason);
  if (!stem) return std::nullopt;
  const auto answers = choice_answers(r, static_cast<std::size_t>(count), reason);
  if (!answers) return std::nullopt;
  return head + escaped_gift(*stem) + " {\n" + *answers +
         explanation_block(r, static_cast<std::size_t>(count)) + "}\n";
}

}  // namespace

std::optional<std::string> gift_of(const bank::question_record& record, const std::string& name,
                                   std::string& kind, std::string& reason) {
  // Works on a copy, because the mark is cut from the type and the caller's record must keep it.
  // The mark has to go first: the kinds below are told by how the type starts.
  bank::question_record r = record;
  if (r.slot_type.starts_with(bank::drop_mark)) r.slot_type.erase(0, 1);
  std::string text = without_label(r.slot_text);
  // Done after the label is gone, so that the letter raised is the first one shown. Only a to z
  // are raised.
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
  const std::string head = "::" + escaped_gift(name) + "::";
  if (r.slot_type.starts_with(bank::true_false_type)) {
    kind = bank::true_false_type;
    return true_false_gift(r, head, text, reason);
  }
  if (!r.slot_type.starts_with(bank::choice_type)) {
    // The type itself serves as the kind, so the report counts each unsupported type separately.
    kind = r.slot_type;
    reason = "GIFT has no form for " + r.slot_type + " questions";
    return std::nullopt;
  }
  kind = bank::choice_type;
  return choice_gift(r, head, text, kind, reason);
}

exported export_bank(const fs::path& folder, std::optional<int> topic) {
  exported out;
  const auto topics = topics_of(folder);
  // Topics are numbered from 1 to the size of the list; any other number ends the export with an
  // exception, which run reports.
  if (topic && (*topic < 1 || *topic > static_cast<int>(topics.size())))
    throw console::program_error("the bank has no topic " + std::to_string(*topic));
  for (const auto& t : topics) {
    if (topic && t.number != *topic) continue;
    out.gift += "$CATEGORY: " + to_utf8(t.title) + "\n\n";
    for (int p = 1; p <= t.files; ++p) {
      const std::string file =
          bank::question_file_name(bank_name, std::to_string(t.number), std::to_string(p));
      std::vector<slot_record> records;
      try {
        records = questions_of(bank::resolve(folder, file));
      } catch (const console::program_error& e) {
        // An unreadable file costs only its own questions here; the count lets export_folder
        // decide whether the result may replace a file.
        out.messages.push_back(std::string(e.what()));
        ++out.unreadable;
        continue;
      }
      for (const auto& [slot, record] : records) {
        const std::string name = file + " slot " + std::to_string(slot);
        std::string kind;
        std::string reason;
        if (const auto gift = gift_of(record, name, kind, reason)) {
          // The record's text already ends in a line break; the second one makes the blank line
          // that separates questions in GIFT.
          out.gift += *gift + "\n";
          ++out.questions;
        } else {
          ++out.skipped[kind];
          out.messages.push_back(name + ": skipped: " + reason);
        }
      }
    }
  }
  return out;
}

}  // namespace bankconvert
