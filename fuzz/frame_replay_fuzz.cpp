// Frames on a terminal of random capabilities, replayed through the terminal model. The input's
// first five bytes choose the terminal: colours, background erase, auto margins, delayed wrap,
// margins switch, region, cursor codes, erasing, scrolling, insertion, 24 to 39 rows and a
// region left before (where it has regions); every later byte is a draw for the screen changes (0
// once they run out). Every frame must bring the model to the new screen, using no control the
// terminal lacks, and a frame of an unchanged screen must send nothing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "terminal_model.hpp"

namespace {

class draws {
 public:
  draws(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  int next() { return at_ < size_ ? data_[at_++] : 0; }
  int pick(int n) { return n <= 1 ? 0 : next() % n; }
  bool done() const { return at_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

terminal_model::capabilities terminal_of(draws& in) {
  const int a = in.next(), b = in.next(), c = in.next(), d = in.next(), e = in.next();
  terminal_model::capabilities p;
  static constexpr int colour_counts[] = {0, 8, 16, 256};
  p.colours = colour_counts[a & 3];
  p.bce = (a & 4) != 0;
  p.am = (a & 8) != 0;
  p.xenl = (a & 16) != 0;
  p.rmam = (a & 32) != 0;
  p.csr = (a & 64) != 0;
  p.hpa = (a & 128) != 0;
  p.cuf = (b & 1) != 0;
  p.cub1 = (b & 2) != 0;
  p.cr = (b & 4) != 0;
  p.cud1 = (b & 8) != 0;
  p.ech = (b & 16) != 0;
  p.ed = (b & 32) != 0;
  p.ri = (b & 64) != 0;
  p.indn = (b & 128) != 0;
  p.rin = (c & 1) != 0;
  p.ich = (c & 2) != 0;
  p.smir = (c & 4) != 0;
  p.cub = (e & 1) != 0;
  p.cuu = (e & 2) != 0;
  p.cud = (e & 4) != 0;
  p.window_rows = 24 + (c >> 3) % 16;
  p.rows = p.window_rows < 25 ? 24 : 25;
  // A region left before; a terminal whose entry has no way to set one is taken to have none,
  // as nothing could be done about it.
  if ((d & 1) != 0 && p.csr) {
    p.region_top = (d >> 1) % p.window_rows;
    p.region_bottom = p.region_top + 1 + (d >> 4) % (p.window_rows - p.region_top);
    if (p.region_bottom >= p.window_rows) p.region_bottom = p.window_rows - 1;
  }
  return p;
}

[[noreturn]] void fail(int step, const std::vector<std::string>& wrong, const std::string& why) {
  std::fprintf(stderr, "step %d: %s\n", step, why.c_str());
  for (const std::string& w : wrong) std::fprintf(stderr, "  %s\n", w.c_str());
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  draws in(data, size);
  const terminal_model::capabilities p = terminal_of(in);
  const console::terminal_codes codes = terminal_model::codes_for(p);
  terminal_model::terminal term(p);
  console::terminal_frame frame;
  console::screen_model screen;
  screen.function_key_line_off();
  terminal_model::changes changes([&in](int n) { return in.pick(n); });
  for (int step = 0; step < 64; ++step) {
    if (step > 0) {
      if (in.done()) break;
      changes.apply(screen);
    }
    // Now and then the window is taken as new, as after a resize or a stop.
    if (in.pick(16) == 0) frame = console::terminal_frame{};
    const bool cursor = in.pick(3) == 0;
    term.feed(console::frame_update(screen, cursor, frame, codes));
    const std::vector<std::string> wrong = terminal_model::differences(term, p, screen, cursor);
    if (!wrong.empty()) fail(step, wrong, "the terminal does not show the screen");
    const std::string again = console::frame_update(screen, cursor, frame, codes);
    if (!again.empty()) fail(step, {}, "sent again with nothing new: " + again);
  }
  return 0;
}
