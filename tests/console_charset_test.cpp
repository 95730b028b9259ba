// Glyphs on terminals whose charset is not UTF-8: the charset's own byte where it has one, the
// alternate character set where the terminal declares the letter, else a close ASCII form;
// always one cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/charset.hpp"

namespace {

// xterm's entry: no arrows and no block in its set.
const console::alternate_set xterm_set{"``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~",
                                       "\x1b(0", "\x1b(B"};
// A PC-like terminal whose set has the block and the arrows, at bytes of its own.
const console::alternate_set pc_set{"0\xdb,\x11", "\x1b[11m", "\x1b[10m"};

// Wraps one letter in the enter and leave strings of xterm_set, so it fits only the cases that use
// that set; the pc_set cases spell out their own escapes.
std::string in_set(char c) {
  return std::string("\x1b(0") + c + "\x1b(B";
}

// The glyph is a code page 437 byte, a null alternate_set means the terminal has none, and text is
// the whole byte string expected, including any escapes around an alternate letter.
struct glyph_case {
  const char* what;
  const char* codeset;
  const console::alternate_set* alternate_set;
  unsigned char glyph;
  std::string text;
};

TEST(charset, each_glyph_as_the_terminal_can_show_it) {
  const std::vector<glyph_case> cases = {
      {"ASCII stays", "ISO-8859-1", &xterm_set, 'A', "A"},
      {"e acute is Latin-1's", "ISO-8859-1", &xterm_set, 130, "\xe9"},
      {"middle dot is Latin-1's", "ISO-8859-1", &xterm_set, 250, "\xb7"},
      {"no-break space is Latin-1's", "ISO-8859-1", &xterm_set, 255, "\xa0"},
      {"the dark shade by the alternate set", "ISO-8859-1", &xterm_set, 178, in_set('a')},
      {"the block: xterm's set lacks it", "ISO-8859-1", &xterm_set, 219, "#"},
      {"the block where the set has it", "ISO-8859-1", &pc_set, 219, "\x1b[11m\xdb\x1b[10m"},
      {"a double line as the single one", "ISO-8859-1", &xterm_set, 205, in_set('q')},
      {"a corner", "ISO-8859-1", &xterm_set, 218, in_set('l')},
      {"the shade without an alternate set", "ISO-8859-1", nullptr, 178, "#"},
      {"a line without an alternate set", "ISO-8859-1", nullptr, 179, "|"},
      {"the face has no close form but o", "ISO-8859-1", &xterm_set, 1, "o"},
      {"the arrow left where the set has it", "ISO-8859-1", &pc_set, 27, "\x1b[11m\x11\x1b[10m"},
      {"the arrow left otherwise", "ISO-8859-1", &xterm_set, 27, "<"},
      {"KOI8-R's box drawing is in its C1 range: the alternate set", "KOI8-R", &xterm_set, 196,
       in_set('q')},
      {"KOI8-R has no e acute, nor a close form of it", "KOI8-R", &xterm_set, 130, "?"},
      {"KOI8-R's degree sign is in its C1 range too", "KOI8-R", &xterm_set, 248, in_set('f')},
  };
  for (const glyph_case& c : cases) {
    const console::glyph_texts texts = console::glyphs_for_codeset(
        c.codeset, c.alternate_set != nullptr ? *c.alternate_set : console::alternate_set{});
    EXPECT_EQ(texts[c.glyph], c.text) << c.what;
  }
}

TEST(charset, every_glyph_is_one_cell_and_never_a_control) {
  for (const char* codeset : {"ISO-8859-1", "KOI8-R", "ISO-8859-15", "CP1252"}) {
    for (const bool with_set : {true, false}) {
      const console::glyph_texts texts =
          console::glyphs_for_codeset(codeset, with_set ? xterm_set : console::alternate_set{});
      for (int b = 1; b < 256; ++b) {
        std::string t = texts[static_cast<std::size_t>(b)];
        // Takes off the escapes so that the size check counts what fills the cell: in_set('q') is
        // 7 bytes, and 7 - 6 leaves the one at offset 3.
        if (t.starts_with("\x1b(0") && t.ends_with("\x1b(B")) t = t.substr(3, t.size() - 6);
        ASSERT_EQ(t.size(), 1u) << codeset << " glyph " << b;
        const auto c = static_cast<unsigned char>(t[0]);
        // Bytes 0x80 to 0x9f count as controls for each charset here, CP1252 included, though that
        // one has printable characters there.
        EXPECT_TRUE(c >= 0x20 && c != 0x7f && !(c >= 0x80 && c < 0xa0))
            << codeset << " glyph " << b << " sent as control byte " << int{c};
      }
    }
  }
}

// This table runs the other way: the index is the byte typed in the terminal's charset, the value
// its code page 437 byte. A 0 marks a byte with no counterpart, as 0xbe shows.
TEST(charset, typed_bytes_of_the_charset_become_code_page_437) {
  const auto latin = console::cp437_of_codeset("ISO-8859-1");
  EXPECT_EQ(latin['a'], 'a');
  EXPECT_EQ(latin[0xe9], 130) << "e acute";
  EXPECT_EQ(latin[0xfc], 129) << "u umlaut";
  EXPECT_EQ(latin[0xbe], 0) << "three quarters: code page 437 has none";
}

}  // namespace
