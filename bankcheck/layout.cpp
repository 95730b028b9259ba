#include "bankcheck/layout.hpp"

#include <vector>

#include "bank/bank.hpp"
#include "bank/escape.hpp"
#include "bank/keywords.hpp"
#include "bank/question_file.hpp"
#include "console/cp437.hpp"
#include "console/item_reader.hpp"

namespace bankcheck {

namespace {

std::string hex4(char32_t cp) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out = "U+";
  for (int shift = cp > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) out += digits[(cp >> shift) & 15];
  return out;
}

// A UTF-8 multi-byte character at text[i]: its length and code point, or 0.
std::size_t utf8_at(const std::string& text, std::size_t i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  std::size_t len = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (i + len > text.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms and surrogates are no characters.
  if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return len;
}

// Bytes the console acts on instead of drawing them; a CR LF pair inside a quoted item is
// checked on its own below.
bool console_control(unsigned char b) {
  return (b >= 7 && b <= 12) || b == 21 || (b >= 28 && b <= 31);
}

// A type the quiz or the shuffler knows, drop mark aside: where a record starts.
bool starts_a_record(std::string_view item) {
  if (item.starts_with(bank::drop_mark)) item.remove_prefix(1);
  return item.starts_with(bank::true_false_type) || item.starts_with(bank::choice_type) ||
         item == bank::matching_type || item == bank::hangman_type || item == bank::list_type ||
         item == bank::number_type || item == bank::number_word_type || item == bank::page_type;
}

struct read_item {
  std::string text;
  item_place at;
};

// The items of a file as the programs read them, to find where each record starts.
struct file_items {
  std::vector<read_item> items;

  explicit file_items(const std::string& bytes) {
    console::item_reader in(bytes);
    // Ten records and the marker, with room to find where a shifted record ends.
    while (!in.only_blanks_left() && items.size() < 200) {
      std::string text = in.read_item();
      const auto p = in.place_of(in.item_start());
      items.push_back({std::move(text), {p.line, p.column}});
    }
  }

  std::size_t size() const { return items.size(); }

  // The marker ends the records wherever it stands; what follows it is the reader's finding.
  bool is_marker(std::size_t j) const { return items[j].text == "EOF"; }

  bool record_start(std::size_t j) const {
    return j < items.size() && (starts_a_record(items[j].text) || is_marker(j));
  }

  // Item k of the record from `first` up to `next`; empty past either end.
  const std::string& text_of(std::size_t first, std::size_t next, std::size_t k) const {
    static const std::string none;
    return first + k < next && first + k < items.size() ? items[first + k].text : none;
  }
};

// A file that starts with a byte-order mark is misread from its first type on.
bool check_byte_order_mark(bank_view& b, const std::string& name, const std::string& bytes) {
  if (!bytes.starts_with("\xef\xbb\xbf")) return false;
  b.add_placed({severity::error, name, 0, 0, 1, 1,
                "the file starts with a UTF-8 byte-order mark (bytes \\xef\\xbb\\xbf), which "
                "the programs read as part of the first type; save the file without it"});
  return true;
}

// A line end of byte 10 alone: an unquoted item runs on into the next line, so every record
// after it is misread.
bool check_line_ends(bank_view& b, const std::string& name, const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1a') break;
    if (bytes[i] != '\n' || (i > 0 && bytes[i - 1] == '\r')) continue;
    if (bytes.find_first_not_of(" \t\r\n", i) == std::string::npos) break;
    int line = 1;
    for (std::size_t k = 0; k < i; ++k) line += bytes[k] == '\n';
    b.add_placed({severity::error, name, 0, 0, line, 1,
                  "the line ends are byte 10 alone (Unix style) where the programs read "
                  "CR LF (bytes 13 and 10): unquoted items run on into the next line; save "
                  "the file with CR LF line ends"});
    return true;
  }
  return false;
}

// Where a record from `first` to `found` holds an item too many or too few: on a file laid out
// an item a line, the extra item stands on its neighbour's line.
item_place miscounted_at(const file_items& f, std::size_t first, std::size_t found) {
  const auto& items = f.items;
  for (std::size_t m = first + 1; m < found; ++m)
    if (items[m].at.line == items[m - 1].at.line &&
        items[first].at.line != items[found - 1].at.line)
      return items[m].at;
  return items[first].at;
}

// Where the record of `slot` starting at item `first` ends: nine items on, or, when no record
// starts there, the next type, reported as a miscount.
std::size_t end_of_record(bank_view& b, const std::string& name, int slot, const file_items& f,
                          std::size_t first, file_layout& layout) {
  const std::size_t next = first + 9;
  // A record whose type no program knows still has its nine items: the next record starts
  // nine items after it.
  const bool unknown_type_next = next + 9 < f.size() && f.record_start(next + 9);
  if (f.record_start(next) || next >= f.size() || unknown_type_next) return next;
  // The record does not end where nine items end: the next type shows where it does.
  std::size_t found = 0;
  for (std::size_t j = first + 1; j < f.size() && j <= first + 18 && found == 0; ++j)
    if (j != first + 9 && f.record_start(j)) found = j;
  if (found == 0) return next;
  const auto count = found - first;
  const item_place at = miscounted_at(f, first, found);
  b.add_placed({severity::error, name, slot, 0, at.line, at.column,
                std::to_string(count) + " items where a record has 9: " +
                    (count > 9 ? "an unquoted comma?" : "an item missing?")});
  if (layout.broken_from == 0) layout.broken_from = slot;
  return found;
}

// The bytes of the items a question shows.
void check_record_bytes(bank_view& b, const std::string& name, int slot, const file_items& f,
                        std::size_t first, std::size_t next) {
  const auto item_text = [&](std::size_t k) -> const std::string& {
    return f.text_of(first, next, k);
  };
  // Only the questions are checked item by item: an empty slot's filler is never shown.
  if (bank::quiz_empty_slot(item_text(1))) return;
  check_item_bytes(b, name, slot, type_item, "the type", item_text(0));
  check_item_bytes(b, name, slot, text_item, "the question text", item_text(1));
  // A true/false record's first two choices are replaced by TRUE and FALSE: never shown.
  std::string_view type = item_text(0);
  if (type.starts_with(bank::drop_mark)) type.remove_prefix(1);
  const bool true_false = type.starts_with(bank::true_false_type);
  for (std::size_t c = true_false ? 3 : 1; c <= 6; ++c)
    check_item_bytes(b, name, slot, choice_item(c), "choice " + std::to_string(c),
                     item_text(1 + c));
  check_item_bytes(b, name, slot, answer_item, "the answer", item_text(8));
}

}  // namespace

void check_item_bytes(bank_view& b, const std::string& name, int slot, int item,
                      const std::string& what, const std::string& text) {
  const auto say = [&](severity level, const std::string& reason) {
    b.add_placed_at(level, name, slot, what + reason, item);
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto ch = static_cast<unsigned char>(text[i]);
    if (ch == '\r' || (ch == '\n' && i > 0 && text[i - 1] == '\r')) {
      say(severity::error,
          " holds a line end inside its quotes, which the screen acts on: the question's rows are "
          "misdrawn; keep the item on one line");
      return;
    }
    if (console_control(ch)) {
      say(severity::warning, " holds byte " + std::to_string(ch) +
                                 ", which the screen acts on instead of showing; remove it");
      return;
    }
    if (ch < 128) continue;
    char32_t cp = 0;
    if (const auto len = utf8_at(text, i, cp)) {
      const std::string bytes = bank::escaped(text.substr(i, len));
      auto byte = console::cp437_from_unicode(cp);
      // Code page 437 has no Greek beta or mu of their own: its sharp s and micro sign stand
      // for them in biochemistry texts.
      if (!byte && cp == U'\u03B2') byte = 225;
      if (!byte && cp == U'\u03BC') byte = 230;
      say(severity::error,
          " holds the UTF-8 character " + hex4(cp) + " (bytes " + bytes +
              "), which the quiz shows as " + std::to_string(len) + " other characters; " +
              (byte ? "write it as byte " + std::to_string(*byte) + " (" +
                          bank::escaped(std::string(1, static_cast<char>(*byte))) +
                          "), its code page 437 form"
                    : std::string("code page 437 has no such character; spell it in ASCII")));
      return;
    }
    say(severity::warning,
        " holds byte " + std::to_string(ch) + " (" + bank::escaped(text.substr(i, 1)) +
            "), shown as the code page 437 character " + hex4(console::cp437_glyph(ch)) +
            "; if it was written in another encoding, use the code page 437 byte");
    return;
  }
}

void check_layout(bank_view& b, const std::string& name, const std::string& bytes) {
  file_layout& layout = b.layouts[name];
  if (check_byte_order_mark(b, name, bytes) || check_line_ends(b, name, bytes)) {
    layout.broken_from = 1;
    return;
  }
  const file_items f(bytes);
  layout.end = f.items.empty() ? item_place{1, 1} : f.items.back().at;
  std::size_t i = 0;
  for (int slot = 1; slot <= bank::slots_per_file && i < f.size() && !f.is_marker(i); ++slot) {
    const std::size_t next = end_of_record(b, name, slot, f, i, layout);
    for (std::size_t k = 0; k < 9 && i + k < f.size(); ++k)
      layout.place(slot, k) = f.items[i + k].at;
    check_record_bytes(b, name, slot, f, i, next);
    i = next;
  }
}

}  // namespace bankcheck
