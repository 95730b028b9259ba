// The subject index on any bytes: its records read back as the bytes they came from, and the
// quiz's file table is either built within its 250 entries or refused through program_error.
// Every name the table holds must stay a plain name inside the bank folder.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "bank/bank.hpp"
#include "console/error.hpp"
#include "console/scripted_console.hpp"
#include "fuzz_bank.hpp"
#include "quiz/operations.hpp"

using fuzz_support::check;

namespace {

void check_records(const std::string& bytes, const bank::subject_index& index) {
  check(index.exists());
  check(index.record_count() == bytes.size() / bank::record_size);
  // One record past the end too: it must read as bytes 0.
  const std::size_t last = bytes.size() / bank::record_size + 2;
  for (std::size_t n = 1; n <= last; ++n) {
    const auto r = index.read_record(n);
    check(r.title.size() == bank::title_width && r.number.size() == bank::number_width &&
          r.count.size() == bank::count_width);
    std::string expected =
        bytes.substr(std::min(bytes.size(), (n - 1) * bank::record_size), bank::record_size);
    expected.resize(bank::record_size, '\0');
    check(bank::format_record(r) == expected);
  }
}

void check_file_table(const quiz::quiz_state& s) {
  check(s.file_table.size() <= static_cast<std::size_t>(quiz::max_files));
  for (const auto& [name, title, record] : s.file_table) {
    check(record >= 2);
    check(title.size() <= bank::title_width && (title.empty() || title.back() != ' '));
    if (name.empty()) continue;  // a topic whose file count is no digit
    check(name.starts_with(s.bank_name + "Q") && name.find('/') == std::string::npos);
    // Looking the name up never leaves the folder and never fails.
    check(bank::resolve(s.bank_folder, name).parent_path() == s.bank_folder);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto& folder = fuzz_support::folder();
  folder.write("TALVO.LST", bytes);

  check_records(bytes, bank::subject_index::load(folder.path(), "TALVO"));

  console::scripted_console con;
  console::scripted_random rng{0.0f};
  quiz::session session(con, rng, folder.path());
  try {
    session.start();
    check_file_table(session.state());
  } catch (const console::program_error&) {
    // Too many files for the table: the quiz takes its error exit.
  }
  return 0;
}
