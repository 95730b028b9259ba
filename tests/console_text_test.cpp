// Number and byte-string rules: integer conversion, number text in both directions, and the
// string operations at their limits.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "console/error.hpp"
#include "console/text.hpp"

namespace {

using console::number;

// The range is checked after rounding, so 32767.4 gives 32767 and -32768.5, a tie, goes to the
// even -32768 and still fits.
TEST(to_int, rounds_to_nearest_with_ties_to_even) {
  const struct {
    number in;
    int out;
  } cases[] = {
      {0.0f, 0},           {0.5f, 0},           {1.5f, 2},   {2.5f, 2},         {3.5f, 4},
      {-0.5f, 0},          {-1.5f, -2},         {-2.5f, -2}, {0.49f, 0},        {0.51f, 1},
      {2.4999f, 2},        {-2.51f, -3},        {7.0f, 7},   {32767.0f, 32767}, {32767.4f, 32767},
      {-32768.0f, -32768}, {-32768.5f, -32768},
  };
  for (const auto& c : cases) EXPECT_EQ(console::to_int(c.in), c.out) << "to_int(" << c.in << ")";
}

TEST(to_int, values_outside_sixteen_bits_fail) {
  // 32767.5 ties to the even 32768 and fails, while the lower side needs -32768.6 to reach -32769.
  // NAN needs its own entry because it compares false with both limits, so a plain less-than or
  // greater-than test would let it through.
  for (const number x : {32767.5f, 40000.0f, -32769.0f, -32768.6f, 1e20f, INFINITY, NAN}) {
    EXPECT_THROW(console::to_int(x), console::program_error) << "to_int(" << x << ")";
  }
}

// Truncating toward zero would turn -0.5 into 0 and -1.01 into -1; the table asks for -1 and -2,
// and a whole negative such as -1 must stay put.
TEST(floor_of, goes_down_for_negatives) {
  const struct {
    number in, out;
  } cases[] = {{-0.5f, -1}, {-1.0f, -1}, {-1.01f, -2}, {0.0f, 0}, {0.99f, 0}, {2.7f, 2}, {3, 3}};
  for (const auto& c : cases) EXPECT_EQ(console::floor_of(c.in), c.out) << "floor(" << c.in << ")";
}

// Seven significant digits decide the form: 9999999 still prints in full, 10000000 needs an eighth
// digit and becomes 1E+07. 1234567.5 is first rounded to 1234568. No zero is written before the
// point, and minus zero loses its sign.
TEST(number_text, fixed_and_exponent_forms) {
  const struct {
    number in;
    const char* out;
  } cases[] = {
      {5, " 5"},
      {-12, "-12"},
      {0, " 0"},
      {-0.0f, " 0"},
      {100, " 100"},
      {0.5f, " .5"},
      {-0.5f, "-.5"},
      {0.05f, " .05"},
      {0.001f, " .001"},
      {12.5f, " 12.5"},
      {-3.25f, "-3.25"},
      {1.1f, " 1.1"},
      {0.1f, " .1"},
      {123.456f, " 123.456"},
      {9999999, " 9999999"},
      {-9999999, "-9999999"},
      {1000000, " 1000000"},
      {1234567.5f, " 1234568"},
      {10000000, " 1E+07"},
      {12345678, " 1.234568E+07"},
      {-1.5e10f, "-1.5E+10"},
      {1e20f, " 1E+20"},
      {3.4e38f, " 3.4E+38"},
      {1e-20f, " 1E-20"},
      {-2.5e-12f, "-2.5E-12"},
  };
  for (const auto& c : cases) EXPECT_EQ(console::number_text(c.in), c.out) << "value " << c.in;
}

// The quiz prints percentages and averages computed in single precision; the text must show
// what a float holds (seven significant digits), not what a double would.
TEST(number_text, shows_single_precision_results) {
  // volatile makes the program read the operands at run time, so the compiler cannot replace the
  // divisions with results it worked out itself.
  volatile number two = 2, three = 3, ten = 10, five = 5, four = 4, seven = 7, one = 1;
  const struct {
    number value;
    const char* out;
  } cases[] = {
      {ten * five / four, " 12.5"},         {two / three * 100, " 66.66667"},
      {two / three, " .6666667"},           {one / three, " .3333333"},
      {100 / seven, " 14.28571"},           {-one / seven, "-.1428571"},
      {number{0.1f} + number{0.2f}, " .3"}, {one / 3 * 3, " 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(console::number_text(c.value), c.out);
}

// Blanks, tabs and line ends are skipped even between digits, so "1 2 3" is 123, but a blank ends
// a hexadecimal constant: "&H1 F" is 1. An exponent letter without digits after it is dropped, as
// in "7E+", and D counts as E.
TEST(number_value, reads_the_number_at_the_start) {
  const struct {
    const char* in;
    number out;
  } cases[] = {
      {"12", 12},        {"12abc", 12},    {"", 0},          {"abc", 0},      {"   42", 42},
      {"\t\r\n 7", 7},   {"1 2 3", 123},   {"1\t0\n0", 100}, {"- 3", -3},     {"-3", -3},
      {"+ 4", 4},        {"-", 0},         {"+", 0},         {".", 0},        {"-.", 0},
      {".5", 0.5f},      {"-.25", -0.25f}, {"3.", 3},        {"1.2.3", 1.2f}, {"1 . 5", 1.5f},
      {"12.5kg", 12.5f}, {"1E3", 1000},    {"1e3", 1000},    {"1D2", 100},    {"1d-2", 0.01f},
      {"2.5E+2", 250},   {"1 E 2", 100},   {"1E- 2", 0.01f}, {"7E", 7},       {"7Ex", 7},
      {"7E+", 7},        {"--5", 0},       {"5-3", 5},       {"&H1F", 31},    {"&h1f", 31},
      {"&O17", 15},      {"&o17", 15},     {"  &H10", 16},   {"&H", 0},       {"&H1 F", 1},
      {"&O19", 1},       {"&HG", 0},       {"&17", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(console::number_value(c.in), c.out) << '"' << c.in << '"';
}

// Constants wrap like 16-bit integers; an exponent keeps its digits past leading zeros and is
// capped only beyond any float's range; a second point, sign or exponent letter ends the number.
TEST(number_value, reads_constants_and_exponents_to_their_limits) {
  // Worked wraps: &H10001 is 65537, less 65536 gives 1; &H8000 is 32768, less 65536 gives -32768.
  // In "1E+-2" the second sign leaves the exponent without digits, so the value is 1.
  const struct {
    const char* in;
    number out;
  } cases[] = {
      {"&H7FFF", 32767},  {"&H8000", -32768},
      {"&HFFFF", -1},     {"&H10000", 0},
      {"&H10001", 1},     {"&HFFFFFFFF", -1},
      {"&O77777", 32767}, {"&O100000", -32768},
      {"&", 0},           {" & H1", 0},
      {"&x1", 0},         {"1E0003", 1000},
      {"1E-0002", 0.01f}, {"1E00000000000002", 100},
      {"1E+-2", 1},       {"1E2E3", 100},
      {"1.5.5", 1.5f},    {"- - 5", 0},
      {"+-5", 0},         {" \t-\r 2 . 5 E 1", -25},
      {"0", 0},           {"-0", 0},
      {"007", 7},         {"1E 0 0 2", 100},
  };
  for (const auto& c : cases) EXPECT_EQ(console::number_value(c.in), c.out) << '"' << c.in << '"';
  // The exponent is 39 behind many zeros. A reader that kept only the first few digits would see 0
  // and return 1; the right result is the largest float, not infinity.
  EXPECT_EQ(console::number_value("1E0000000000000000000000000000039"),
            std::numeric_limits<float>::max());
  EXPECT_EQ(console::number_value("1E99999999"), std::numeric_limits<float>::max());
}

TEST(number_value, never_fails_on_out_of_range_text) {
  EXPECT_NO_THROW(console::number_value("1E999"));
  EXPECT_NO_THROW(console::number_value("-1E999"));
  // Here the digits themselves overflow, with no exponent involved.
  EXPECT_NO_THROW(console::number_value(std::string(5000, '9')));
  EXPECT_GT(console::number_value("1E999"), 1e38f);
  EXPECT_LT(console::number_value("-1E999"), -1e38f);
  EXPECT_EQ(console::number_value("1E-999"), 0);
}

// Going through double first rounds twice; a decimal just below the midpoint of two floats then
// lands on the midpoint and ties to the wrong neighbour.
TEST(number_value, rounds_decimal_text_once_to_single_precision) {
  // The midpoint between the two floats above 1 is 1.000000178813934326171875, and this text lies
  // just below it. The nearer float is therefore the lower one, the direct successor of 1.
  EXPECT_EQ(console::number_value("1.00000017881393432617187499"), std::nextafter(1.0f, 2.0f));
  EXPECT_EQ(console::number_value("0.1"), 0.1f);
  // 16777217 is 2^24 + 1, exactly halfway between two floats, so it ties to the even 16777216.
  EXPECT_EQ(console::number_value("16777217"), 16777216.0f);
}

TEST(number_value, reads_back_what_number_text_writes) {
  // These values survive because seven digits are enough to identify them. That does not hold for
  // every float: 12345678 is written as 1.234568E+07 and would come back as 12345680.
  for (const number x : {0.5f, -12.0f, 66.66667f, 1.5e10f, -2.5e-12f, 9999999.0f, 0.001f}) {
    EXPECT_EQ(console::number_value(console::number_text(x)), x) << console::number_text(x);
  }
}

// A count past the end takes what is there, and mid numbers bytes from 1, so a start beyond the
// last byte gives an empty string.
TEST(string_operations, take_bytes_within_their_limits) {
  EXPECT_EQ(console::left("abc", 2), "ab");
  EXPECT_EQ(console::left("abc", 5), "abc");
  EXPECT_EQ(console::left("abc", 0), "");
  EXPECT_EQ(console::left("abc", 1.5f), "ab");  // counts round ties to even
  EXPECT_EQ(console::left("abc", 2.5f), "ab");
  EXPECT_EQ(console::left("abc", -0.5f), "");  // rounds to 0, which is allowed
  EXPECT_EQ(console::left("", 3), "");
  EXPECT_EQ(console::right("ab", 5), "ab");
  EXPECT_EQ(console::right("abc", 2), "bc");
  EXPECT_EQ(console::right("abc", 0), "");
  EXPECT_EQ(console::right("abc", 3), "abc");
  EXPECT_EQ(console::mid("abc", 5), "");
  EXPECT_EQ(console::mid("abc", 5, 1), "");
  EXPECT_EQ(console::mid("abc", 4), "");
  EXPECT_EQ(console::mid("abc", 3), "c");
  EXPECT_EQ(console::mid("abc", 1), "abc");
  EXPECT_EQ(console::mid("abcdef", 2, 3), "bcd");
  EXPECT_EQ(console::mid("abcdef", 5, 10), "ef");
  EXPECT_EQ(console::mid("abcdef", 2, 0), "");
  // Start 1.5 and length 2.5 both round to 2: two bytes from the second one.
  EXPECT_EQ(console::mid("abcdef", 1.5f, 2.5f), "bc");
}

// Arguments are judged after rounding: -0.6 becomes -1 and fails, whereas -0.5 becomes 0 and is a
// valid count. A start of 0.5 also becomes 0, which fails because starts begin at 1.
TEST(string_operations, fail_outside_their_domain) {
  const struct {
    const char* what;
    // Wrapped in a function so that the call runs inside EXPECT_THROW; calling it while the table
    // is built would throw outside the check.
    std::function<void()> call;
  } cases[] = {
      {"left n=-1", [] { console::left("abc", -1); }},
      {"left n=-0.6", [] { console::left("abc", -0.6f); }},
      {"right n=-1", [] { console::right("abc", -1); }},
      {"mid start=0", [] { console::mid("abc", 0); }},
      {"mid start=0.5", [] { console::mid("abc", 0.5f); }},
      {"mid start=0 len=1", [] { console::mid("abc", 0, 1); }},
      {"mid start=-1 len=1", [] { console::mid("abc", -1, 1); }},
      {"mid len=-1", [] { console::mid("abc", 1, -1); }},
      {"mid len=-1 past end", [] { console::mid("abc", 9, -1); }},
  };
  // The last case shows that a negative length fails even where the start alone would give an
  // empty string.
  for (const auto& c : cases) EXPECT_THROW(c.call(), console::program_error) << c.what;
}

TEST(byte_at, looks_inside_the_text_only) {
  EXPECT_EQ(console::byte_at("abc", 1), 'a');
  EXPECT_EQ(console::byte_at("abc", 3), 'c');
  EXPECT_EQ(console::byte_at("abc", 0), std::nullopt);
  EXPECT_EQ(console::byte_at("abc", 4), std::nullopt);
  // Bytes count as 0 to 255: where char is signed, converting this one directly would give -78.
  EXPECT_EQ(console::byte_at("\xb2", 1), 178);
}

}  // namespace
