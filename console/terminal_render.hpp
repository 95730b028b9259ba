#pragma once
// How a cell of the PC screen looks on a terminal that offers some number of colours. Pure, so
// the colour decisions are tested without a terminal:
// - Foregrounds 0-15 are the PC palette in the terminal's ANSI order. With 16 colours or more
//   the bright ones (8-15) are colours 8-15; with 8 they are colours 0-7 in bold, which most
//   terminals show bright. Without colour, bright is bold and a non-black background reverse.
// - Backgrounds keep only their low three bits, as on the PC in blinking mode, where the
//   attribute's top bit means blink: 8 shows as 0 (black) and 9 as 1 (blue). This looks the
//   same on 8- and 16-colour terminals.
// - Foregrounds 16-31 blink.
// - A glyph whose colour equals its background (black on black) is invisible anyway and is drawn
//   as a blank with a common foreground, which saves colour pairs on small terminals.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "console/screen.hpp"

namespace console {

struct cell_look {
  short foreground = -1;  // terminal colour number; -1 on a terminal without colour
  short background = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool hidden = false;  // draw a blank instead of the glyph
  bool operator==(const cell_look&) const = default;
};

// `colours` is what the terminal offers (0 or 1 for none).
cell_look look_of(int foreground, int background, int colours);

// The screen as text for the normal screen once the program has ended: rows in UTF-8, `style`
// of a look before each run of cells with that look and `reset` at the end of every row.
// Trailing blanks on black are left out, and so are blank rows at the bottom, so the shell
// prompt follows the last line that shows something.
std::string screen_text(const screen_model& screen, int colours,
                        const std::function<std::string(const cell_look&)>& style,
                        std::string_view reset);

}  // namespace console
