#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/key_decoder.hpp"

namespace {

using console::key_decoder;
using ms = key_decoder::millis;
using keylist = std::vector<std::string>;

std::string ext(unsigned char scan) {
  return console::keys::extended(scan);
}
std::string byte(int b) {
  return std::string(1, static_cast<char>(b));
}

// Everything arrives at once, then the line goes quiet long enough for any wait to end.
keylist decode_all(std::string_view bytes) {
  key_decoder d;
  keylist out;
  d.feed(bytes, ms{1000}, out);
  d.expire(ms{2000}, out);
  return out;
}

struct key_case {
  const char* what;
  std::string bytes;
  keylist keys;
};

const std::string up = ext(72), down = ext(80), left = ext(75), right = ext(77), home = ext(71),
                  end = ext(79), page_up = ext(73), page_down = ext(81), ins = ext(82),
                  del = ext(83);

const std::vector<key_case> key_cases = {
    // Plain bytes.
    {"letters and digits", "aZ9", {"a", "Z", "9"}},
    {"carriage return is Enter", "\r", {byte(13)}},
    {"line feed is Enter too", "\n", {byte(13)}},
    {"DEL is Backspace", "\x7f", {byte(8)}},
    {"Ctrl+H is Backspace", "\b", {byte(8)}},
    {"Ctrl+S reaches the program", "\x13", {byte(19)}},
    {"Ctrl+C is a byte, not a signal", "\x03", {byte(3)}},
    {"tab stays a tab", "\t", {byte(9)}},
    {"Ctrl+Space would be half an extended key: dropped", std::string(1, '\0') + "a", {"a"}},
    {"lone ESC", "\x1b", {byte(27)}},
    {"two ESCs", "\x1b\x1b", {byte(27), byte(27)}},
    {"ESC then a letter (Alt+x) is ESC and the letter", "\x1bx", {byte(27), "x"}},
    // Cursor keys in normal and application mode, and modified.
    {"arrows, normal mode", "\x1b[A\x1b[B\x1b[C\x1b[D", {up, down, right, left}},
    {"arrows, application mode", "\x1bOA\x1bOB\x1bOC\x1bOD", {up, down, right, left}},
    {"xterm Ctrl+Right", "\x1b[1;5C", {right}},
    {"xterm Shift+Alt+Up", "\x1b[1;4A", {up}},
    {"old xterm Ctrl+Left", "\x1b[5D", {left}},
    {"SS3 with modifier", "\x1bO5C", {right}},
    {"rxvt Shift+Up and Ctrl+Down", "\x1b[a\x1bOb", {up, down}},
    // Home and End in all their forms.
    {"Home: xterm", "\x1b[H\x1bOH", {home, home}},
    {"Home: vt220, Linux console, tmux", "\x1b[1~", {home}},
    {"Home: rxvt", "\x1b[7~", {home}},
    {"End: xterm", "\x1b[F\x1bOF", {end, end}},
    {"End: vt220 and rxvt", "\x1b[4~\x1b[8~", {end, end}},
    {"Ctrl+Home", "\x1b[1;5H", {home}},
    {"editing block", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {ins, del, page_up, page_down}},
    {"Shift+Delete", "\x1b[3;2~", {del}},
    {"rxvt modified editing keys", "\x1b[3^\x1b[5$\x1b[6@", {del, page_up, page_down}},
    // Function keys.
    {"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {ext(59), ext(60), ext(61), ext(62)}},
    {"F1-F4 vt220", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {ext(59), ext(60), ext(61), ext(62)}},
    {"F1-F5 Linux console",
     "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
     {ext(59), ext(60), ext(61), ext(62), ext(63)}},
    {"xterm Shift+F1 and Ctrl+F4", "\x1b[1;2P\x1b[1;5S", {ext(59), ext(62)}},
    {"F5-F10",
     "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
     {ext(63), ext(64), ext(65), ext(66), ext(67), ext(68)}},
    {"F11 and F12 have the PC's late codes", "\x1b[23~\x1b[24~", {ext(133), ext(134)}},
    {"Ctrl+F12", "\x1b[24;5~", {ext(134)}},
    {"Shift+Tab", "\x1b[Z", {ext(15)}},
    {"keypad Enter and digits in application mode",
     "\x1bOM\x1bOq\x1bOp\x1bOk",
     {byte(13), "1", "0", "+"}},
    // Things that are not keys vanish without taking neighbours with them.
    {"unknown CSI dropped", "a\x1b[99~b", {"a", "b"}},
    {"focus reports dropped", "\x1b[I\x1b[O", {}},
    {"keypad 5 (no key) dropped", "\x1b[E\x1bOE", {}},
    {"bracketed paste marks dropped, text kept", "\x1b[200~hi\x1b[201~", {"h", "i"}},
    {"long CSI dropped whole", "\x1b[" + std::string(40, '1') + "~x", {"x"}},
    {"CSI broken off by Enter", "\x1b[1\r", {byte(13)}},
    // Typed UTF-8.
    {"accented letters map to their code page byte", "\xc3\xa9\xc3\x87", {byte(130), byte(128)}},
    {"Greek and symbols", "\xce\xb1\xc2\xb0\xe2\x96\x88", {byte(224), byte(248), byte(219)}},
    {"no-break space is 255", "\xc2\xa0", {byte(255)}},
    {"characters without a glyph are dropped", "a\xe2\x82\xac\xf0\x9f\x98\x80z", {"a", "z"}},
    {"glyphs of control bytes are not typed controls", "\xe2\x98\xba\xe2\x86\x90", {}},
    {"stray continuation and bad lead bytes dropped",
     "\x80\xc0\xff"
     "a",
     {"a"}},
    {"overlong encoding dropped",
     "\xc1\x81\xe0\x80\x81"
     "b",
     {"b"}},
    {"surrogate dropped",
     "\xed\xa0\x80"
     "c",
     {"c"}},
    {"truncated UTF-8 before ASCII dropped",
     "\xc3"
     "d",
     {"d"}},
    {"truncated UTF-8 at the end dropped after the wait", "e\xe2\x96", {"e"}},
    {"ESC [ with nothing after is ESC and [", "\x1b[", {byte(27), "["}},
    {"ESC O with nothing after is ESC and O", "\x1bO", {byte(27), "O"}},
    {"a run of keys", "q\x1b[Aq\r\x7f", {"q", up, "q", byte(13), byte(8)}},
};

TEST(key_decoder, decodes_the_table) {
  for (const key_case& c : key_cases) EXPECT_EQ(decode_all(c.bytes), c.keys) << c.what;
}

// The same keys when every byte arrives on its own, within the ESC wait.
TEST(key_decoder, sequences_split_into_single_bytes) {
  for (const key_case& c : key_cases) {
    key_decoder d;
    keylist out;
    ms t{1000};
    for (const char b : c.bytes) {
      d.feed(std::string_view(&b, 1), t, out);
      t += ms{5};
    }
    d.expire(t + ms{1000}, out);
    EXPECT_EQ(out, c.keys) << c.what;
  }
}

TEST(key_decoder, escape_waits_for_a_continuation) {
  key_decoder d;
  keylist out;
  d.feed("\x1b", ms{0}, out);
  EXPECT_TRUE(out.empty());
  ASSERT_TRUE(d.deadline().has_value());
  EXPECT_EQ(*d.deadline(), ms{50});
  d.expire(ms{49}, out);
  EXPECT_TRUE(out.empty()) << "ESC given before its wait was over";
  d.feed("[", ms{30}, out);  // the wait runs from the newest byte
  d.expire(ms{70}, out);
  EXPECT_TRUE(out.empty());
  d.feed("C", ms{75}, out);
  EXPECT_EQ(out, keylist{right});
  EXPECT_FALSE(d.deadline().has_value());
}

TEST(key_decoder, escape_alone_is_given_after_the_wait) {
  key_decoder d;
  keylist out;
  d.feed("\x1b", ms{0}, out);
  d.expire(ms{50}, out);
  EXPECT_EQ(out, keylist{byte(27)});
  // A key typed later stands on its own rather than joining the old ESC.
  d.feed("[A", ms{200}, out);
  EXPECT_EQ(out, (keylist{byte(27), "[", "A"}));
}

TEST(key_decoder, plain_bytes_need_no_wait) {
  key_decoder d;
  keylist out;
  d.feed("x\r", ms{0}, out);
  EXPECT_EQ(out, (keylist{"x", byte(13)}));
  EXPECT_FALSE(d.deadline().has_value());
}

// A program busy for a while may find a whole sequence waiting at once; that is still one key.
TEST(key_decoder, late_read_keeps_a_sequence_whole) {
  key_decoder d;
  keylist out;
  d.feed("\x1b[2", ms{0}, out);
  d.feed("4~", ms{500}, out);
  EXPECT_EQ(out, keylist{ext(134)});
}

// Line noise or a program that streams parameters: a sequence longer than any key is dropped as
// it comes, however long it runs, and what follows it decodes as usual.
TEST(key_decoder, overlong_sequence_is_dropped_with_bounded_memory) {
  const std::string digits(4096, '7');
  struct ending {
    const char* what;
    std::string tail;
    keylist keys;
  };
  const std::vector<ending> endings = {
      {"its final byte goes with it", "~a", {"a"}},
      {"an ESC breaks it off and starts a key", "\x1b[A", {up}},
      {"a control byte breaks it off and is a key", "\rb", {byte(13), "b"}},
  };
  for (const ending& e : endings) {
    key_decoder d;
    keylist out;
    ms t{0};
    d.feed("\x1b[", t, out);
    for (int i = 0; i < 2000; ++i) {
      d.feed(digits, t += ms{1}, out);
      ASSERT_LE(d.held_bytes(), key_decoder::longest_sequence) << e.what;
    }
    EXPECT_TRUE(out.empty()) << e.what;
    d.feed(e.tail, t += ms{1}, out);
    d.expire(t + ms{1000}, out);
    EXPECT_EQ(out, e.keys) << e.what;
  }
  // The longest sequence still decodes byte by byte, and one that stops within its wait is only
  // dropped.
  key_decoder d;
  keylist out;
  const std::string longest =
      "\x1b[1;" + std::string(key_decoder::longest_sequence - 6, '0') + "5C";
  ASSERT_EQ(longest.size(), key_decoder::longest_sequence);
  for (const char b : longest) d.feed(std::string_view(&b, 1), ms{0}, out);
  EXPECT_EQ(out, keylist{right});
  out.clear();
  d.feed("\x1bO" + digits, ms{0}, out);
  ASSERT_TRUE(d.deadline().has_value());
  d.expire(ms{100}, out);
  d.feed("5", ms{200}, out);  // after the line went quiet: an ordinary key
  EXPECT_EQ(out, keylist{"5"});
}

}  // namespace
