// The twelve pictures of the show's resource pack, each drawn from scratch in code.
#pragma once

#include "canvas.h"

#include <string_view>

// Shared palette: a dusk sky of violet and indigo with a warm sunset glow, so that logo, font
// and frame read as one production.
namespace palette {
inline const Rgb ink_top = rgb255(255, 246, 190);
inline const Rgb ink_middle = rgb255(255, 168, 48);
inline const Rgb ink_bottom = rgb255(214, 36, 96);
// The font runs from icy white through pink to violet with blue kept near full: the panel scene
// keeps only the blue channel of its text as a height map, so the letters stand as an even
// plateau above their outline.
inline const Rgb font_top = rgb255(232, 246, 255);
inline const Rgb font_middle = rgb255(255, 140, 236);
inline const Rgb font_bottom = rgb255(140, 56, 240);
inline const Rgb outline = rgb255(24, 6, 40);
inline const Rgb logo_centre = rgb255(22, 8, 92);
} // namespace palette

// One maker per picture of the pack (its name and size are in kPackPictures).
Canvas make_year_map();            // bitmap
Canvas make_name_map();            // dvarn
Canvas make_font_strip();          // lit
Canvas make_light_blob();          // boll
Canvas make_star();                // star
Canvas make_metal_ball();          // vb
Canvas make_shaded_ball(Rgb base); // zblo, zgron, zrod
Canvas make_record();              // zplatta
Canvas make_frame();               // frame
Canvas make_logo();                // logo1

// The chrome ramp: u = 0 at the top of a shape, 1 at the bottom (clamped).
Rgb chrome(float u);

// A repeatable pseudo-random value in [0, 1] for a grid point.
float hash01(int x, int y);

// Writes text in the font's style (gradient letters with a dark outline) over a canvas, in
// cells of 12x16 times zoom (1 or 2) from (left, top); pixels between letters are left alone.
void stamp_text(Canvas &canvas, std::string_view text, int left, int top, int zoom);

// Paints pixel art into a canvas: '#' becomes ink, everything else paper.
Canvas from_pixel_art(const std::vector<std::string> &rows, Rgb ink, Rgb paper);
