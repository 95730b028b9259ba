#include <array>
#include <string>
#include <utility>

#include "quiz/questions/choice.hpp"

namespace quiz {

using console::number_text;

namespace {

// Entries 1 to 12 judge, 13 to 18 are verbs of saying, numbered as they are drawn; "wrong" is
// there twice so that it comes up more often.
// clang-format off
constexpr std::array<std::string_view, 18> word_table = {
    "wrong",           // 1
    "false",           // 2
    "incorrect",       // 3
    "untrue",          // 4
    "nonsense",        // 5
    "silly",           // 6
    "wrong",           // 7
    "misinformed",     // 8
    "misled",          // 9
    "moronic",         // 10
    "fallacious",      // 11
    "a lie",           // 12
    "say",             // 13
    "state",           // 14
    "tell someone",    // 15
    "think",           // 16
    "believe",         // 17
    "consider",        // 18
};
// clang-format on

}  // namespace

remark_table build_remarks(quiz_state& s) {
  remark_table remarks;
  const auto remark = [&remarks](int attempt) -> std::string& { return remarks.at(attempt); };

  std::string no_text = "NO NO NO!  ";
  const int times = s.rng.draw(20);
  if (times > 9) no_text += number_text(static_cast<console::number>(times)) + "00 times NO!";

  remark(2) = "You chose the wrong one";
  remark(3) = "not correct";

  const int which = s.rng.draw(3, 1);
  const int word = s.rng.draw(3, 4);
  if (which == 2 || which == 3) {
    remark(which) = word == 4 ? "Wrong" : word == 5 ? "Incorrect" : no_text;
  }

  const int polite = s.rng.draw(9);
  const int polite_entry = s.rng.draw(6);
  if ((polite_entry == 2 || polite_entry == 3) && polite >= 1 && polite <= 3) {
    // Opening 1 to 3, as drawn.
    static constexpr std::array<std::string_view, 3> openings = {"I'm sorry - ", "Unfortunately ",
                                                                 "I'm afraid "};
    auto& r = remark(polite_entry);
    r = std::string(openings[static_cast<std::size_t>(polite - 1)]) + r;
  }

  remark(2) += " - Try again...";
  remark(3) = "Still " + remark(3) + " - Keep trying...";
  if (s.rng.next() < 0.2f)
    remark(3) = "Perhaps you should think longer or more clearly before answering...";

  remark(4) = "That's not the correct response either.";
  if (s.rng.next() < 0.2f) remark(4) = "You're getting pretty bad at this";

  remark(5) = "This is your last chance.";
  if (s.rng.next() > 0.6f) remark(5) = "Allow me to be the first to enlighten you on this matter.";

  if (s.rng.next() < 0.5f) remark(2) = "OOPS!  " + remark(2);

  const int doubt = s.rng.draw(69, 1);
  if (doubt >= 2 && doubt <= 5) remark(doubt) = "I don't think so...";

  // The sixth attempt's remark stays empty: it shows only the ">".
  return remarks;
}

namespace {

std::string judging_word(int entry) {
  return std::string(word_table[static_cast<std::size_t>(entry - 1)]);
}

// "It is", "It would be most certainly" and the like.
std::string it_is_phrase(quiz_state& s) {
  const std::string verb = s.rng.next() < 0.5f ? "is" : "would be";
  const int m = s.rng.draw(5, 1);
  std::string adverb = m == 1 ? " definitely" : m == 2 ? " certainly" : "";
  const bool most = s.rng.next() < 0.3f;
  if (most && !adverb.empty()) adverb = " most" + adverb;
  return "It " + verb + adverb;
}

// The smaller of two draws: the first judgements come up more often.
int likelier_judgement(quiz_state& s) {
  const int judgement = s.rng.draw(12, 1);
  const int other = s.rng.draw(12, 1);
  return other < judgement ? other : judgement;
}

// The sentence up to what the statement is judged to be: "It is definitely wrong to say " or
// "You would have to be silly to think ".
std::string judging_opening(quiz_state& s) {
  std::string sentence;
  int judgement = 0;
  if (s.rng.next() < 0.3f) {
    sentence = "You would have to be";
    judgement = s.rng.draw(5, 6);
  } else {
    sentence = it_is_phrase(s);
    judgement = likelier_judgement(s);
  }
  const int verb_entry = s.rng.draw(6, 13);
  return sentence + " " + judging_word(judgement) + " to " + judging_word(verb_entry) + " ";
}

// A short statement is not quoted: the sentence goes on with the reasons of fields 5 and 6,
// which are then no longer explanation lines of their own. Reasons that would make the sentence
// too long stay lines of their own.
std::string joined_with_reasons(quiz_state& s, choice_question& q, std::string sentence) {
  const int n = q.choice_count;
  auto& reason = q.slot.slot_choice[5];
  auto& more = q.slot.slot_choice[6];
  if (n == 5 && sentence.size() + more.size() > 245) return sentence;
  if (n == 4 && sentence.size() + more.size() + reason.size() > 245) return sentence;
  sentence += s.rng.next() < 0.5f ? "so, " : "that, ";
  sentence += s.rng.next() < 0.5f ? "since " : "because ";
  if (n <= 4 && reason.size() >= 3) {
    sentence += convert_letter_case(reason, letter_case::to_lower, case_scope::first_letter);
    reason.clear();
  }
  if (n != 6) {
    sentence += convert_letter_case(more, letter_case::to_lower, case_scope::first_letter);
    more.clear();
  }
  return sentence;
}

// A long statement is quoted after the sentence; when both would not fit one sentence, the
// sentence is printed first and the statement becomes the answer line by itself.
std::string quoting_statement(quiz_state& s, std::string sentence, const std::string& statement) {
  const bool that = s.rng.next() < 0.5f;
  if (sentence.starts_with("You") || that) sentence += "that ";
  std::string quoted = statement;
  const auto second = console::byte_at(quoted, 2);
  // A capital second letter marks an abbreviation such as a chemical symbol: keep its case.
  if (!(second && *second >= 'A' && *second <= 'Z'))
    quoted = convert_letter_case(quoted, letter_case::to_lower, case_scope::first_letter);
  if (sentence.size() + quoted.size() >= 255) {
    print_wrapped(s.con, sentence);
    s.con.print_text("", true);
    return statement;
  }
  return sentence + quoted;
}

}  // namespace

std::string build_explanation(quiz_state& s, choice_question& q, std::string answer_text) {
  // A copy: the reasons joined into the sentence are cleared from their fields.
  const std::string statement = answer_choice(q);
  if (statement.starts_with("All") || statement.starts_with("Non")) return answer_text;
  std::string sentence = judging_opening(s);
  if (statement.size() <= 125) return joined_with_reasons(s, q, std::move(sentence));
  return quoting_statement(s, std::move(sentence), statement);
}

}  // namespace quiz
