#pragma once
// The bytes that show each code page 437 glyph on a terminal whose locale names a codeset other
// than UTF-8 (ISO-8859-1, KOI8-R and the like): the codeset's own character where it has one of
// a single byte, else the terminal's alternate character set (line drawing, blocks, shades)
// where its terminfo entry declares one, else a close ASCII form. Under UTF-8, and under the
// C/POSIX locale (often all an ssh session has, on a UTF-8 terminal), glyphs go as UTF-8.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace console {

using glyph_texts = std::array<std::string, 256>;

// What a terminal offers for its alternate character set, from terminfo: `acsc` pairs a
// VT100 line-drawing letter with the terminal's byte for it; `enter`/`leave` switch the set on
// and off (smacs, rmacs).
struct alternate_set {
  std::string acsc, enter, leave;
};

// The codeset the locale of the environment names for characters (LC_ALL, LC_CTYPE, LANG), or
// nullopt when glyphs should go as UTF-8: a UTF-8 codeset, the C/POSIX locale, or a locale the
// system does not have.
std::optional<std::string> eight_bit_codeset();

// The text of every glyph for `codeset`. Every text shows as one cell.
glyph_texts glyphs_for_codeset(const std::string& codeset, const alternate_set& acs);

// For the keyboard of such a terminal: the code page 437 byte of each of the codeset's bytes
// (0 where it has none). Bytes below 128 are themselves.
std::array<unsigned char, 256> cp437_of_codeset(const std::string& codeset);

}  // namespace console
