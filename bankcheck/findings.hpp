#pragma once
// What the checker found, as data: which file, which slot or index record, where in the file,
// and why. The report's two forms are made from it, never the other way round.
#include <string>
#include <vector>

namespace bankcheck {

enum class severity { error, warning };

struct finding {
  severity level = severity::error;
  std::string file;  // the bank file's name as it stands in the folder ("TALVOQ1.1")
  int slot = 0;      // 1 to 10 for a question, 0 for the file as a whole
  int record = 0;    // an index record, 1-based, when the file is the index
  int line = 0;      // 1-based place of the item at fault; 0 when not known
  int column = 0;
  std::string reason;
  bool operator==(const finding&) const = default;
};

struct findings {
  std::vector<finding> errors;    // what makes a program refuse, skip, stop, lose or garble
  std::vector<finding> warnings;  // what a student would see as wrong or odd
};

// "FILE slot N: reason", "FILE record N: reason" or "FILE: reason".
std::string plain_line(const finding& f);
// "PATH:LINE:COLUMN: error: slot N: reason", the form compilers print, which editors read:
// PATH is the file in the folder as the user named the folder.
std::string compiler_line(const finding& f, const std::string& folder_as_given);

std::vector<std::string> plain_lines(const std::vector<finding>& list);

// Index first, then the question files by topic and part, then by slot or record.
void sort_findings(std::vector<finding>& list);

}  // namespace bankcheck
