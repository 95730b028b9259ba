#include "console/text.hpp"

#include <cctype>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

#include "console/error.hpp"

namespace console {

namespace {

std::size_t count_arg(number n, const char* op) {
  const int v = to_int(n);
  if (v < 0) throw program_error(std::string("illegal function call in ") + op);
  return static_cast<std::size_t>(v);
}

bool skippable(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Blanks and line breaks between the parts of a number are read past.
std::size_t skip_blanks(std::string_view text, std::size_t i) {
  while (i < text.size() && skippable(static_cast<unsigned char>(text[i]))) ++i;
  return i;
}

int digit_value(int c, int base) {
  int d = -1;
  if (c >= '0' && c <= '9') d = c - '0';
  if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
  return d < base ? d : -1;
}

// "&H" or "&O" at i and the digits after them; nothing when no such prefix stands there.
std::optional<number> radix_constant(std::string_view text, std::size_t i) {
  if (i + 1 >= text.size() || text[i] != '&') return std::nullopt;
  const char k = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
  if (k != 'H' && k != 'O') return std::nullopt;
  const int base = (k == 'H') ? 16 : 8;
  long v = 0;
  for (std::size_t j = i + 2; j < text.size(); ++j) {
    const int d = digit_value(std::toupper(static_cast<unsigned char>(text[j])), base);
    if (d < 0) break;
    v = v * base + d;
    if (v > 0xFFFFF) break;
  }
  // Like a 16-bit integer constant: values past 32767 wrap negative.
  v &= 0xFFFF;
  if (v > 32767) v -= 65536;
  return static_cast<number>(v);
}

// The sign, digits and one point from i on, blanks left out; i ends after them.
std::string mantissa_text(std::string_view text, std::size_t& i) {
  std::string s;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) s += text[i++];
  bool point = false;
  for (i = skip_blanks(text, i); i < text.size(); i = skip_blanks(text, i)) {
    const char c = text[i];
    if (c == '.' && !point)
      point = true;
    else if (c < '0' || c > '9')
      break;
    s += c;
    ++i;
  }
  return s;
}

// "E" or "D" at i and the exponent after it as strtof reads it ("e-5"); empty when no digit
// follows.
std::string exponent_text(std::string_view text, std::size_t i) {
  if (i >= text.size() || (text[i] != 'E' && text[i] != 'e' && text[i] != 'D' && text[i] != 'd'))
    return {};
  std::size_t j = skip_blanks(text, i + 1);
  std::string e = "e";
  if (j < text.size() && (text[j] == '-' || text[j] == '+')) e += text[j++];
  bool digits = false;
  for (j = skip_blanks(text, j); j < text.size() && text[j] >= '0' && text[j] <= '9';
       j = skip_blanks(text, j + 1)) {
    // Leading zeros carry nothing; dropping them keeps the cap below from cutting real digits.
    const bool leading_zero = text[j] == '0' && (e.size() == 1 || e.back() < '0');
    if (!leading_zero && e.size() < 8) e += text[j];
    digits = true;
  }
  return digits ? e : std::string();
}

}  // namespace

int to_int(number x) {
  if (!std::isfinite(x) || x < -32768.5f || x >= 32767.5f) throw program_error("overflow");
  // Ties to even, by hand rather than nearbyint: that one is the only reason the programs
  // would load the maths library at start-up. Within this range x - floor(x) is exact.
  const float below = std::floor(x);
  const float rest = x - below;
  const bool below_even = std::floor(below * 0.5f) * 2.0f == below;
  const float r = rest > 0.5f || (rest == 0.5f && !below_even) ? below + 1.0f : below;
  return static_cast<int>(r);
}

number floor_of(number x) {
  return std::floor(x);
}

std::string number_text(number x) {
  std::string sign = (x < 0) ? "-" : " ";
  const float a = std::fabs(x);
  if (a == 0.0f) return " 0";
  if (std::isnan(a) || std::isinf(a)) return sign + "0";
  // Seven significant digits, as single precision carries.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6e", static_cast<double>(a));
  // buf: d.dddddde[+-]xx
  std::string digits;
  digits += buf[0];
  for (int i = 2; i < 8; ++i) digits += buf[i];
  const int exp10 = std::atoi(buf + 9);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int nd = static_cast<int>(digits.size());
  if (exp10 >= 7 || exp10 < -8) {
    std::string m = digits.substr(0, 1);
    if (nd > 1) m += "." + digits.substr(1);
    char e[16];
    std::snprintf(e, sizeof e, "E%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
    return sign + m + e;
  }
  std::string out;
  if (exp10 >= 0) {
    if (nd <= exp10 + 1) {
      out = digits + std::string(static_cast<std::size_t>(exp10 + 1 - nd), '0');
    } else {
      out = digits.substr(0, static_cast<std::size_t>(exp10 + 1)) + "." +
            digits.substr(static_cast<std::size_t>(exp10 + 1));
    }
  } else {
    out = "." + std::string(static_cast<std::size_t>(-exp10 - 1), '0') + digits;
  }
  return sign + out;
}

number number_value(std::string_view text) {
  std::size_t i = skip_blanks(text, 0);
  if (const auto constant = radix_constant(text, i)) return *constant;
  std::string s = mantissa_text(text, i);  // a clean copy for strtof
  if (s.find_first_of("0123456789") == std::string::npos) return 0;
  s += exponent_text(text, skip_blanks(text, i));
  // Straight to single precision: going through double would round twice.
  const float v = std::strtof(s.c_str(), nullptr);
  if (std::isinf(v))
    return v < 0 ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
  return v;
}

std::string left(std::string_view s, number n) {
  const std::size_t k = count_arg(n, "left");
  return std::string(s.substr(0, std::min(k, s.size())));
}

std::string right(std::string_view s, number n) {
  const std::size_t k = count_arg(n, "right");
  if (k >= s.size()) return std::string(s);
  return std::string(s.substr(s.size() - k));
}

std::string mid(std::string_view s, number start) {
  const int st = to_int(start);
  if (st < 1) throw program_error("illegal function call in mid");
  const auto b = static_cast<std::size_t>(st - 1);
  if (b >= s.size()) return {};
  return std::string(s.substr(b));
}

std::string mid(std::string_view s, number start, number len) {
  const int st = to_int(start);
  const std::size_t k = count_arg(len, "mid");
  if (st < 1) throw program_error("illegal function call in mid");
  const auto b = static_cast<std::size_t>(st - 1);
  if (b >= s.size()) return {};
  return std::string(s.substr(b, k));
}

std::optional<unsigned char> byte_at(std::string_view s, std::size_t i) {
  if (i < 1 || i > s.size()) return std::nullopt;
  return static_cast<unsigned char>(s[i - 1]);
}

}  // namespace console
