#pragma once
// The text operations every question screen shares: printing broken at blanks, and letter case.
#include <string>
#include <string_view>

#include "console/console.hpp"

namespace quiz {

// Prints the text at the cursor, broken at blanks into lines of at most 78 bytes less the
// indent; a leading "[NN" sets the column where continuation lines start. The last piece is
// left open, so what follows continues its line. Returns the number of lines broken off.
int print_wrapped(console::console_base& c, std::string_view text);
// The same with a period at the end.
int print_sentence(console::console_base& c, std::string_view text);

std::string upper_case(std::string_view text);
enum class letter_case { to_upper, to_lower };
enum class case_scope { all_letters, first_letter };
std::string convert_letter_case(std::string_view text, letter_case to, case_scope scope);

}  // namespace quiz
