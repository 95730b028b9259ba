// Screen pairs for the byte benchmark: quiz sessions on a console that plays a student (random
// answers, typed words, menu and colour keys, from a fixed seed), keeping the screen shown at
// every key and the one shown at the next, sorted by the kind of change between them.
//
//   screen_pairs OUT_FILE BANK_FOLDER...    one session per folder and seed
#include "bench/screen_pairs.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/random.hpp"
#include "quiz/operations.hpp"
#include "quiz/state.hpp"

namespace {

// Each search resumes one character after the last hit, so overlapping hits count too: "aa" is
// found twice in "aaa".
std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The quiz's own source of chance, separate from the student's generator, so that the number of
// keys the student draws cannot shift the quiz's sequence.
class mt_random final : public console::random_source {
 public:
  explicit mt_random(unsigned seed) : rng_(seed) {}
  console::number next() override {
    // Dropping the low 8 of 32 bits leaves 0 to 16777215, a range a float holds exactly. Scaled by
    // 1/16777216 the result is at least 0 and at most 16777215/16777216, never 1.
    return static_cast<console::number>(rng_() >> 8) * (1.0f / 16777216.0f);
  }

 private:
  std::mt19937 rng_;
};

// Records from inside next_key: each time the quiz asks for a key, the screen as it stands is the
// outcome of the key handed out the time before. The pairs go into a map owned by the caller and
// shared by all sessions, which must outlive this console.
class student_console final : public console::console_base {
 public:
  student_console(unsigned seed, int keys,
                  std::map<std::string, std::vector<bench::screen_pair>>& found)
      : rng_(seed), keys_left_(keys), found_(found) {}

  void sound(console::number, console::number) override {}
  // The clock stands still, so nothing taken from it can differ between two runs.
  double time_of_day() override { return 43200.0; }

 protected:
  void line_input_cursor(bool visible) override { line_ = visible; }

  std::string next_key(bool) override {
    std::string text;
    for (int r = 1; r <= console::screen_rows; ++r) text += screen_.row_bytes(r) + "\n";
    bench::screen_cells now = bench::cells_of(screen_);
    // The first call has no earlier screen and gives no pair. An unchanged screen gives none
    // either, as there would be nothing to draw.
    if (!previous_.empty() && previous_ != now) {
      // Must come before choose() below: key_ still holds the key that led from the previous
      // screen to this one.
      const std::string kind = kind_of(previous_text_, text);
      if (!kind.empty()) found_[kind].push_back({kind, previous_, now});
    }
    key_ = choose(text);
    previous_ = std::move(now);
    previous_text_ = std::move(text);
    // Kept beside line_, because kind_of must know whether a line was being typed when the last
    // key was given, not only whether one is now.
    previous_line_ = line_;
    return key_;
  }

 private:
  // The tests run from special to general and the first match wins, so a typed letter that brings
  // up hint letters counts as hint letters, not as a typed key. An empty result means the pair is
  // dropped.
  std::string kind_of(const std::string& before, const std::string& after) const {
    const std::string menu = "for Physical Biochemistry";
    const bool at_menu = before.find(menu) != std::string::npos;
    const std::string& k = key_;
    if (at_menu && k == "\x1b") return "summary";
    if (at_menu && after.find(menu) == std::string::npos) return "menu key starting a quiz";
    if (k == "<" || k == ">") return "colour key";
    // Counts are compared because an earlier notice may still be on the screen; only one more of
    // them than before marks this change.
    if (count_of(after, "PARTIAL ANAGRAM") > count_of(before, "PARTIAL ANAGRAM")) return "anagram";
    if (count_of(after, "Giving you") > count_of(before, "Giving you")) return "hint letters";
    if (k == "\r" && before.find("PRESS <ENTER> to Fill in Blank") != std::string::npos &&
        after.find("Fill in the blank or type") != std::string::npos)
      return "passage screen";
    if (previous_line_ && k.size() == 1 && k[0] >= ' ') return "typed key";
    if (previous_line_ && k == "\r" && line_) return "Enter after a wrong typed attempt";
    if (!previous_line_ && (k == "T" || k == "F")) return "true/false answer";
    if (!previous_line_ && k.size() == 1 && k[0] >= '1' && k[0] <= '6')
      return "multiple-choice answer";
    return {};
  }

  int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

  // Keys queued from a word go out first and do not use up keys_left_, so a whole word costs one
  // key of the budget and is finished even when the budget has run out.
  std::string choose(const std::string& text) {
    if (!typed_.empty()) {
      std::string k = typed_.front();
      typed_.pop_front();
      return k;
    }
    if (--keys_left_ < 0) {
      // Leave whatever is going on: Enter ends a line, ESC leaves the question and the menu.
      static const char* const ending[] = {"\r", "\x1b", "\x1b", "x"};
      // The first call past the budget has keys_left_ at -1, index 0, Enter; then -2 and -3 give
      // ESC and -4 gives x. At -5 the round starts again, until the quiz ends.
      return ending[static_cast<std::size_t>(-keys_left_ - 1) % 4];
    }
    if (line_) {
      std::string word;
      if (pick(6) == 0) {
        word = "give up";
      } else {
        // Two to seven random lower-case letters; one word in six is "give up" instead.
        for (int i = 2 + pick(6); i > 0; --i) word += static_cast<char>('a' + pick(26));
      }
      for (const char c : word) typed_.emplace_back(1, c);
      typed_.emplace_back("\r");
      // Goes one level deep only: the queue now holds at least the Enter, so the inner call
      // returns the word's first letter.
      return choose(text);
    }
    if (text.find("for Physical Biochemistry") != std::string::npos) {
      // Repeats in these tables are weights: R comes up three times in ten here, and Enter four
      // times in sixteen below.
      static const char* const menu_keys[] = {"R", "R", "R", "A", "E", "F", "H", "L", "N", "P"};
      return menu_keys[pick(10)];
    }
    static const char* const keys[] = {"1",  "2",  "3",  "4",  "T", "F", "T", "F",
                                       "\r", "\r", "\r", "\r", "<", ">", "5", "6"};
    return keys[pick(16)];
  }

  std::mt19937 rng_;
  int keys_left_;
  std::map<std::string, std::vector<bench::screen_pair>>& found_;
  bool line_ = false, previous_line_ = false;
  std::string key_;
  std::deque<std::string> typed_;
  bench::screen_cells previous_;
  std::string previous_text_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: screen_pairs OUT_FILE BANK_FOLDER...\n");
    return 2;
  }
  std::map<std::string, std::vector<bench::screen_pair>> found;
  for (int a = 2; a < argc; ++a) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      // The folder's argument position is mixed into the student's seed (folder 2, seed 1 gives
      // 1002), so folders get different key sequences, while the quiz's generator starts alike in
      // each.
      student_console con(seed * 1000u + static_cast<unsigned>(a), 400, found);
      con.function_key_line_off();
      mt_random rng(seed);
      quiz::quiz_state state(con, rng, argv[a]);
      quiz::run_quiz(state);
    }
  }
  // Up to six of each kind (BENCH_PER_KIND more), spread over the sessions; then about a tenth
  // as many screens drawn again whole, as after a resize.
  const char* per_kind_text = std::getenv("BENCH_PER_KIND");
  // Text that is not a number reads as 0 and falls back to 6, so per_kind is at least 1, which the
  // stepping loop below needs to come to an end.
  const std::size_t per_kind = per_kind_text != nullptr && std::atoi(per_kind_text) > 0
                                   ? static_cast<std::size_t>(std::atoi(per_kind_text))
                                   : 6;
  std::vector<bench::screen_pair> pairs;
  for (auto& [kind, list] : found) {
    const std::size_t n = std::min<std::size_t>(per_kind, list.size());
    // Even steps through the list: 20 pairs found and n = 6 pick 0, 3, 6, 10, 13 and 16. A list no
    // longer than per_kind is taken whole.
    for (std::size_t i = 0; i < n; ++i) pairs.push_back(list[i * list.size() / n]);
  }
  // The count is fixed before the resize pairs are appended, so that the loop does not walk into
  // its own additions.
  const std::size_t kinds = pairs.size();
  for (std::size_t i = 0; i < kinds; i += per_kind)
    pairs.push_back({"resize", pairs[i].after, pairs[i].after});
  std::FILE* f = std::fopen(argv[1], "wb");
  if (f == nullptr) return 1;
  bench::write_pairs(f, pairs);
  std::fclose(f);
  // These are the numbers found, before the cut to per_kind.
  for (auto& [kind, list] : found) std::printf("%-36s %zu found\n", kind.c_str(), list.size());
  return 0;
}
