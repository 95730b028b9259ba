// The real terminal console on show: all 256 glyphs, the colour combinations, and every key as
// decoded. Driven by the tmux test and handy by hand.
//
//   terminal_demo [count]   ends after `count` keys, or on q typed twice
// Keys: l reads a line, b plays tones, x throws, e calls std::exit(3), ! crashes (SIGSEGV),
// a aborts.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "console/terminal_console.hpp"

namespace {

namespace keys = console::keys;

// Takes one key as wait_key gives it and returns its decimal code and a name. Two bytes with a
// leading zero are an extended key, told by the second byte; otherwise only the first byte is
// read, and an empty string comes out as "0 Ctrl+@".
std::string key_name(const std::string& k) {
  const auto b = static_cast<unsigned char>(k[0]);
  if (k.size() == 2 && b == 0) {
    // The cast keeps scan codes above 127 positive where char is signed.
    const int scan = static_cast<unsigned char>(k[1]);
    std::string name;
    switch (scan) {
      case keys::scan_home:
        name = "Home";
        break;
      case keys::scan_up:
        name = "Up";
        break;
      case keys::scan_page_up:
        name = "PgUp";
        break;
      case keys::scan_left:
        name = "Left";
        break;
      case keys::scan_right:
        name = "Right";
        break;
      case keys::scan_end:
        name = "End";
        break;
      case keys::scan_down:
        name = "Down";
        break;
      case keys::scan_page_down:
        name = "PgDn";
        break;
      case keys::scan_insert:
        name = "Ins";
        break;
      case keys::scan_delete:
        name = "Del";
        break;
      case keys::scan_f11:
        name = "F11";
        break;
      case keys::scan_f12:
        name = "F12";
        break;
      case keys::scan_back_tab:
        name = "BackTab";
        break;
      default:
        // F1 to F10 have consecutive codes, so scan_f1 + 4 gives F5. A scan code matching nothing
        // leaves the name empty and only the number shows.
        if (scan >= keys::scan_f1 && scan <= keys::scan_f10)
          name = "F" + std::to_string(scan - keys::scan_f1 + 1);
    }
    return "0+" + std::to_string(scan) + " " + name;
  }
  std::string name;
  switch (b) {
    case keys::backspace:
      name = "Backspace";
      break;
    case keys::tab:
      name = "Tab";
      break;
    case keys::enter:
      name = "Enter";
      break;
    case keys::escape:
      name = "ESC";
      break;
    default:
      if (b < 32) {
        // Counts up from '@': byte 1 gives Ctrl+A. Tab, Enter and the like must have their own
        // cases above, or they would show as Ctrl keys.
        name = std::string("Ctrl+") + static_cast<char>('@' + b);
      } else {
        name = std::string("'") + static_cast<char>(b) + "'";
      }
  }
  return std::to_string(b) + " " + name;
}

// Fills rows 1 to 8, 10 to 19 and 21, leaving rows 22, 23 and 25 for what main prints.
void draw_chart(console::console_base& con) {
  con.set_colour(7, 0);
  con.clear_screen();
  for (int row = 0; row < 8; ++row) {
    con.locate(row + 1, 1);
    const int first = row * 32;
    std::string label = std::to_string(first);
    // The largest label is 224, so the subtraction cannot go below zero.
    label.insert(0, 3 - label.size(), ' ');
    con.print_text(label + " ");
    // An int counter, since an unsigned char would wrap at 255 and never end the last row.
    for (int b = first; b < first + 32; ++b) {
      con.put_glyphs(std::string(1, static_cast<char>(b)));
      con.put_glyphs(" ");
    }
  }
  static constexpr char hex[] = "0123456789ABCDEF";
  for (int bg = 0; bg <= 9; ++bg) {
    con.locate(10 + bg, 1);
    con.set_colour(7, 0);
    con.print_text("bg " + std::to_string(bg) + " ");
    for (int fg = 0; fg < 32; ++fg) {
      if (fg == 16) {
        con.set_colour(7, 0);
        con.print_text(" ");
      }
      // The digit repeats after the gap: foreground 26 shows as A, like 10.
      con.set_colour(fg, bg);
      con.print_text(std::string(1, hex[fg & 15]) + "\xfe");
    }
  }
  con.set_colour(7, 0);
  con.locate(21, 1);
  con.print_text("Press keys; q twice ends. l line input, b tones.");
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is no number gives 0, which like a negative count means no limit.
  const long limit = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
  return console::run_on_terminal([&](console::console_base& con) {
    con.function_key_line_off();
    draw_chart(con);
    long count = 0;
    bool last_was_q = false;
    for (;;) {
      const std::string k = con.wait_key();
      ++count;
      con.set_colour(15, 1);
      con.locate(25, 1);
      std::string shown = "key " + std::to_string(count) + ": " + key_name(k);
      // Padding wipes what a longer report left behind.
      shown.resize(79, ' ');
      con.print_text(shown);
      con.set_colour(7, 0);
      // Tested before last_was_q is updated, so the two must be consecutive.
      if (k == "q" && last_was_q) break;
      last_was_q = k == "q";
      if (k == "l") {
        con.locate(22, 1);
        con.print_text("line: ");
        const std::string line = con.read_line();
        con.locate(23, 1);
        con.print_text("read: [" + line + "]");
      } else if (k == "b") {
        con.sound(440, 2);
        con.sound(22000, 1);
        con.sound(660, 2.5f);
      } else if (k == "x") {
        throw std::runtime_error("the demo threw on purpose");
      } else if (k == "e") {
        // Runs exit handlers but does not unwind the stack, unlike the throw above.
        std::exit(3);
      } else if (k == "!") {
        std::raise(SIGSEGV);
      } else if (k == "a") {
        std::abort();
      }
      // Checked last, so the final counted key is still reported and acted on.
      if (limit > 0 && count >= limit) break;
    }
    return 0;
  });
}
