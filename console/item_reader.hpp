#pragma once
// Text files item by item, the way the bank files are read.
#include <string>
#include <string_view>

namespace console {

class item_reader {
 public:
  // Takes the whole file's bytes; a byte 26 ends the file there.
  explicit item_reader(std::string bytes);

  bool at_end() const { return pos_ >= data_.size(); }
  // True when nothing but blanks, tabs and line ends is left: no item would hold anything.
  bool only_blanks_left() const;
  // The next item; raises program_error when the file is already at its end.
  std::string read_item();

  // Where the item last read starts (its opening quote, if any), as an offset into the bytes
  // the reader holds, and the 1-based line and byte column of such an offset: how a checker
  // points an editor at an item.
  std::size_t item_start() const { return item_start_; }
  struct place {
    int line = 1;
    int column = 1;
  };
  place place_of(std::size_t offset) const;

 private:
  // From the opening quote to the closing one; blanks after it are passed over.
  std::string quoted_item();
  // Up to a comma or a line end, byte 10 left out and trailing blanks taken off.
  std::string unquoted_item();
  // The comma or line end (CR, or CR LF) that ends an item, when one stands next.
  void skip_separator();

  std::string data_;
  std::size_t pos_ = 0;
  std::size_t item_start_ = 0;
};

// Reads a whole file into memory; raises program_error naming the file when it cannot.
std::string read_file_bytes(const std::string& path);

}  // namespace console
