#pragma once
// The words a question record is read for: the kind of question its type field names and the
// keywords of a choice question's text. Every program compares them byte for byte and
// case-sensitive; whether a word must be the whole item or only its start is said where it is
// used.
#include <string_view>

namespace bank {

// Type field.

// At the start: a true/false statement; the question text is the statement.
inline constexpr std::string_view true_false_type = "T/F";
// At the start: multiple choice; the type's fourth byte is the number of choices offered.
inline constexpr std::string_view choice_type = "mc";
// At the end of a choice type: no typed first attempt, the student only presses a number.
inline constexpr std::string_view without_typed_attempt = "ON";
// The type of a filler record: four choices, the typed first attempt included.
inline constexpr std::string_view default_type = "mc 4";
// The type the shuffler gives a dropped question: four choices, none typed.
inline constexpr std::string_view dropped_type = "mc 4ON";
// The text the shuffler gives a dropped question; the quiz takes it for an empty slot.
inline constexpr std::string_view dropped_text = "No question";
// A list recall: the choice fields hold the items.
inline constexpr std::string_view list_type = "LIST";
// A fill-in-the-blank passage: the question text is its heading, the choices its lines.
inline constexpr std::string_view page_type = "PAGE";
// A matching question: counted with its full value, never asked.
inline constexpr std::string_view matching_type = "MATCHING";
// A hangman question: counted like a matching one, never asked.
inline constexpr std::string_view hangman_type = "HANGMAN";
// A number question, in either spelling: a kind of its own that no program asks.
inline constexpr std::string_view number_type = "#";
inline constexpr std::string_view number_word_type = "NUMBER";

// Question text of a choice question, as the quiz compares it: its first letter a capital.

// Exactly: which one of the choices is true.
inline constexpr std::string_view which_is_true = "Wit";
// At the start, the predicate right after it: "Which of these" followed by the predicate.
inline constexpr std::string_view which_of_these = "Wotf";
// At the start: which one of the choices is false; the rest of the text is never shown.
inline constexpr std::string_view false_statement = "Stfs";
// At the start (so every false-statement question): a right answer is explained by a sentence
// built from choice fields 5 and 6.
inline constexpr std::string_view false_statement_reason = "Stf";
// Exactly: the statements are generated from the templates in the choice fields.
inline constexpr std::string_view permute = "PERMUTE";

// The shuffler compares the stored text exactly, so it knows only the forms with a small first
// letter; these two are its checks, and they stay lower-case checks.
inline constexpr std::string_view which_is_true_lower_case = "wit";
inline constexpr std::string_view false_statement_lower_case = "stfs";

// Choice field: a "!" list or a template's false list of this alone asks for a wrong number
// near the true one instead of a written alternative.
inline constexpr std::string_view number_alternative = "#";

}  // namespace bank
