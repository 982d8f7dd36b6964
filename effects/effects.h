// Bitmap-font text and whole-bitmap filters on 16-bit 5-6-5 memory bitmaps.
// The filters work through the bitmaps' row pointers and ignore the clip rectangle.
#pragma once

#include "geometry/screen.h"

#include <allegro.h>

#include <cstdint>

// Draws `length` bytes of `text` with the glyph strip `font` (cells of w x h side by side),
// first cell's top-left at (x, y). Lower-case letters, digits and ().;,':!?+-*/=|$_ have
// glyphs; every other byte (upper case and zero included) leaves its cell untouched, and a
// line feed starts a new line without taking a cell.
// Each glyph goes through masked_blit, which clips it to the target.
void draw_text(BITMAP *target, BITMAP *font, int w, int h, const char *text, uint32_t length, int x,
               int y);

// Every pixel keeps only its blue channel: a 32-level height or light map.
void keep_blue(BITMAP *bitmap);

// Lights the interior of `destination` (its outermost rows and columns stay as they are)
// from `light_map`, looked up at the light position shifted by the slopes of `height_map`
// (pixels read as signed 16-bit). A lookup outside the light map takes its pixel (0, 0).
// Only the area that the destination shares with the height map is written, and nothing
// at all when the light map is empty.
void bump_map(BITMAP *destination, BITMAP *height_map, BITMAP *light_map, int light_x, int light_y);

// Darkens every channel by its step, stopping at 0, and clears the scroller band
// (kScrollerBand*) to black.
// Column 0 is never touched. Negative steps count as 0.
void fade_frame(BITMAP *bitmap, int red_step, int green_step, int blue_step);
