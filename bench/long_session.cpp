// A long quiz session: 100,000 questions through the quiz driver on the shipped bank, on the
// scripted console with pseudo-random draws, and the process's resident memory as it goes. A
// session that kept something per question would show its peak growing from row to row.
//
//   long_session [BANK_FOLDER] [QUESTIONS] [SEED]
//
// Keys are made up while the quiz runs, a batch at a time, so that the key script itself takes
// no memory worth speaking of: answer digits, T and F, Enter, typed letters, R, M and the
// colour, sound and backquote keys, but no ESC, which would end the session early.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "console/scripted_console.hpp"
#include "quiz/operations.hpp"
#include "quiz/state.hpp"

namespace {

struct memory {
  long rss_kib = 0;   // VmRSS
  long peak_kib = 0;  // VmHWM
};

memory resident_memory() {
  memory m;
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) == 0) m.rss_kib = std::stol(line.substr(6));
    if (line.rfind("VmHWM:", 0) == 0) m.peak_kib = std::stol(line.substr(6));
  }
  return m;
}

struct sample {
  int questions;
  double seconds;
  memory mem;
};

// The quiz draws before every question, so the draws are where the session is watched: samples
// are taken, keys topped up and, at the end, the keys that leave the quiz queued.
class session_random final : public console::random_source {
 public:
  session_random(console::scripted_console& con, unsigned seed, int target,
                 std::vector<int> sample_at)
      : con_(con),
        draws_(seed),
        keys_(seed * 7919u + 1u),
        target_(target),
        sample_at_(std::move(sample_at)),
        t0_(std::chrono::steady_clock::now()) {}

  void watch(const quiz::quiz_state& s) { state_ = &s; }
  const std::vector<sample>& samples() const { return samples_; }
  bool reached() const { return ending_; }

  console::number next() override {
    const int done = state_ ? state_->questions_done : 0;
    while (next_sample_ < sample_at_.size() && done >= sample_at_[next_sample_]) {
      samples_.push_back({sample_at_[next_sample_], seconds(), resident_memory()});
      ++next_sample_;
    }
    con_.clear_tones();  // the scripted console records every tone
    if (done >= target_ && !ending_) {
      ending_ = true;
      // Whatever wait the quiz is in: Enter ends a line, ESC leaves the question and the menu,
      // then any key for the summary.
      for (int i = 0; i < 40; ++i) {
        con_.key("\r");
        con_.key("\x1b");
        con_.key("\x1b");
        con_.key("x");
      }
    }
    if (!ending_ && con_.keys_left() < 512) top_up();
    return console::unit_from_bits(static_cast<std::uint32_t>(draws_()));
  }

 private:
  void top_up() {
    static const std::vector<std::string> pool = [] {
      std::vector<std::string> p;
      for (int i = 0; i < 3; ++i)
        for (const char* k : {"1", "2", "3", "4", "5", "6", "T", "F", "\r", "\r"}) p.push_back(k);
      for (char c = 'a'; c <= 'z'; ++c) p.emplace_back(1, c);
      for (const char* k : {"R", "M", "<", ">", "\x13", "`", " ", "\x08"}) p.push_back(k);
      return p;
    }();
    for (int i = 0; i < 2048; ++i) con_.key(pool[keys_() % pool.size()]);
  }
  double seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0_).count();
  }

  console::scripted_console& con_;
  std::mt19937 draws_;
  std::mt19937 keys_;
  int target_;
  std::vector<int> sample_at_;
  std::size_t next_sample_ = 0;
  std::vector<sample> samples_;
  const quiz::quiz_state* state_ = nullptr;
  bool ending_ = false;
  std::chrono::steady_clock::time_point t0_;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : QUIZ_SOURCE_DIR "/data";
  const int target = argc > 2 ? std::stoi(argv[2]) : 100000;
  const unsigned seed = argc > 3 ? static_cast<unsigned>(std::stoul(argv[3])) : 1u;
  std::vector<int> sample_at = {1000, 10000, 50000, 100000};
  for (auto& n : sample_at) n = static_cast<int>(static_cast<long long>(n) * target / 100000);

  console::scripted_console con;
  session_random rng(con, seed, target, sample_at);
  quiz::quiz_state state(con, rng, folder);
  rng.watch(state);
  const memory before = resident_memory();
  int status = -1;
  try {
    status = quiz::run_quiz(state);
  } catch (const console::script_exhausted&) {
    // Only the closing keys can run out, and only after the last sample.
    if (!rng.reached()) {
      std::fprintf(stderr, "long_session: the keys ran out after %d questions\n",
                   state.questions_done);
      return 1;
    }
    status = 0;
  }
  if (status != 0 || rng.samples().size() != sample_at.size()) {
    std::fprintf(stderr, "long_session: the quiz ended with status %d after %d questions\n%s\n",
                 status, state.questions_done, con.text_dump().c_str());
    return 1;
  }

  std::printf(
      "bank %s, seed %u; resident memory before the quiz %ld KiB; %d questions, score %.0f of "
      "%.0f\n\n",
      folder.c_str(), seed, before.rss_kib, state.questions_done,
      static_cast<double>(state.score_total), static_cast<double>(state.score_maximum));
  std::printf("| questions | seconds | resident KiB | peak resident KiB |\n");
  std::printf("|----------:|--------:|-------------:|------------------:|\n");
  for (const auto& s : rng.samples())
    std::printf("| %9d | %7.2f | %12ld | %17ld |\n", s.questions, s.seconds, s.mem.rss_kib,
                s.mem.peak_kib);
  return 0;
}
