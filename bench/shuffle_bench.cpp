// Helper of bench/shuffle_bench.sh.
//
//   shuffle_bench generate FOLDER [TOPICS] [SEED] [SHAPE]
//                                                   a large bank; SHAPE "mixed" (default): topics
//                                                   of 1 to 10 files, "one": one file each,
//                                                   "ten": ten files each
//   shuffle_bench shuffle FOLDER                    one whole shuffler run on the real disk layer,
//                                                   without a terminal; prints its seconds
//   shuffle_bench copy FROM TO                      every file of FROM written to TO with one
//                                                   write and one fsync each; prints its seconds
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bank/bank.hpp"
#include "console/item_reader.hpp"
#include "console/scripted_console.hpp"
#include "shuffle/files.hpp"
#include "shuffle/journal.hpp"
#include "shuffle/operations.hpp"

namespace fs = std::filesystem;

namespace {

// Ends the process on the spot, so callers need not close files or return a status after a
// failure.
[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "shuffle_bench: %s\n", what.c_str());
  std::exit(2);
}

void write_plain(const fs::path& p, const std::string& bytes) {
  // fclose is part of the test because buffered bytes may reach the disk only there, and a full
  // disk would otherwise go unnoticed.
  std::FILE* f = std::fopen(p.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
    die("cannot write " + p.string());
}

// Words of about the length the shipped bank's texts have.
std::string words(std::mt19937& g, int min_words, int max_words) {
  static constexpr const char* vocabulary[] = {
      "amino", "acid",     "enzyme",  "substrate", "binding", "site",    "protein", "chain",
      "the",   "of",       "lipid",   "membrane",  "carries", "a",       "charge",  "pH",
      "and",   "kinetics", "hormone", "receptor",  "signal",  "pathway", "glucose", "ATP",
      "is",    "which",    "helix",   "strand",    "residue", "bond",    "group",   "side"};
  // Both ends are included: 8 and 16 give 8 + (0 to 8) words. max_words must not be below
  // min_words, or the modulus goes wrong.
  const int n =
      min_words + static_cast<int>(g() % static_cast<unsigned>(max_words - min_words + 1));
  std::string out;
  for (int i = 0; i < n; ++i) {
    if (i) out += ' ';
    out += vocabulary[g() % std::size(vocabulary)];
  }
  return out;
}

// Every draw comes from the one generator handed down from generate(), so adding, removing or
// reordering a draw here changes all the questions after it for the same seed.
bank::question_record question(std::mt19937& g, int k, int p, int i) {
  bank::question_record q;
  // Every question told apart by where it was generated.
  std::string tag = "t";
  // Topic 3, file 2, slot 0 gives "t3p2q0", so a question can still be traced after it has been
  // moved.
  tag.append(std::to_string(k)).append("p").append(std::to_string(p)).append("q");
  tag.append(std::to_string(i));
  // One question in four is true/false, with answer 1 or 2 and its explanation in choice 3. The
  // others have four choices in 1 to 4, the explanation in 5 and an answer from 1 to 4.
  if (g() % 4 == 0) {
    q.slot_type = "T/F";
    q.slot_text = tag + " " + words(g, 8, 16);
    q.slot_choice[3] = words(g, 10, 20);  // the explanation
    q.slot_answer = std::to_string(1 + g() % 2);
  } else {
    q.slot_type = "mc 4";
    q.slot_text = tag + " " + words(g, 6, 14);
    for (int c = 0; c < 4; ++c) q.slot_choice[static_cast<std::size_t>(c + 1)] = words(g, 1, 4);
    q.slot_choice[5] = words(g, 10, 20);
    q.slot_answer = std::to_string(1 + g() % 4);
  }
  // A few questions marked for removal, so that some topics shrink and need an index repair.
  if (g() % 40 == 0) q.slot_type = std::string("*").append(q.slot_type);
  return q;
}

// The same topics, seed and shape give the same bank again, so runs can be compared. The shape is
// checked before anything is created.
int generate(const fs::path& folder, int topics, unsigned seed, const std::string& shape) {
  if (shape != "mixed" && shape != "one" && shape != "ten") die("no bank shape " + shape);
  fs::create_directories(folder);
  std::mt19937 g(seed);
  // The head record carries the number of topics; one record per topic follows, in the order of
  // their numbers.
  std::string index = bank::format_record({"", std::to_string(topics), ""});
  for (int k = 1; k <= topics; ++k) {
    const int drawn = 1 + static_cast<int>(g() % 10);
    const int files = shape == "one" ? 1 : shape == "ten" ? 10 : drawn;
    index += bank::format_record({std::string("Generated topic ").append(std::to_string(k)),
                                  std::to_string(k), shuffler::count_field_of(files)});
    for (int p = 1; p <= files; ++p) {
      std::array<bank::question_record, 10> slots;
      // A quarter of the files have empty slots left by earlier removals.
      const int held = g() % 4 == 0 ? 5 + static_cast<int>(g() % 5) : 10;
      for (int i = 0; i < 10; ++i)
        slots[static_cast<std::size_t>(i)] =
            i < held ? question(g, k, p, i) : bank::filler_record();
      write_plain(folder / bank::question_file_name("TALVO", std::to_string(k), std::to_string(p)),
                  bank::written_form(slots));
    }
  }
  // Written last, since the index text grows by one record with each topic of the loop.
  write_plain(folder / bank::index_file_name("TALVO"), index);
  return 0;
}

using fixed_random = console::seeded_random;

// A steady clock, so that setting the system time during a run cannot bend the result.
double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The generator has a fixed seed, so that repeated runs on equal banks do the same work. The
// folder is worked on in place, so a comparison needs a fresh copy for each run.
int shuffle(const fs::path& folder) {
  console::scripted_console con;
  // Has to be queued before the run starts, because nobody is there to press it later.
  con.key("x");  // the closing key
  fixed_random rng(1);
  shuffler::disk_files files;
  shuffler::shuffle_state state(con, rng, files, folder);
  // Started after the console, files and state are built, so only the shuffler's run is timed.
  const auto t0 = std::chrono::steady_clock::now();
  const int status = shuffler::run_shuffle(state);
  const double s = seconds_since(t0);
  // A failed run must not yield a time. The console's text goes into the message because there is
  // no terminal on which the report could be seen.
  if (status != 0) die("the shuffler ended through its error report:\n" + con.text_dump());
  std::printf("%.6f\n", s);
  return 0;
}

// A floor to hold the shuffler's time against: the reading, writing and syncing of the same files
// with no other work.
int copy(const fs::path& from, const fs::path& to) {
  std::vector<fs::path> names;
  for (const auto& e : fs::directory_iterator(from))
    if (e.is_regular_file()) names.push_back(e.path().filename());
  // A directory is listed in no particular order; sorting makes every run write in the same one.
  // Subfolders were left out above.
  std::sort(names.begin(), names.end());
  fs::create_directories(to);
  // Listing, sorting and making the target folder stay outside the time; reading each file is
  // inside it.
  const auto t0 = std::chrono::steady_clock::now();
  for (const auto& name : names) {
    const std::string bytes = console::read_file_bytes((from / name).string());
    const int fd = ::open((to / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) die("cannot create " + (to / name).string() + ": " + std::strerror(errno));
    // A short write counts as a failure and is not continued, which keeps it at one write for each
    // file. The fsync makes the time include the wait for the disk.
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::fsync(fd) != 0 || ::close(fd) != 0)
      die("cannot write " + (to / name).string() + ": " + std::strerror(errno));
  }
  std::printf("%.6f\n", seconds_since(t0));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // The optional arguments go by position, so a SEED can be given only after TOPICS, and a SHAPE
  // only after both. Left out, they are 100 topics, seed 2024 and "mixed".
  if (args.size() >= 2 && args.size() <= 5 && args[0] == "generate")
    return generate(args[1], args.size() > 2 ? std::stoi(args[2]) : 100,
                    args.size() > 3 ? static_cast<unsigned>(std::stoul(args[3])) : 2024u,
                    args.size() > 4 ? args[4] : "mixed");
  if (args.size() == 2 && args[0] == "shuffle") return shuffle(args[1]);
  if (args.size() == 3 && args[0] == "copy") return copy(args[1], args[2]);
  // Reached by an unknown command and by a known one with the wrong number of arguments.
  std::fprintf(
      stderr,
      "usage: shuffle_bench generate FOLDER [TOPICS] [SEED] [mixed|one|ten] | shuffle FOLDER | "
      "copy FROM TO\n");
  return 2;
}
