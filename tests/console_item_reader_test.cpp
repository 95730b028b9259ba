// Reading the bank's text files item by item: quoted and unquoted items, line ends, the bytes
// that are dropped or end the file, and reading past the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/error.hpp"
#include "console/item_reader.hpp"

namespace {

using namespace std::string_literals;

// Collects items until at_end() turns true. The check has to come before each read, because
// read_item() throws at the end; empty input therefore gives an empty list and no exception.
std::vector<std::string> read_all(const std::string& bytes) {
  console::item_reader reader(bytes);
  std::vector<std::string> items;
  while (!reader.at_end()) items.push_back(reader.read_item());
  return items;
}

// An unquoted item ends at a comma, a CR or the end of the data, and an LF inside it is dropped.
// So "one\ntwo\nthree\r\nfour" runs on as "onetwothree" up to the CR, then gives "four". Quotes
// keep commas, blanks and line ends, but byte 0 is still dropped and byte 26 still ends the data.
TEST(item_reader, splits_files_into_items) {
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> items;
  } cases[] = {
      {"type word, padded text, quoted text with a comma, plain word",
       "mc,   What is ATP?   ,\"adenosine, triphosphate\",energy\r\n",
       {"mc", "What is ATP?", "adenosine, triphosphate", "energy"}},
      {"padded unquoted item ended by CR LF", "   word   \r\nnext\r\n", {"word", "next"}},
      {"quoted item keeps its CR LF",
       "\"line one\r\nline two\"\r\nafter",
       {"line one\r\nline two", "after"}},
      {"quoted item keeps blanks and commas", "\"  a, b  \",c", {"  a, b  ", "c"}},
      {"blanks after the closing quote, then a comma", "\"a\"   ,b", {"a", "b"}},
      {"blanks after the closing quote, then CR LF", "\"a\"  \r\nb", {"a", "b"}},
      {"another byte after the closing quote starts the next item", "\"a\"x,b", {"a", "x", "b"}},
      {"closing quote then LF only", "\"a\"\nb", {"a", "b"}},
      {"byte 0 dropped in an unquoted item", "ab\0cd,e"s, {"abcd", "e"}},
      {"byte 0 dropped in a quoted item", "\"a\0b\",c"s, {"ab", "c"}},
      {"byte 0 dropped before an item", "\0\0  x"s, {"x"}},
      {"byte 26 ends the file early", "a,b\x1a,c\r\n", {"a", "b"}},
      {"byte 26 inside a quoted item",
       "\"ab\x1a"
       "cd\",e",
       {"ab"}},
      {"LF inside an unquoted item is dropped", "ab\ncd,e", {"abcd", "e"}},
      {"LF-only line ends join unquoted lines", "one\ntwo\nthree\r\nfour", {"onetwothree", "four"}},
      {"leading blanks, tabs and LFs are skipped", " \t\n\n  x,\t\ty", {"x", "y"}},
      {"inner blanks stay, trailing blanks go", "a  b   ,c", {"a  b", "c"}},
      {"empty items between commas", "a,,b", {"a", "", "b"}},
      {"blank item", "a,   ,b", {"a", "", "b"}},
      {"empty line", "\r\nx", {"", "x"}},
      {"CR without LF ends the item", "a\rb", {"a", "b"}},
      {"a stray LF before the next item is skipped", "a\r\n\nb", {"a", "b"}},
      {"unquoted item ended by the end of the file", "abc", {"abc"}},
      {"quote inside an unquoted item is an ordinary byte", "ab\"c,d", {"ab\"c", "d"}},
      {"empty quoted item", "\"\",x", {"", "x"}},
      {"leading blanks before a quote", "   \"q\"", {"q"}},
  };
  for (const auto& c : cases) EXPECT_EQ(read_all(c.bytes), c.items) << c.what;
}

TEST(item_reader, next_item_starts_on_the_next_line_after_cr_lf) {
  console::item_reader reader("  padded  \r\nsecond,third\r\n");
  EXPECT_EQ(reader.read_item(), "padded");
  EXPECT_EQ(reader.read_item(), "second");
  EXPECT_EQ(reader.read_item(), "third");
  // The last CR LF was consumed with "third", so it leaves no empty item behind.
  EXPECT_TRUE(reader.at_end());
}

// Both lengths lie above 255, so a reader that held an item in a 255-byte buffer would fail here.
TEST(item_reader, reads_long_items_whole) {
  const std::string quoted(1000, 'q');
  const std::string plain(700, 'p');
  EXPECT_EQ(read_all("\"" + quoted + "\"," + plain + "\r\n"),
            (std::vector<std::string>{quoted, plain}));
}

// The end has to be an exception, as an empty string is a valid item: "a,,b" yields one in the
// middle.
TEST(item_reader, reading_past_the_end_fails) {
  console::item_reader reader("last\r\n");
  EXPECT_FALSE(reader.at_end());
  EXPECT_EQ(reader.read_item(), "last");
  EXPECT_TRUE(reader.at_end());
  EXPECT_THROW(reader.read_item(), console::program_error);
}

// at_end() has to look past bytes that are dropped: two bytes 0 hold no item, so the reader is at
// its end before the first read. A leading byte 26 hides whatever follows it.
TEST(item_reader, empty_or_cut_off_files_are_at_their_end_at_once) {
  for (const std::string& bytes : {""s, "\x1a"s,
                                   "\x1a"
                                   "more,items"s,
                                   "\0\0"s}) {
    console::item_reader reader(bytes);
    EXPECT_TRUE(reader.at_end());
    EXPECT_THROW(reader.read_item(), console::program_error);
  }
}

// Dropping byte 0 and stopping at byte 26 is the item reader's work; the file read must hand both
// over unchanged. The process id in the name keeps test processes running at once from sharing the
// file.
TEST(read_file_bytes, reads_every_byte_and_names_a_missing_file) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("console_item_reader_test_" + std::to_string(::getpid()) + ".txt");
  const std::string bytes = "a,\"b\"\r\n\0\x1a\xff"s;
  {
    // The inner block closes the stream, which flushes the bytes before the file is read back.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  EXPECT_EQ(console::read_file_bytes(path.string()), bytes);
  std::filesystem::remove(path);
  try {
    console::read_file_bytes(path.string());
    // Reached only if no exception came; without it, a read that quietly succeeded would pass.
    ADD_FAILURE() << "a missing file was read";
  } catch (const console::program_error& e) {
    EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
  }
}

}  // namespace
