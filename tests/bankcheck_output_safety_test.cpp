// Banks come from other people: whatever bytes they hold, the checker's report is plain
// printable text, so checking a bank can never act on the author's terminal.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "bank_fixture.hpp"
#include "bankcheck/check.hpp"

namespace {

using bank_test::index_bytes;
using bank_test::question_file;
using bank_test::temp_bank;

// Nothing but printable ASCII and line ends.
std::string raw_bytes_in(const std::string& text) {
  std::string found;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b != '\n' && (b < 32 || b >= 127)) found += std::to_string(b) + " ";
  }
  return found;
}

TEST(bankcheck_output, holds_no_hostile_byte_raw) {
  const std::vector<std::pair<const char*, std::string>> hostile = {
      {"ESC", "\x1b"},
      {"OSC title", "\x1b]0;OWNED\x07"},
      {"CSI clear", "\x1b[2J"},
      {"DCS", "\x1bP0;1|17/ab\x1b\\"},
      {"C1 CSI and OSC",
       "\x9b"
       "2J\x9d"
       "0;OWNED\x9c"},
      {"C1 range", "\x80\x85\x8d\x90\x9f"},
      {"NUL", std::string("\0", 1)},
  };
  for (const auto& [what, bytes] : hostile) {
    SCOPED_TRACE(what);
    // The bytes in a title, a number field (which becomes a file name), the file count, and in
    // every item of a question.
    temp_bank b;
    b.write("TALVO.LST", index_bytes({{"Amino " + bytes, "1", "1"},
                                      {"Enzymes", bytes, "1"},
                                      {"Fatty Acids", "3", bytes.substr(0, 1)}}));
    const std::string q = "mc 4" + bytes + ",Which " + bytes + " is first,a" + bytes + ",b,c,d," +
                          bytes + "," + bytes + ",1" + bytes;
    b.write("TALVOQ1.1", question_file({q, "T/F,Glycine" + bytes + " is small.,,,,,,,1"}));
    b.write("TALVOQ" + bytes + ".1", question_file({q}));
    b.write("TALVOQ3.1", question_file({q}));
    std::ostringstream out;
    std::ostringstream err;
    bankcheck::run({b.path().string()}, out, err);
    EXPECT_EQ(raw_bytes_in(out.str()), "") << out.str();
    EXPECT_EQ(raw_bytes_in(err.str()), "") << err.str();
    EXPECT_NE(out.str(), "");
  }
}

}  // namespace
