// The byte benchmark's drawing by our terminal console: for each screen pair the first screen,
// then the second (or, for a resize, the same screen after SIGWINCH), each frame followed by a
// line on standard error and a key wait, so the harness can count the bytes of every frame.
//
//   replay_ours PAIRS_FILE
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "bench/screen_pairs.hpp"
#include "console/terminal_console.hpp"

namespace {

// Cell by cell as stored, with no cursor move between: writing the last cell of row 24 as
// text would scroll the screen and draw another one than the pair holds.
void draw(console::console_base& con, const bench::screen_cells& cells) {
  console::screen_model wanted;
  wanted.function_key_line_off();
  for (int r = 0; r < console::screen_rows; ++r)
    for (int c = 0; c < console::screen_columns; ++c)
      wanted.put_cell(r + 1, c + 1,
                      cells[static_cast<std::size_t>(r * console::screen_columns + c)]);
  con.restore_cells(wanted);
}

void frame_done(console::console_base& con, char mark) {
  con.present();
  const char line[2] = {mark, '\n'};
  [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, line, 2);
  con.wait_key();
}

}  // namespace

int main(int argc, char** argv) {
  std::FILE* f = argc > 1 ? std::fopen(argv[1], "rb") : nullptr;
  if (f == nullptr) return 2;
  const std::vector<bench::screen_pair> pairs = bench::read_pairs(f);
  std::fclose(f);
  return console::run_on_terminal([&](console::console_base& con) {
    con.function_key_line_off();
    for (const bench::screen_pair& p : pairs) {
      draw(con, p.before);
      frame_done(con, 'b');
      if (p.kind == "resize") {
        std::raise(SIGWINCH);
      } else {
        draw(con, p.after);
      }
      frame_done(con, 'a');
    }
    return 0;
  });
}
