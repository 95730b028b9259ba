/*
 * Finds installed data from the running executable's own path: a relative path is joined to the
 * executable's folder, and the result is kept only if the disk has an entry of the right kind
 * there. An empty path stands for failure at every step, up to the text, which words it as not
 * installed.
 */
#include "cli/installed.hpp"

#include <string>
#include <system_error>

namespace cli {

namespace fs = std::filesystem;

namespace {

// Both relative to the folder the programs are installed in, as the install rules lay it out.
fs::path beside(const fs::path& program, const char* relative) {
  // Without this an empty path would yield a bare relative one, looked up from the current folder.
  if (program.empty()) return {};
  // Folds ".." as text only: /opt/bin/quiz with ../share/x gives /opt/share/x.
  return (program.parent_path() / relative).lexically_normal();
}

}  // namespace

fs::path sample_bank_beside(const fs::path& program) {
  const fs::path p = beside(program, QUIZ_BIN_TO_BANK);
  std::error_code ec;
  // With ec, a failed lookup counts as missing instead of throwing.
  return !p.empty() && fs::is_directory(p, ec) ? p : fs::path();
}

fs::path guide_beside(const fs::path& program) {
  const fs::path p = beside(program, QUIZ_BIN_TO_GUIDE);
  std::error_code ec;
  return !p.empty() && fs::is_regular_file(p, ec) ? p : fs::path();
}

fs::path running_program() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : p;
}

fs::path installed_sample_bank() {
  return sample_bank_beside(running_program());
}

fs::path installed_guide() {
  return guide_beside(running_program());
}

std::string installed_files_text() {
  const fs::path bank = installed_sample_bank();
  const fs::path guide = installed_guide();
  std::string text = bank.empty() ? "No sample bank is installed beside this program."
                                  : "Sample bank: " + bank.string();
  // Separates the two lines; the text itself ends without a newline.
  text += "\n";
  text += guide.empty() ? "No authors' guide is installed beside this program."
                        : "Authors' guide: " + guide.string();
  return text;
}

}  // namespace cli
