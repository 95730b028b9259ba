/*
 * Holds a file's bytes in memory and hands them out one item at a time. Reading skips leading
 * blanks, notes where the item starts, then takes a quoted or an unquoted path; both finish by
 * consuming one separator, so the shared position stands ready for the next item. Offsets are
 * turned into line and column by a fresh count from the start.
 */
#include "console/item_reader.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "console/error.hpp"

namespace console {

item_reader::item_reader(std::string bytes) : data_(std::move(bytes)) {
  const auto eof = data_.find('\x1a');
  if (eof != std::string::npos) data_.resize(eof);
  // Byte 0 is dropped wherever it stands.
  std::erase(data_, '\0');
}

bool item_reader::only_blanks_left() const {
  return data_.find_first_not_of(" \t\r\n", pos_) == std::string::npos;
}

std::string item_reader::read_item() {
  if (at_end()) throw program_error("input past end of file");
  // CR is not skipped here, so an empty line ended by CR LF gives an empty item.
  const auto n = data_.size();
  while (pos_ < n && (data_[pos_] == ' ' || data_[pos_] == '\t' || data_[pos_] == '\n')) ++pos_;
  item_start_ = pos_;
  return pos_ < n && data_[pos_] == '"' ? quoted_item() : unquoted_item();
}

std::string item_reader::quoted_item() {
  const auto n = data_.size();
  ++pos_;
  const auto close = data_.find('"', pos_);
  // A missing closing quote makes the item run to the end of the data; commas and line ends inside
  // quotes are kept.
  const auto stop = (close == std::string::npos) ? n : close;
  std::string item = data_.substr(pos_, stop - pos_);
  pos_ = (close == std::string::npos) ? n : close + 1;
  while (pos_ < n && data_[pos_] == ' ') ++pos_;
  skip_separator();
  return item;
}

std::string item_reader::unquoted_item() {
  const auto n = data_.size();
  std::string item;
  while (pos_ < n && data_[pos_] != ',' && data_[pos_] != '\r') {
    // LF alone does not end an item: the bytes a, LF, b, CR give "ab".
    if (data_[pos_] != '\n') item += data_[pos_];
    ++pos_;
  }
  skip_separator();
  while (!item.empty() && item.back() == ' ') item.pop_back();
  return item;
}

void item_reader::skip_separator() {
  const auto n = data_.size();
  if (pos_ < n && data_[pos_] == ',') {
    ++pos_;
  } else if (pos_ < n && data_[pos_] == '\r') {
    ++pos_;
    if (pos_ < n && data_[pos_] == '\n') ++pos_;
  }
}

item_reader::place item_reader::place_of(std::size_t offset) const {
  place p;
  // An offset past the end gives the place just after the last byte.
  const auto end = std::min(offset, data_.size());
  for (std::size_t i = 0; i < end; ++i) {
    if (data_[i] == '\n') {
      ++p.line;
      p.column = 1;
    } else {
      ++p.column;
    }
  }
  return p;
}

std::string read_file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw program_error("cannot open " + path);
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) throw program_error("cannot read " + path);
  return ss.str();
}

}  // namespace console
