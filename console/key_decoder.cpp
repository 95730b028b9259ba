#include "console/key_decoder.hpp"

#include <array>

#include "console/console.hpp"
#include "console/cp437.hpp"

namespace console {

namespace {

constexpr char esc = '\x1b';

struct sequence_key {
  std::string_view sequence;  // after modifiers are taken out (see normalise_csi)
  unsigned char scan;         // 0: the key is the plain byte in `plain`
  char plain = 0;
};

// Every form of a key that xterm, vt220, rxvt, the Linux console, tmux/screen and the common
// emulators send. Keypad keys in application mode give the characters printed on them.
constexpr sequence_key key_table[] = {
    // Arrows: normal and application cursor mode; rxvt's shifted (lower case after CSI) and
    // control (lower case after SS3) forms.
    {"\x1b[A", keys::scan_up},
    {"\x1bOA", keys::scan_up},
    {"\x1b[a", keys::scan_up},
    {"\x1bOa", keys::scan_up},
    {"\x1b[B", keys::scan_down},
    {"\x1bOB", keys::scan_down},
    {"\x1b[b", keys::scan_down},
    {"\x1bOb", keys::scan_down},
    {"\x1b[C", keys::scan_right},
    {"\x1bOC", keys::scan_right},
    {"\x1b[c", keys::scan_right},
    {"\x1bOc", keys::scan_right},
    {"\x1b[D", keys::scan_left},
    {"\x1bOD", keys::scan_left},
    {"\x1b[d", keys::scan_left},
    {"\x1bOd", keys::scan_left},
    // Home and End: xterm, vt220 / Linux console / tmux, rxvt.
    {"\x1b[H", keys::scan_home},
    {"\x1bOH", keys::scan_home},
    {"\x1b[1~", keys::scan_home},
    {"\x1b[7~", keys::scan_home},
    {"\x1b[F", keys::scan_end},
    {"\x1bOF", keys::scan_end},
    {"\x1b[4~", keys::scan_end},
    {"\x1b[8~", keys::scan_end},
    // The editing block.
    {"\x1b[2~", keys::scan_insert},
    {"\x1b[3~", keys::scan_delete},
    {"\x1b[5~", keys::scan_page_up},
    {"\x1b[6~", keys::scan_page_down},
    // F1 to F4: SS3 (xterm), CSI with the modifier taken out, vt220/rxvt, Linux console.
    {"\x1bOP", keys::scan_f(1)},
    {"\x1bOQ", keys::scan_f(2)},
    {"\x1bOR", keys::scan_f(3)},
    {"\x1bOS", keys::scan_f(4)},
    {"\x1b[P", keys::scan_f(1)},
    {"\x1b[Q", keys::scan_f(2)},
    {"\x1b[R", keys::scan_f(3)},
    {"\x1b[S", keys::scan_f(4)},
    {"\x1b[11~", keys::scan_f(1)},
    {"\x1b[12~", keys::scan_f(2)},
    {"\x1b[13~", keys::scan_f(3)},
    {"\x1b[14~", keys::scan_f(4)},
    {"\x1b[[A", keys::scan_f(1)},
    {"\x1b[[B", keys::scan_f(2)},
    {"\x1b[[C", keys::scan_f(3)},
    {"\x1b[[D", keys::scan_f(4)},
    {"\x1b[[E", keys::scan_f(5)},
    // F5 to F12 (the gaps at 16 and 22 are historical).
    {"\x1b[15~", keys::scan_f(5)},
    {"\x1b[17~", keys::scan_f(6)},
    {"\x1b[18~", keys::scan_f(7)},
    {"\x1b[19~", keys::scan_f(8)},
    {"\x1b[20~", keys::scan_f(9)},
    {"\x1b[21~", keys::scan_f(10)},
    {"\x1b[23~", keys::scan_f11},
    {"\x1b[24~", keys::scan_f12},
    // Shift+Tab is the PC's back tab.
    {"\x1b[Z", keys::scan_back_tab},
    // Keypad in application mode.
    {"\x1bOM", 0, '\r'},
    {"\x1bOj", 0, '*'},
    {"\x1bOk", 0, '+'},
    {"\x1bOl", 0, ','},
    {"\x1bOm", 0, '-'},
    {"\x1bOn", 0, '.'},
    {"\x1bOo", 0, '/'},
    {"\x1bOX", 0, '='},
    {"\x1bOp", 0, '0'},
    {"\x1bOq", 0, '1'},
    {"\x1bOr", 0, '2'},
    {"\x1bOs", 0, '3'},
    {"\x1bOt", 0, '4'},
    {"\x1bOu", 0, '5'},
    {"\x1bOv", 0, '6'},
    {"\x1bOw", 0, '7'},
    {"\x1bOx", 0, '8'},
    {"\x1bOy", 0, '9'},
};

// One step of decoding: how many bytes were used and the key they gave, if any.
struct step {
  std::size_t used = 0;  // 0: more bytes are needed
  std::optional<std::string> key;
};

std::optional<std::string> lookup(std::string_view sequence) {
  for (const sequence_key& k : key_table) {
    if (k.sequence != sequence) continue;
    if (k.scan == 0) return std::string(1, k.plain);
    return keys::extended(k.scan);
  }
  return std::nullopt;  // a sequence we know no key for (focus reports, keypad 5) is dropped
}

bool parameter_byte(char c) {
  return c >= 0x30 && c <= 0x3f;
}
bool intermediate_byte(char c) {
  return c >= 0x20 && c <= 0x2f && c != '$';
}
// rxvt ends modified editing keys with $, ^ or @ instead of ~.
bool final_byte(char c) {
  return (c >= 0x40 && c <= 0x7e) || c == '$';
}

// Modifiers (Shift, Ctrl, Alt) change nothing for the programs, so they are taken out:
// ESC[1;5C and ESC[5C are ESC[C, ESC[3;2~ is ESC[3~, rxvt's ESC[3^ and ESC[3$ are ESC[3~.
std::string normalise_csi(std::string_view parameters, char final) {
  if (final == '$' || final == '^' || final == '@') final = '~';
  std::string out = "\x1b[";
  if (final == '~') out += parameters.substr(0, parameters.find(';'));
  out += final;
  return out;
}

// A sequence broken off at the end of the bytes so far: more are waited for, unless the input
// is being flushed, when the escape is a key of its own.
step unfinished_escape(bool flush) {
  return flush ? step{1, std::string(1, esc)} : step{};
}

step escape_sequence(std::string_view s, bool flush) {
  if (s.size() < 2) return unfinished_escape(flush);
  const char kind = s[1];
  if (kind != '[' && kind != 'O') return {1, std::string(1, esc)};  // ESC, then an ordinary key
  if (s.size() < 3) return unfinished_escape(flush);
  if (kind == '[' && s[2] == '[') {  // Linux console function keys: ESC [ [ letter
    if (s.size() < 4) return unfinished_escape(flush);
    return {4, lookup(s.substr(0, 4))};
  }
  std::size_t j = 2;
  while (j < s.size() && parameter_byte(s[j])) ++j;
  if (kind == '[') {
    while (j < s.size() && intermediate_byte(s[j])) ++j;
  }
  if (j == s.size()) return unfinished_escape(flush);
  if (!final_byte(s[j])) return {j, std::nullopt};  // broken off by a control byte
  const std::string_view parameters = s.substr(2, j - 2);
  if (kind == '[') return {j + 1, lookup(normalise_csi(parameters, s[j]))};
  // SS3 with a modifier in between (ESC O 5 C, ESC O 1;2P) means the plain key too.
  return {j + 1, lookup(std::string("\x1bO") + s[j])};
}

// Typed text beyond ASCII: the code page 437 byte whose glyph it is, or nothing.
step utf8_character(std::string_view s, bool flush) {
  const auto lead = static_cast<unsigned char>(s[0]);
  std::size_t length = 0;
  char32_t cp = 0;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    cp = lead & 0x1fu;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    cp = lead & 0x0fu;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    cp = lead & 0x07u;
  } else {
    return {1, std::nullopt};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i == s.size()) return flush ? step{i, std::nullopt} : step{};
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xc0u) != 0x80u) return {i, std::nullopt};
    cp = (cp << 6) | (b & 0x3fu);
  }
  static constexpr std::array<char32_t, 5> smallest{0, 0, 0x80, 0x800, 0x10000};
  if (cp < smallest[length] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
    return {length, std::nullopt};
  const std::optional<unsigned char> byte = cp437_from_unicode(cp);
  if (!byte) return {length, std::nullopt};
  return {length, std::string(1, static_cast<char>(*byte))};
}

step decode_one(std::string_view s, bool flush, const std::array<unsigned char, 256>* charset) {
  const auto b = static_cast<unsigned char>(s[0]);
  if (b >= 0x80 && charset != nullptr) {
    const unsigned char byte = (*charset)[b];
    if (byte == 0) return {1, std::nullopt};
    return {1, std::string(1, static_cast<char>(byte))};
  }
  if (b == 0x1b) return escape_sequence(s, flush);
  if (b == 0x7f || b == 0x08) return {1, std::string(1, static_cast<char>(keys::backspace))};
  if (b == '\r' || b == '\n') return {1, std::string(1, static_cast<char>(keys::enter))};
  if (b == 0) return {1, std::nullopt};  // Ctrl+Space: byte 0 alone would read as half a key
  if (b < 0x80) return {1, std::string(1, static_cast<char>(b))};
  return utf8_character(s, flush);
}

}  // namespace

void key_decoder::decode(bool flush, std::vector<std::string>& keys) {
  std::size_t at = 0;
  while (at < pending_.size()) {
    step s = decode_one(std::string_view(pending_).substr(at), flush, charset_);
    if (s.used == 0) break;
    if (s.key) keys.push_back(std::move(*s.key));
    at += s.used;
  }
  pending_.erase(0, at);
  // What waits now is an unfinished sequence; past the longest there is, it is dropped.
  if (pending_.size() > longest_sequence) {
    pending_.clear();
    overlong_ = true;
  }
}

std::string_view key_decoder::skip_overlong(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size() && (parameter_byte(bytes[i]) || intermediate_byte(bytes[i]))) ++i;
  if (i == bytes.size()) return {};
  overlong_ = false;
  // Its final byte goes with it; a control byte or ESC that broke it off is a key of its own.
  if (final_byte(bytes[i])) ++i;
  return bytes.substr(i);
}

void key_decoder::feed(std::string_view bytes, millis now, std::vector<std::string>& keys) {
  if (bytes.empty()) return;
  last_byte_ = now;
  if (overlong_) bytes = skip_overlong(bytes);
  pending_.append(bytes);
  decode(false, keys);
}

void key_decoder::expire(millis now, std::vector<std::string>& keys) {
  if (now - last_byte_ < escape_wait) return;
  overlong_ = false;  // the line went quiet: what comes next starts afresh
  if (pending_.empty()) return;
  decode(true, keys);
}

std::optional<key_decoder::millis> key_decoder::deadline() const {
  if (pending_.empty() && !overlong_) return std::nullopt;
  return last_byte_ + escape_wait;
}

}  // namespace console
