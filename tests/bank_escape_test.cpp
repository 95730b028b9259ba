// Bank bytes shown in plain text: nothing a terminal could act on survives, and what an author
// needs to find the byte (its value) is there to read.
#include <gtest/gtest.h>

#include <string>

#include "bank/escape.hpp"

namespace {

struct escape_case {
  const char* name;
  std::string bytes;
  std::string shown;
};

TEST(bank_escaped, shows_every_byte_that_is_not_printable_ascii_as_its_value) {
  const escape_case cases[] = {
      {"printable ASCII as itself", "Glycine, pH 7 (~50%) \\ \"x\"",
       "Glycine, pH 7 (~50%) \\ \"x\""},
      {"empty", "", ""},
      {"NUL", std::string("a\0b", 3), "a\\x00b"},
      {"CSI that clears the screen", "\x1b[2J", "\\x1b[2J"},
      {"OSC that sets the title", "\x1b]0;OWNED\x07", "\\x1b]0;OWNED\\x07"},
      {"DCS", "\x1bP1$r\x1b\\", "\\x1bP1$r\\x1b\\"},
      {"C1 controls 0x80-0x9f", "\x80\x9b\x9d\x9f", "\\x80\\x9b\\x9d\\x9f"},
      {"DEL", "\x7f", "\\x7f"},
      {"line ends and tab", "a\r\n\tb", "a\\x0d\\x0a\\x09b"},
      {"code page 437 and UTF-8 bytes", "\xe0 caf\xc3\xa9", "\\xe0 caf\\xc3\\xa9"},
      {"the highest byte", "\xff", "\\xff"},
  };
  for (const auto& c : cases) EXPECT_EQ(bank::escaped(c.bytes), c.shown) << c.name;
}

TEST(bank_escaped, the_result_is_printable_ascii_for_every_byte) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  for (const char c : bank::escaped(all)) {
    const auto b = static_cast<unsigned char>(c);
    EXPECT_TRUE(b >= 32 && b < 127) << "byte " << int(b);
  }
}

}  // namespace
