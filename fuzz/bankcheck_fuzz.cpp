// The checker on a fuzzed question file in a small sound bank: it must finish, print nothing a
// terminal would act on, and agree with the programs. Whatever the quiz's loader or the
// shuffler's reading and record checks refuse, the checker reports as an error of that file.
//
// Input: the bytes of TALVOQ1.1; the index and the other topics' files are fixed and sound.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "bank/files.hpp"
#include "bankcheck/check.hpp"
#include "console/error.hpp"
#include "console/scripted_console.hpp"
#include "fuzz_bank.hpp"
#include "quiz/operations.hpp"
#include "shuffle/operations.hpp"

namespace {

using fuzz_support::check;

std::string record64(const std::string& title, const std::string& number,
                     const std::string& count) {
  std::string r = title;
  r.resize(60, ' ');
  std::string n = number;
  n.resize(3, ' ');
  return r + n + (count.empty() ? " " : count);
}

void write_sound_rest() {
  static bool done = false;
  if (done) return;
  done = true;
  const char* titles[] = {"Amino Acids", "Enzymes",       "Fatty Acids",          "Hormones",
                          "Laboratory",  "Nucleic Acids", "Physical Biochemistry"};
  std::string index = record64("", "7", "");
  for (int k = 1; k <= 7; ++k) {
    index += record64(titles[k - 1], std::to_string(k), "1");
    if (k > 1)
      fuzz_support::folder().write(
          "TALVOQ" + std::to_string(k) + ".1",
          "mc 4ON,Question of topic " + std::to_string(k) + ",a,b,c,d,,,1\r\nEOF\r\n");
  }
  fuzz_support::folder().write("TALVO.LST", index);
}

// Whether the quiz refuses the file when it loads it.
bool quiz_refuses(const std::filesystem::path& folder) {
  console::scripted_console con;
  console::scripted_random rng;
  rng.set_fallback(0.0f);
  quiz::quiz_state s(con, rng, folder);
  s.choose_quiz(quiz::quiz_kind::random);
  s.question_file_name = "TALVOQ1.1";
  quiz::clear_question_set(s);
  try {
    quiz::load_question_file(s);
  } catch (const console::program_error&) {
    return true;
  }
  return false;
}

// Whether the shuffler's reading or record checks refuse the file.
bool shuffle_refuses(const std::filesystem::path& folder) {
  console::scripted_console con;
  console::scripted_random rng;
  rng.set_fallback(0.5f);
  bank::disk_files files;
  shuffler::shuffle_state s(con, rng, files, folder);
  s.topic_number_text = "1";
  s.part_number_text = "1";
  s.run_mode = shuffler::run_mode_kind::shuffle;
  try {
    shuffler::read_question_file(s);
    if (!s.file_beyond.empty()) return true;
    shuffler::process_slots(s);
  } catch (const console::program_error&) {
    return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  write_sound_rest();
  const auto& folder = fuzz_support::folder().path();
  fuzz_support::folder().write("TALVOQ1.1", std::string(reinterpret_cast<const char*>(data), size));
  const auto found = bankcheck::check_bank(folder);
  bool file_error = false;
  for (const auto& e : found.errors) file_error |= e.file == "TALVOQ1.1";
  if (quiz_refuses(folder) || shuffle_refuses(folder)) check(file_error);
  // The report itself: printable ASCII and line ends only.
  std::ostringstream out;
  std::ostringstream err;
  bankcheck::run({folder.string()}, out, err);
  for (const char c : out.str() + err.str()) {
    const auto b = static_cast<unsigned char>(c);
    check(b == '\n' || (b >= 32 && b < 127));
  }
  return 0;
}
