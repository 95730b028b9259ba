/*
 * Turns findings into two text forms and puts a list of them in report order. Both forms take
 * their slot or record label from where_in_file, so they name a place alike. The sort key is
 * worked out from the file name at each comparison, not stored.
 */
#include "bankcheck/findings.hpp"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "bank/escape.hpp"

namespace bankcheck {

namespace {

std::string where_in_file(const finding& f) {
  if (f.slot > 0) return "slot " + std::to_string(f.slot);
  if (f.record > 0) return "record " + std::to_string(f.record);
  return {};
}

// Topic and part from a question file's name; the index and other files sort first.
std::tuple<int, int, int, int, int> order_of(const finding& f) {
  int topic = 0;
  int part = 0;
  // A name that does not match leaves both at 0, ahead of topic 1. Read as numbers, TALVOQ2.1
  // sorts before TALVOQ10.1.
  std::sscanf(f.file.c_str(), "TALVOQ%d.%d", &topic, &part);
  return {topic, part, std::max(f.slot, f.record), f.line, f.column};
}

}  // namespace

std::string plain_line(const finding& f) {
  const std::string where = where_in_file(f);
  return where.empty() ? f.file + ": " + f.reason : f.file + " " + where + ": " + f.reason;
}

std::string compiler_line(const finding& f, const std::string& folder_as_given) {
  std::string path = folder_as_given;
  if (path.empty() || path == ".") {
    path = f.file;
  } else {
    if (!path.ends_with('/')) path += '/';
    path += f.file;
  }
  // An unknown place is 0 and is printed as 1, since this form counts from 1: "TALVOQ1.1:1:1:
  // error: ".
  std::string out = path + ":" + std::to_string(std::max(f.line, 1)) + ":" +
                    std::to_string(std::max(f.column, 1)) + ": " +
                    (f.level == severity::error ? "error: " : "warning: ");
  const std::string where = where_in_file(f);
  if (!where.empty()) out += where + ": ";
  return out + f.reason;
}

std::vector<std::string> plain_lines(const std::vector<finding>& list) {
  std::vector<std::string> out;
  out.reserve(list.size());
  for (const auto& f : list) out.push_back(plain_line(f));
  return out;
}

void sort_findings(std::vector<finding>& list) {
  // Stable: findings with equal keys keep their order in the list.
  std::stable_sort(list.begin(), list.end(),
                   [](const finding& a, const finding& b) { return order_of(a) < order_of(b); });
}

}  // namespace bankcheck
