#pragma once
// Number and byte-string rules shared by both programs: single-precision numbers, integer
// conversion that rounds ties to even, and string operations whose limits raise program_error.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

using number = float;

// The most bytes a string holds.
inline constexpr std::size_t max_string = 32767;

// Whole number for counts, positions, rows, colours and codes: round half to even, 16-bit.
int to_int(number x);
number floor_of(number x);

std::string number_text(number x);
number number_value(std::string_view text);

std::string left(std::string_view s, number n);
std::string right(std::string_view s, number n);
std::string mid(std::string_view s, number start);
std::string mid(std::string_view s, number start, number len);

// The 1-based byte at position i, or nullopt when i lies outside the text. Saves callers the
// mid(s, i, 1) dance when they only want to look.
std::optional<unsigned char> byte_at(std::string_view s, std::size_t i);

}  // namespace console
