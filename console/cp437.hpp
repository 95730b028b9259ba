#pragma once
#include <optional>
#include <string>

namespace console {

// Unicode code point of the code page 437 glyph for a byte. Every byte has a glyph, the control
// range included (1 and 2 are faces, 19 is a double exclamation mark, 27 an arrow); byte 0 and
// 255 show as a blank and a no-break space.
char32_t cp437_glyph(unsigned char byte);

// The UTF-8 bytes of a code point.
std::string utf8_of(char32_t cp);

// The byte whose glyph is the code point, for typed text; nullopt when code page 437 has none.
std::optional<unsigned char> cp437_from_unicode(char32_t cp);

}  // namespace console

namespace console::glyphs {
// Code page 437 bytes the screens draw with.
constexpr char shade = static_cast<char>(178);
constexpr char middle_dot = static_cast<char>(250);
}  // namespace console::glyphs
