/*
 * Rewrites bytes outside printable ASCII as hex escapes, so a line feed becomes \x0a; a backslash
 * passes through unchanged.
 */
#include "bank/escape.hpp"

namespace bank {

std::string escaped(std::string_view bytes) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 32 && b < 127) {
      out += c;
    } else {
      out += "\\x";
      out += hex[b >> 4];
      out += hex[b & 15];
    }
  }
  return out;
}

}  // namespace bank
