// Software rasterizer: projection, scan tables and spans, polygon fillers,
// projected sprites, wire outlines and scaled bitmap copies.
//
// Every drawer writes 16-bit 5-6-5 pixels through the target's `line` row
// pointers and clips to the fixed 640x480 screen (and, for safety, to the
// target's own size when that is smaller). Whatever a record holds, a drawer
// writes only inside its target and reads only inside its source bitmaps;
// stretch_invert_above is the one routine whose caller bounds the source.
#pragma once

#include "geometry/geometry.h"
#include "geometry/pixels.h"
#include "geometry/screen.h"

#include <allegro.h>

#include <array>
#include <cstdint>

// ---- Projection --------------------------------------------------------

struct ScreenPoint {
    int32_t x;
    int32_t y;
};

// Column x*512/(z+512)+320, row y*512/(z+512)+240, with 32-bit wrap-around
// and division truncating toward zero. z must not be -512: each caller
// moves that depth first (fillers to -511, outlines to -513, sprites skip).
ScreenPoint project_point(int32_t x, int32_t y, int32_t z);

// ---- Scan tables and edge walkers ---------------------------------------

// Per-polygon edge extents, indexed by screen row. A row with min_x > max_x
// was reached by no edge. Only min_x/max_x need a reset; the first edge to
// reach a row sets both ends and so both attribute entries.
struct ScanTable {
    static constexpr int32_t kEmptyMin = 32000;
    static constexpr int32_t kEmptyMax = -32000;
    std::array<int32_t, kScreenHeight> min_x;
    std::array<int32_t, kScreenHeight> max_x;
    std::array<int32_t, kScreenHeight> min_colour, max_colour; // gouraud
    std::array<int32_t, kScreenHeight> min_u, min_v;           // textured
    std::array<int32_t, kScreenHeight> max_u, max_v;
};

// Sets min_x/max_x of rows first..last (clipped to the table) to empty.
void reset_scan_table(ScanTable &table, int32_t first = 0, int32_t last = kScreenHeight - 1);

// Record the edge (x1, y1)-(x2, y2) into rows 0..479 of the table. Both end
// rows are recorded; a horizontal edge records nothing. Steps are 16.16 and
// computed in 64 bits, so any pair of 32-bit end points walks correctly.
void walk_edge(ScanTable &table, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void walk_edge_gouraud(ScanTable &table, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                       int32_t colour1, int32_t colour2);
// u/v are clamped into the w x h texture at every row, so table entries
// always address a texel inside it (w, h >= 1).
void walk_edge_textured(ScanTable &table, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        int32_t u1, int32_t v1, int32_t u2, int32_t v2, int32_t w, int32_t h);

// ---- Span writers: columns x1 <= x < x2 of one row -----------------------

// Never writes row 479 nor column 639.
void draw_span_flat(BITMAP *target, int32_t x1, int32_t x2, int32_t row, int32_t colour);
// Channels step before each write: column x1 already gets one step past colour1.
void draw_span_gouraud(BITMAP *target, int32_t x1, int32_t x2, int32_t row, int32_t colour1,
                       int32_t colour2);
// Column x1 samples (u1, v1) exactly; u/v clamp to the texture's border;
// mask-coloured texels leave the target pixel alone.
void draw_span_textured(BITMAP *target, BITMAP *texture, int32_t x1, int32_t x2, int32_t row,
                        int32_t u1, int32_t v1, int32_t u2, int32_t v2);

// ---- Polygon fillers -----------------------------------------------------
// A corner at z == -512 is moved to -511 in the record before projecting.

void fill_triangle_flat(BITMAP *target, MeshTriangle &triangle);
void fill_triangle_gouraud(BITMAP *target, MeshTriangle &triangle);
void fill_triangle_textured(BITMAP *target, MeshTriangle &triangle);
void fill_quad_flat(BITMAP *target, MeshQuad &quad);
void fill_quad_gouraud(BITMAP *target, MeshQuad &quad);
// Spreads the whole texture over the corners: top-left, top-right,
// bottom-right, bottom-left; the corners' own u/v are ignored.
void fill_quad_textured(BITMAP *target, MeshQuad &quad);

// ---- Projected sprites and wire outlines ----------------------------------

// The picture centred on the projected point and scaled by depth; nothing
// at z == -512, behind the viewer, or once smaller than one pixel.
void draw_sprite_projected(BITMAP *target, const MeshSprite &sprite);
void draw_sprite_blended(BITMAP *target, const MeshSprite &sprite);
// A corner at z == -512 is moved to -513 in the record. Edge i runs to
// corner i+1 (the last back to 0) in corner i's colour.
void draw_triangle_wire(BITMAP *target, MeshTriangle &triangle);
// Draws nothing when all four corners project onto one row.
void draw_quad_wire(BITMAP *target, MeshQuad &quad);

// ---- Scaled bitmap copies ---------------------------------------------------
// The source's top-left pixel lands on (x, y); width/height is the requested
// size (below 1 draws nothing). Nearest-neighbour sampling, 16.16 steps.

// Writes source ^ 0xFFFF wherever the source pixel (unsigned) exceeds
// threshold. Runs over the destination up to and including column w and row
// h. Contract: the caller picks x, y, width, height so that every sampled
// source pixel of a destination pixel inside the destination lies inside the
// source; the routine does not check it.
void stretch_invert_above(BITMAP *destination, BITMAP *source, int32_t x, int32_t y, int32_t width,
                          int32_t height, int32_t threshold);
// Saturating per-channel add of the non-mask source pixels. Column 0 and
// row 0 of the destination are never written. When the step is not exact
// the copy covers one column (row) more than requested.
void stretch_add_sprite(BITMAP *destination, BITMAP *source, int32_t x, int32_t y, int32_t width,
                        int32_t height);
// Constant-alpha blend (alpha 0..255, weight alpha*4096/255 in 4096ths);
// same extent, clip and mask rule as stretch_add_sprite.
void stretch_blend_sprite(BITMAP *destination, BITMAP *source, int32_t x, int32_t y, int32_t width,
                          int32_t height, int32_t alpha);
