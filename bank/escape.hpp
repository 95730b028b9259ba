#pragma once
// Bank text on its way to a plain-text stream (a checker's report, an error line on standard
// error). Bank files come from other people: their bytes must never act on the reader's
// terminal, so every byte that is not printable ASCII is shown as a visible escape.
#include <string>
#include <string_view>

namespace bank {

// Printable ASCII (32 to 126) as itself, every other byte as "\xNN" in lower-case hex. The
// result is plain ASCII whatever the input.
std::string escaped(std::string_view bytes);

}  // namespace bank
