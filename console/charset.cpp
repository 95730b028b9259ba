#include "console/charset.hpp"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "console/cp437.hpp"

namespace console {

namespace {

// What iconv_open returns when it cannot convert: the C interface's (iconv_t)-1.
iconv_t no_conversion() {
  return reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
}

// The VT100 line-drawing letter nearest to a glyph, and an ASCII form for terminals without
// that set. Double lines become single ones: VT100 has no others.
struct nearest {
  char32_t glyph;
  char acs;
  char ascii;
};

constexpr nearest nearest_forms[] = {
    {0x2591, 'a', '#'}, {0x2592, 'a', '#'}, {0x2593, 'a', '#'}, {0x2588, '0', '#'},
    {0x2584, '0', '_'}, {0x2580, '0', '"'}, {0x258C, '0', '#'}, {0x2590, '0', '#'},
    {0x25A0, '0', '#'}, {0x2502, 'x', '|'}, {0x2551, 'x', '|'}, {0x2500, 'q', '-'},
    {0x2550, 'q', '='}, {0x250C, 'l', '+'}, {0x2554, 'l', '+'}, {0x2552, 'l', '+'},
    {0x2553, 'l', '+'}, {0x2510, 'k', '+'}, {0x2557, 'k', '+'}, {0x2555, 'k', '+'},
    {0x2556, 'k', '+'}, {0x2514, 'm', '+'}, {0x255A, 'm', '+'}, {0x2558, 'm', '+'},
    {0x2559, 'm', '+'}, {0x2518, 'j', '+'}, {0x255D, 'j', '+'}, {0x255B, 'j', '+'},
    {0x255C, 'j', '+'}, {0x251C, 't', '+'}, {0x2560, 't', '+'}, {0x255E, 't', '+'},
    {0x255F, 't', '+'}, {0x2524, 'u', '+'}, {0x2563, 'u', '+'}, {0x2561, 'u', '+'},
    {0x2562, 'u', '+'}, {0x2534, 'v', '+'}, {0x2569, 'v', '+'}, {0x2567, 'v', '+'},
    {0x2568, 'v', '+'}, {0x252C, 'w', '+'}, {0x2566, 'w', '+'}, {0x2564, 'w', '+'},
    {0x2565, 'w', '+'}, {0x253C, 'n', '+'}, {0x256C, 'n', '+'}, {0x256A, 'n', '+'},
    {0x256B, 'n', '+'}, {0x00B0, 'f', 'o'}, {0x00B1, 'g', '+'}, {0x00B7, '~', '.'},
    {0x2219, '~', '.'}, {0x2022, '~', '*'}, {0x2190, ',', '<'}, {0x2192, '+', '>'},
    {0x2191, '-', '^'}, {0x2193, '.', 'v'}, {0x2666, '`', '*'}, {0x2264, 'y', '<'},
    {0x2265, 'z', '>'}, {0x03C0, '{', 'p'}, {0x00A3, '}', 'L'}, {0x263A, 0, 'o'},
    {0x263B, 0, 'o'},   {0x203C, 0, '!'},   {0x2195, 0, '|'},   {0x2194, 0, '-'},
    {0x25BA, 0, '>'},   {0x25C4, 0, '<'},   {0x25B2, 0, '^'},   {0x25BC, 0, 'v'},
    {0x00A0, 0, ' '},   {0x2302, 0, '^'},   {0x221E, 0, '8'},   {0x2248, 0, '~'},
    {0x2261, 0, '='},   {0x00F7, 0, '/'},   {0x221A, 0, 'v'},   {0x00B2, 0, '2'},
    {0x207F, 0, 'n'},   {0x00DF, 0, 'B'},   {0x03B1, 0, 'a'},   {0x00B5, 0, 'u'},
};

// One character in `to`, when it is a single byte that shows (not a control).
std::optional<char> one_byte(iconv_t to, char32_t cp) {
  wchar_t in_char = static_cast<wchar_t>(cp);
  char out[8];
  char* in = reinterpret_cast<char*>(&in_char);
  char* outp = out;
  std::size_t in_left = sizeof in_char, out_left = sizeof out;
  iconv(to, nullptr, nullptr, nullptr, nullptr);
  if (iconv(to, &in, &in_left, &outp, &out_left) == static_cast<std::size_t>(-1)) return {};
  if (iconv(to, nullptr, nullptr, &outp, &out_left) == static_cast<std::size_t>(-1)) return {};
  if (outp - out != 1) return {};
  const auto b = static_cast<unsigned char>(out[0]);
  if (b < 0x20 || b == 0x7f || (b >= 0x80 && b < 0xa0)) return {};
  return out[0];
}

// The terminal's byte for a line-drawing letter, from acsc's pairs.
std::optional<char> alternate_byte(const alternate_set& acs, char letter) {
  if (acs.enter.empty() || acs.leave.empty()) return {};
  for (std::size_t i = 0; i + 1 < acs.acsc.size(); i += 2)
    if (acs.acsc[i] == letter) return acs.acsc[i + 1];
  return {};
}

}  // namespace

namespace {

// The locale the environment names for characters, as setlocale would take it.
std::string_view ctype_locale_name() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

// Whether a locale name says UTF-8 or the C/POSIX locale by itself: most do, and then no
// locale file need be read at start-up.
bool plainly_utf8_or_c(std::string_view name) {
  if (name.empty() || name == "C" || name == "POSIX") return true;
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  std::string codeset;
  for (const char c : name.substr(dot + 1, name.find('@', dot) - dot - 1))
    if (c != '-' && c != '_')
      codeset += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return codeset == "utf8";
}

}  // namespace

std::optional<std::string> eight_bit_codeset() {
  if (plainly_utf8_or_c(ctype_locale_name())) return {};
  const locale_t here = newlocale(LC_CTYPE_MASK, "", nullptr);
  if (here == nullptr) return {};
  std::string codeset = nl_langinfo_l(CODESET, here);
  freelocale(here);
  if (codeset.empty() || codeset == "UTF-8" || codeset == "ANSI_X3.4-1968") return {};
  return codeset;
}

namespace {

const nearest* nearest_form(char32_t cp) {
  const nearest* form = nullptr;
  for (const nearest& n : nearest_forms)
    if (n.glyph == cp) form = &n;
  return form;
}

// The bytes that show one glyph, best first: ASCII as it is, the code set's own byte, the
// terminal's line-drawing set, the code set's transliteration, then the nearest ASCII or "?".
std::string glyph_text(char32_t cp, iconv_t to, iconv_t close_to, const alternate_set& acs) {
  if (cp < 0x80) return std::string(1, static_cast<char>(cp));
  if (to != no_conversion()) {
    if (const auto own = one_byte(to, cp)) return std::string(1, *own);
  }
  const nearest* form = nearest_form(cp);
  if (form != nullptr && form->acs != 0) {
    if (const auto alt = alternate_byte(acs, form->acs)) return acs.enter + *alt + acs.leave;
  }
  if (close_to != no_conversion()) {
    if (const auto close = one_byte(close_to, cp); close && *close != '?')
      return std::string(1, *close);
  }
  return std::string(1, form != nullptr ? form->ascii : '?');
}

}  // namespace

glyph_texts glyphs_for_codeset(const std::string& codeset, const alternate_set& acs) {
  glyph_texts texts;
  const iconv_t to = iconv_open(codeset.c_str(), "WCHAR_T");
  const iconv_t close_to = iconv_open((codeset + "//TRANSLIT").c_str(), "WCHAR_T");
  for (int b = 0; b < 256; ++b)
    texts[static_cast<std::size_t>(b)] =
        glyph_text(cp437_glyph(static_cast<unsigned char>(b)), to, close_to, acs);
  if (to != no_conversion()) iconv_close(to);
  if (close_to != no_conversion()) iconv_close(close_to);
  return texts;
}

std::array<unsigned char, 256> cp437_of_codeset(const std::string& codeset) {
  std::array<unsigned char, 256> table{};
  for (int b = 0; b < 128; ++b) table[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b);
  const iconv_t from = iconv_open("WCHAR_T", codeset.c_str());
  if (from == no_conversion()) return table;
  for (int b = 128; b < 256; ++b) {
    char in_char = static_cast<char>(b);
    wchar_t cp = 0;
    char* in = &in_char;
    char* out = reinterpret_cast<char*>(&cp);
    std::size_t in_left = 1, out_left = sizeof cp;
    iconv(from, nullptr, nullptr, nullptr, nullptr);
    if (iconv(from, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1)) continue;
    if (const auto byte = cp437_from_unicode(static_cast<char32_t>(cp)))
      table[static_cast<std::size_t>(b)] = *byte;
  }
  iconv_close(from);
  return table;
}

}  // namespace console
