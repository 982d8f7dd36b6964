// The show's lettering, designed on a 5x7 grid, and the pixel-art doubling that smooths it.
#pragma once

#include <string>
#include <vector>

// Rows of '#' (ink) and '.' (paper), all the same length.
using PixelArt = std::vector<std::string>;

// The characters of the font strip, in strip order: glyph k of the strip draws font_order[k].
extern const char font_order[54];

// The 5x7 design of c (upper- or lower-case letters alike), or an empty design for a character
// the font lacks.
PixelArt glyph_design(char c);

// Doubles a design with the EPX rule, which rounds stair-steps into diagonals instead of
// blowing them up into blocks.
PixelArt scale2x(const PixelArt &art);

inline bool ink(const PixelArt &art, int x, int y) {
    return y >= 0 && y < int(art.size()) && x >= 0 && x < int(art[y].size()) && art[y][x] == '#';
}
