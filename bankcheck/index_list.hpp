#pragma once
// The subject index made from a topic list an author keeps by hand.
#include <filesystem>
#include <string>

namespace bankcheck {

// One line a topic: its number of question files (1 to 10), blanks and the title; blank lines
// and lines starting with "#" are passed over. Raises cannot_run naming the line that is not
// of that form.
std::string index_from_list(const std::string& list);

// Writes the index to a temporary file beside the target and renames it into place, so the
// target is either the old file or the whole new index, never a part of one.
void write_index_file(const std::filesystem::path& target, const std::string& bytes);

}  // namespace bankcheck
