#pragma once
// Pairs of screens for the byte benchmark: the screen a program showed and the one it showed
// next, with the kind of change between them. Stored as a label line and two screens of 25x80
// cells, three bytes each (glyph, foreground, background).
#include <cstdio>
#include <string>
#include <vector>

#include "console/screen.hpp"

namespace bench {

using screen_cells = std::vector<console::cell>;  // row by row, 2000 cells

struct screen_pair {
  std::string kind;
  screen_cells before, after;
};

inline screen_cells cells_of(const console::screen_model& s) {
  screen_cells out;
  for (int r = 1; r <= console::screen_rows; ++r)
    for (int c = 1; c <= console::screen_columns; ++c) out.push_back(s.at(r, c));
  return out;
}

inline void write_pairs(std::FILE* f, const std::vector<screen_pair>& pairs) {
  for (const screen_pair& p : pairs) {
    std::fprintf(f, "%s\n", p.kind.c_str());
    for (const screen_cells* s : {&p.before, &p.after})
      for (const console::cell& k : *s) {
        std::fputc(k.glyph, f);
        std::fputc(k.foreground, f);
        std::fputc(k.background, f);
      }
  }
}

inline std::vector<screen_pair> read_pairs(std::FILE* f) {
  std::vector<screen_pair> pairs;
  for (;;) {
    screen_pair p;
    int ch = 0;
    while ((ch = std::fgetc(f)) != EOF && ch != '\n') p.kind += static_cast<char>(ch);
    if (ch == EOF) return pairs;
    for (screen_cells* s : {&p.before, &p.after})
      for (int i = 0; i < console::screen_rows * console::screen_columns; ++i) {
        console::cell k;
        k.glyph = static_cast<unsigned char>(std::fgetc(f));
        k.foreground = static_cast<std::uint8_t>(std::fgetc(f));
        k.background = static_cast<std::uint8_t>(std::fgetc(f));
        s->push_back(k);
      }
    pairs.push_back(std::move(p));
  }
}

}  // namespace bench
