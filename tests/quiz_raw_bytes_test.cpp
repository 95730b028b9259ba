// Bank bytes on their way to the screen: terminal escape sequences and control bytes in a
// question are text like any other. They land in the grid as the code page 437 glyphs of their
// bytes, change neither the cursor nor the colours, and what the terminal is sent for the screen
// holds no control byte at all.
#include <string>
#include <vector>

#include "console/terminal_render.hpp"
#include "quiz_support.hpp"

using namespace quiz_test;

namespace {

// Sequences a terminal would act on: clear, home, blink red, set the title. The byte 7 that
// often ends a title is left out: it is a console control of its own (the bell).
const std::string escapes = "Acid \x1b[2J\x1b[1;1H\x1b[5;31mred\x1b]0;title\x1b\\ ";
// Bytes below 32 and above 126 that are glyphs on the PC screen, with 155 (a one-byte CSI on
// some terminals) and 255.
const std::string glyph_bytes = "\x01\x02\x13\x1b\x7f\x9b\xff.";
const std::string payload = escapes + glyph_bytes;
const std::string payload_glyphs = "Acid ←[2J←[1;1H←[5;31mred←]0;title←\\ ☺☻‼←⌂¢\u00a0.";

struct raw_run {
  temp_bank bank;
  quiz_run q{bank.path()};

  // A random quiz of a file holding the record ten times, stopped at the first key wait the
  // keys do not cover.
  explicit raw_run(const std::string& record, const std::string& keys) {
    bank.write("TALVO.LST", index_bytes({{"Amino Acids", "1", "1"}}));
    bank.write("TALVOQ1.1", question_file(std::vector<std::string>(10, record)));
    // Menu colour, separator colour, file; then draws that never add the true/false prefix and
    // never reorder choices.
    q.rng = console::scripted_random{0.0f, 0.0f, 0.0f};
    q.rng.set_fallback(0.9f);
    q.con.type("R" + keys);
    EXPECT_THROW(q.run(), console::script_exhausted);
  }

  int row_holding(const std::string& bytes) const {
    for (int r = 1; r <= console::screen_rows; ++r) {
      if (q.con.screen().row_bytes(r).find(bytes) != std::string::npos) return r;
    }
    return 0;
  }
};

// Code points of UTF-8 text.
std::vector<char32_t> code_points(const std::string& s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? b : b & (0x7F >> n);
    for (std::size_t k = 1; k < n && i + k < s.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

}  // namespace

TEST(quiz_raw_bytes, escape_sequences_and_control_glyphs_show_as_glyphs) {
  struct where_case {
    const char* name;
    std::string record;
    std::string keys;
  };
  const std::vector<where_case> cases = {
      {"true/false statement", "T/F,\"" + payload + "\",,,,,,,1", ""},
      {"choice", "mc 2ON,Which one,\"" + payload + "\",plain,,,,,1", ""},
      {"explanation line after the answer", "T/F,Plain statement,,,\"" + payload + "\",,,,1", "T"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    raw_run run(c.record, c.keys);
    const int row = run.row_holding(payload);
    ASSERT_GT(row, 0) << "the bytes are in the grid as they were stored";
    EXPECT_NE(run.q.con.row_text(row).find(payload_glyphs), std::string::npos);
    // Nothing cleared the screen or moved the cursor home: the question's header is still
    // there above the bytes.
    const int header = run.row_holding(">Question  1");
    EXPECT_GT(header, 0);
    EXPECT_LT(header, row);
    // And no colour changed within the bytes.
    const std::size_t from = run.q.con.screen().row_bytes(row).find(payload);
    const auto& first = run.q.con.screen().at(row, static_cast<int>(from) + 1);
    for (std::size_t k = 0; k < payload.size(); ++k) {
      const auto& cell = run.q.con.screen().at(row, static_cast<int>(from + k) + 1);
      EXPECT_EQ(cell.foreground, first.foreground) << "byte " << k;
      EXPECT_EQ(cell.background, first.background) << "byte " << k;
    }
  }
}

TEST(quiz_raw_bytes, the_terminal_is_sent_no_control_byte_whatever_the_bank_holds) {
  // Every byte a quoted item can hold: all but 0 (dropped), 26 (the end of the file) and the
  // quote itself. The console controls among them act on the screen model only.
  std::string every_byte;
  for (int b = 1; b < 256; ++b) {
    if (b != 26 && b != '"') every_byte += static_cast<char>(b);
  }
  raw_run run("T/F,\"" + every_byte + "\",,,\"" + every_byte + "\",,,,1", "T");
  EXPECT_NE(run.row_holding("\xfd\xfe\xff"), 0) << "the last bytes were drawn";
  // The terminal's own control strings are left empty here, so whatever remains came from the
  // grid: the closing screen's text, and a live frame painting every cell.
  console::terminal_codes no_codes;
  no_codes.move = [](int, int) { return std::string(); };
  no_codes.style = [](const console::cell_look*, const console::cell_look&) {
    return std::string();
  };
  for (const int colours : {0, 8, 16}) {
    no_codes.colours = colours;
    console::terminal_frame nothing_shown;
    const std::vector<std::pair<std::string, std::string>> outputs = {
        {"closing screen", console::screen_text(
                               run.q.con.screen(), colours,
                               [](const console::cell_look&) { return std::string(); }, "")},
        {"live frame", console::frame_update(run.q.con.screen(), true, nothing_shown, no_codes)},
    };
    for (const auto& [what, text] : outputs) {
      EXPECT_NE(text.find("²■"), std::string::npos) << what << ": the last glyphs are there";
      for (const char32_t cp : code_points(text)) {
        const bool control = (cp < 0x20 && cp != '\n') || (cp >= 0x7F && cp <= 0x9F);
        EXPECT_FALSE(control) << what << ": code point " << static_cast<unsigned>(cp) << " with "
                              << colours << " colours";
      }
    }
  }
}
