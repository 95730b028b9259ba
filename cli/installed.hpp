#pragma once
// Where the sample bank and the authors' guide were installed, found from the running program's
// own path so that any prefix, a staged DESTDIR and a moved package all work.
#include <filesystem>

namespace cli {

// <bin>/../share/biochem_quiz/bank beside `program`, or empty when there is no such folder.
std::filesystem::path sample_bank_beside(const std::filesystem::path& program);
// <bin>/../share/doc/biochem-quiz/bank-format.md beside `program`, or empty when it is missing.
std::filesystem::path guide_beside(const std::filesystem::path& program);

// The same for the running program (read from /proc/self/exe).
std::filesystem::path running_program();
std::filesystem::path installed_sample_bank();
std::filesystem::path installed_guide();

// The closing lines of a --help text: where the sample bank and the guide are, or that they
// are not installed beside this program.
std::string installed_files_text();

}  // namespace cli
