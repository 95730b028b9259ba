// GIFT and Aiken questions as bank records: each feature and each fault of the formats, with
// the exact record or message it gives.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "bankconvert/convert.hpp"
#include "bankconvert/source.hpp"
#include "console/cp437.hpp"

namespace {

using bankconvert::conversion;
using bankconvert::import_options;

// Short GIFT and Aiken texts go through the readers and to_record, and the result is compared with
// records or messages written out by hand. Two tables drive the parameterised tests: rows of the
// first must give a record, rows of the second a refusal with its reason. Both tables go through
// convert_gift, which expects the reader to find one question and no problems, so they test the
// conversion step. The tests after them call the readers directly for line numbers and problem
// messages, and the last one checks the code page 437 conversion in both directions.
struct expected_record {
  // For a choice question the digit counts the choices alone, not the explanation lines stored
  // after them: three choices and one explanation are still "mc 3ON". With the typed option a
  // short plain answer gives "mc 3", without the ON.
  std::string type;
  std::string text;
  // Explanation lines come straight after the choices, so two choices and two lines fill fields 1
  // to 4. A true/false record leaves fields 1 and 2 empty and starts its explanation in field 3.
  std::vector<std::string> choices;  // fields 1 to 6, missing ones empty
  // The number of the right choice as text, counted from 1 in source order; for true/false, "1" is
  // true and "2" is false.
  std::string answer;
};

// Builds the expected side of a comparison. The list counts from 0 and the record's choice slots
// from 1, hence the i + 1: in {"alpha", "beta"}, "beta" lands in slot 2. Slots the list does not
// reach keep the value a new record has.
bank::question_record record_of(const expected_record& e) {
  bank::question_record r;
  r.slot_type = e.type;
  r.slot_text = e.text;
  for (std::size_t i = 0; i < e.choices.size(); ++i) r.slot_choice[i + 1] = e.choices[i];
  r.slot_answer = e.answer;
  return r;
}

// The one question of a GIFT text, converted.
conversion convert_gift(const std::string& gift, import_options options = {}) {
  const auto file = bankconvert::read_gift(gift);
  // EXPECT and not ASSERT, here and below: a failed ASSERT does a plain return, which does not
  // compile in a function that returns a value.
  EXPECT_TRUE(file.problems.empty()) << (file.problems.empty() ? "" : file.problems[0]);
  EXPECT_EQ(file.questions.size(), 1u);
  // The size check above has already failed the test by now; this return only keeps questions[0]
  // from being read out of an empty list.
  if (file.questions.empty()) return {};
  return bankconvert::to_record(file.questions[0], options);
}

struct record_case {
  const char* what;
  const char* gift;
  expected_record record;
  // Last and with a default, so that a row names it only when it wants the typed form.
  bool typed = false;
};

// Failures and test lists name the case, not its bytes in memory.
void PrintTo(const record_case& c, std::ostream* os) {
  *os << c.what;
}

// Carries no state of its own; it ties the parameter type to the suite name that TEST_P and the
// instantiation below share.
class gift_records : public testing::TestWithParam<record_case> {};

TEST_P(gift_records, give_the_record) {
  const auto& c = GetParam();
  const conversion got = convert_gift(c.gift, {c.typed});
  // This has to be an ASSERT, since the next line dereferences the record; the reason is printed
  // because it tells why the conversion refused.
  ASSERT_TRUE(got.record) << c.what << ": " << got.reason;
  EXPECT_EQ(*got.record, record_of(c.record)) << c.what;
}

// In the first row the right choice comes first, so the answer is "1", and the feedback on the
// wrong choice Na+ moves to field 4, behind the three choices. In the second, beta has the weight
// 100 and is second, so the answer is "2" and the two feedback lines take fields 3 and 4. The last
// row fills all six fields, so its feedback is dropped and the question still converts.
INSTANTIATE_TEST_SUITE_P(
    features, gift_records,
    testing::Values(
        record_case{"choice, right marked =, wrong answer's feedback as the explanation",
                    "::Q1:: Which ion activates the enzyme? {\n=Mg2+\n~Na+ #Sodium carries the "
                    "potential.\n~Cl-\n}",
                    {"mc 3ON",
                     "Which ion activates the enzyme",
                     {"Mg2+", "Na+", "Cl-", "Sodium carries the potential"},
                     "1"}},
        record_case{"a weight of 100 marks the right one; general feedback, two lines",
                    "Pick one: {~%0%alpha ~%100%beta ####First line.\nSecond line}",
                    {"mc 2ON", "Pick one:", {"alpha", "beta", "First line", "Second line"}, "2"}},
        record_case{
            "true with its feedbacks as explanation lines",
            "// a comment\n$CATEGORY: Enzymes\n::tf:: Enzymes lower the activation "
            "energy. {T#No, they do.#Right.}",
            {"T/F", "Enzymes lower the activation energy.", {"", "", "No, they do", "Right"}, "1"}},
        record_case{"false in words",
                    "The Km is the maximum rate. {FALSE}",
                    {"T/F", "The Km is the maximum rate.", {}, "2"}},
        record_case{
            "missing word: the braces become the blank",
            "Grant is {~buried =entombed ~living} in Grant's tomb.",
            {"mc 3ON", "Grant is _____ in Grant's tomb.", {"buried", "entombed", "living"}, "2"}},
        record_case{"escaped markup is text; [moodle] is plain enough",
                    "[moodle]Is 1 \\= 1 \\{really\\} \\#1? {=yes ~no\\: never}",
                    {"mc 2ON", "Is 1 = 1 {really} #1", {"yes", "no: never"}, "1"}},
        record_case{"All/None of the above become the bank's own marks; full stops go",
                    "Which are amino acids? {~glycine. ~alanine =All of the above ~None of "
                    "these}",
                    {"mc 4ON", "Which are amino acids", {"glycine", "alanine", "*a", "*n"}, "3"}},
        record_case{"a double quote becomes a single one",
                    "What does \"Km\" measure? {=affinity ~\"speed\"}",
                    {"mc 2ON", "What does 'Km' measure", {"affinity", "'speed'"}, "1"}},
        record_case{"UTF-8 that code page 437 has becomes its bytes; typographic quotes plain",
                    "Which chain is \xCE\xB1? {=\xCE\xB1 ~\xCE\xB2 ~\xE2\x80\x9Cgamma\xE2\x80\x9D}",
                    {"mc 3ON", "Which chain is \xE0", {"\xE0", "\xE1", "'gamma'"}, "1"}},
        record_case{
            "--typed: a short plain answer is typed first",
            "Which element is at the centre of heme? {=iron ~zinc ~copper}",
            {"mc 3", "Which element is at the centre of heme", {"iron", "zinc", "copper"}, "1"},
            true},
        record_case{"--typed: an answer with punctuation stays a key answer",
                    "Which is the cofactor? {=NAD+, reduced ~FAD}",
                    {"mc 2ON", "Which is the cofactor", {"NAD+, reduced", "FAD"}, "1"},
                    true},
        record_case{"six choices leave no field for the explanation",
                    "Pick {=a1 ~b2 ~c3 ~d4 ~e5 ~f6 ####lost}",
                    {"mc 6ON", "Pick", {"a1", "b2", "c3", "d4", "e5", "f6"}, "1"}}));

struct refusal_case {
  const char* what;
  const char* gift;
  bool skipped;        // a kind the bank cannot hold, rather than an author's fault
  // Compared as a prefix, so the wording behind it may change freely. Keep it long enough to tell
  // one reason from another, as an empty prefix would match every reason.
  const char* reason;  // the start of the reason
};

void PrintTo(const refusal_case& c, std::ostream* os) {
  *os << c.what;
}

class gift_refusals : public testing::TestWithParam<refusal_case> {};

TEST_P(gift_refusals, say_why) {
  const auto& c = GetParam();
  // The text must still be readable as one question, because convert_gift fails the test on a
  // reader problem. Faults found by the reader, such as an open brace, belong in the gift_reader
  // tests.
  const conversion got = convert_gift(c.gift);
  EXPECT_FALSE(got.record) << c.what;
  EXPECT_EQ(got.skipped, c.skipped) << c.what;
  EXPECT_TRUE(got.reason.starts_with(c.reason)) << c.what << ": " << got.reason;
}

// Some rows depend on a rule that is easy to miss. Choices are compared without regard to case, so
// Ala and ala clash as choices 1 and 3. The choice "." is empty because its closing full stop is
// dropped. "Stfu" is refused for the letters it starts with, in either case. The byte E9 opens a
// three-byte UTF-8 sequence, but a question mark follows it.
INSTANTIATE_TEST_SUITE_P(
    faults, gift_refusals,
    testing::Values(
        refusal_case{"short answer", "Name it. {=ATP =adenosine triphosphate}", true,
                     "short-answer questions have no form"},
        refusal_case{"numeric", "How many? {#2:0.5}", true, "numeric questions"},
        refusal_case{"matching", "Match {=a -> 1 =b -> 2 =c -> 3}", true, "matching questions"},
        refusal_case{"essay", "Discuss. {}", true, "essay questions"},
        refusal_case{"description", "Read this first.", true, "a text without answers"},
        refusal_case{"html", "[html]<b>Which</b>? {=a ~b}", true, "[html] text"},
        refusal_case{"markdown", "[markdown]*Which*? {=a ~b}", true, "[markdown] text"},
        refusal_case{"partial credit", "Which? {~%50%a ~%50%b ~c}", true, "partial-credit"},
        refusal_case{"two right", "Which? {=a =b ~c}", true, "several right answers"},
        refusal_case{"seven choices", "Which? {=a ~b ~c ~d ~e ~f ~g}", true, "more than six"},
        refusal_case{"no right answer", "Which? {~a ~b}", false, "no answer is marked right"},
        refusal_case{"label-like text", "R: which? {=a ~b}", false,
                     "the question text has \":\" as its second"},
        refusal_case{"column-like text", "[10 which? {=a ~b}", false,
                     "the question text starts with \"[\""},
        refusal_case{"keyword text", "wit {=a ~b}", false, "the question text starts with a word"},
        refusal_case{"stf keyword", "Stfu now {=a ~b}", false, "the question text starts with"},
        refusal_case{"empty-slot text", "No question {=a ~b}", false, "the question text is the"},
        refusal_case{"starred choice", "Which? {=*star ~b}", false, "choice 1 starts with \"*\""},
        refusal_case{"alternatives mark", "Which? {=a ~!b,c,}", false, "choice 2 starts with"},
        refusal_case{"empty choice", "Which? {=a ~.}", false, "choice 2 is empty"},
        refusal_case{"the same choice twice", "Which? {=Ala ~Gly ~ala}", false,
                     "choices 1 and 3 are the same"},
        refusal_case{"a character code page 437 lacks", "Which? {=snow \xE2\x98\x83 ~b}", false,
                     "choice 1 holds U+2603"},
        refusal_case{"not UTF-8", "Which \xE9? {=a ~b}", false,
                     "the question text holds the byte \\xE9"},
        refusal_case{"a control character", "Which\x01? {=a ~b}", false,
                     "the question text holds the control character U+0001"}));

TEST(gift_reader, separates_questions_by_blank_lines_outside_braces) {
  const auto file = bankconvert::read_gift(
      "\xEF\xBB\xBF// two questions\n\nFirst? {\n=a\n\n~b\n}\n\n\n::n2::Second? {T}\n\n"
      "Broken? {=a ~b\n");
  ASSERT_EQ(file.questions.size(), 2u);
  EXPECT_EQ(file.questions[0].line, 3);
  EXPECT_EQ(file.questions[0].answers.size(), 2u);
  EXPECT_EQ(file.questions[1].line, 10);
  EXPECT_EQ(file.questions[1].name, "n2");
  ASSERT_EQ(file.problems.size(), 1u);
  EXPECT_EQ(file.problems[0], "12: the answers' brace is never closed");
}

// A brace left open runs the block on over the questions after it, up to the next "}": that is
// the author's fault to mend, never a question of another kind or lost ones after it.
TEST(gift_reader, a_brace_left_open_is_an_error_not_the_next_questions) {
  const auto file =
      bankconvert::read_gift("Open? {=a ~b\n\nNext? {=c ~d}\n\nLast? {=e =f}\n\nTrue. {T}\n");
  // Even "True. {T}", which is complete by itself, must not come out: the single problem, at the
  // line where the open question starts, stands for all the text from there on.
  EXPECT_TRUE(file.questions.empty());
  ASSERT_EQ(file.problems.size(), 1u);
  EXPECT_EQ(file.problems[0], "1: the answers' brace is never closed");
}

TEST(aiken_reader, reads_lettered_options_and_reports_broken_questions) {
  const std::string text =
      "What carries amino acids to the ribosome?\r\nA. mRNA\r\nB) tRNA\r\nC. rRNA\r\n"
      "ANSWER: B\r\n\r\nWhich is a purine?\nA. adenine\nB. cytosine\nANSWER: D\n\n"
      "Which is a pyrimidine?\nA. uracil\nB. guanine\n\nLast one?\nA. yes\nB. no\nANSWER: A\n";
  ASSERT_TRUE(bankconvert::looks_like_aiken(text));
  // An ANSWER line alone is not enough to make a text Aiken.
  EXPECT_FALSE(bankconvert::looks_like_aiken("Q {=a ~b}\nANSWER: A\n"));
  const auto file = bankconvert::read_aiken(text);
  ASSERT_EQ(file.questions.size(), 2u);
  const auto first = bankconvert::to_record(file.questions[0], {});
  ASSERT_TRUE(first.record);
  EXPECT_EQ(
      *first.record,
      record_of(
          {"mc 3ON", "What carries amino acids to the ribosome", {"mRNA", "tRNA", "rRNA"}, "2"}));
  // Broken questions leave no gap in the list, so index 1 is the fourth question of the text.
  EXPECT_EQ(file.questions[1].line, 16);
  EXPECT_EQ(file.problems,
            (std::vector<std::string>{"7: the ANSWER line names no option of the question",
                                      "12: the question has no ANSWER line"}));
}

TEST(code_page_437, takes_every_character_it_has_and_refuses_others) {
  // Each byte from 128 to 254 goes to its glyph, then to UTF-8 and back. It must return as the
  // same byte, which also means that no two bytes in this range may share a glyph.
  for (int b = 128; b < 255; ++b) {
    const auto glyph = console::cp437_glyph(static_cast<unsigned char>(b));
    std::string out;
    std::string problem;
    ASSERT_TRUE(bankconvert::to_cp437(console::utf8_of(glyph), out, problem)) << b << problem;
    EXPECT_EQ(out, std::string(1, static_cast<char>(b))) << b;
    EXPECT_EQ(bankconvert::to_utf8(out), console::utf8_of(glyph));
  }
  std::string out;
  std::string problem;
  EXPECT_FALSE(bankconvert::to_cp437("\xE2\x82\xAC 5", out, problem));  // the euro sign
  // The message starts with its verb, so that a subject can stand before it, as in "choice 1 holds
  // U+2603" in the refusals above.
  EXPECT_EQ(problem, "holds U+20AC, which code page 437 does not have");
}

}  // namespace
