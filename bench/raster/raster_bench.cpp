// Our fillers and scaled copies side by side with the library's drawers
// that do the nearest same work, on 640x480 16-bit memory bitmaps.
// Items are destination pixels covered, so items/s compares per pixel.
#include "raster/raster.h"

#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>

namespace {

struct BitmapDeleter {
    void operator()(BITMAP *b) const { destroy_bitmap(b); }
};
using Bitmap = std::unique_ptr<BITMAP, BitmapDeleter>;

// Fixed seed 7, so every call with the same sizes and mask rate fills the same pixels; with
// mask_one_in at 0 no pixel is masked, otherwise about one pixel in mask_one_in becomes
// kMaskColour. The mask test draws an extra random number per pixel, so a masked bitmap's other
// pixels differ from an unmasked one's.
Bitmap noise_bitmap(int w, int h, int mask_one_in = 0) {
    Bitmap b(create_bitmap_ex(16, w, h));
    std::mt19937 random(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto value = static_cast<uint16_t>(random());
            if (mask_one_in && random() % mask_one_in == 0) value = kMaskColour;
            reinterpret_cast<uint16_t *>(b->line[y])[x] = value;
        }
    return b;
}

// The library's fillers assume power-of-two textures: both sides get the
// same 256x256 texture (one texel in eight the mask colour).
BITMAP *texture() {
    // Built on the first call and shared by every quad benchmark, ours and the library's alike.
    static Bitmap t = noise_bitmap(256, 256, 8);
    return t.get();
}

BITMAP *frame() {
    // The one destination of every benchmark in this file; nothing clears it, so each benchmark
    // draws over what the last one left.
    static Bitmap f = noise_bitmap(kScreenWidth, kScreenHeight);
    return f.get();
}

// ---- Quads ------------------------------------------------------------------

struct Corner {
    double x, y;
};

// Screen corners in the order top-left, top-right, bottom-right, bottom-left.
std::array<Corner, 4> quad_corners(int which) {
    // Which 1 is the whole screen; any other value is a 200x200 square centred on (320, 240) and
    // turned 20 degrees. For example the local corner (-100, -100) lands at about (260.2, 211.8),
    // with cos 20 at 0.940 and sin 20 at 0.342.
    if (which == 1) return {{{0, 0}, {640, 0}, {640, 480}, {0, 480}}};
    const double a = 20.0 * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    std::array<Corner, 4> out;
    const Corner local[] = {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}};
    for (int i = 0; i < 4; ++i)
        out[i] = {320 + local[i].x * c - local[i].y * s, 240 + local[i].x * s + local[i].y * c};
    return out;
}

const char *quad_label(int which) {
    return which == 1 ? "full screen" : "200x200 at 20 degrees";
}
// The nominal area used for items/s, not a count of the pixels either filler actually writes.
int64_t quad_pixels(int which) {
    return which == 1 ? 640 * 480 : 200 * 200;
}

// One colour per corner, in the corner order, so the gouraud fillers have four different colours
// to blend.
const int kColours[] = {0xF800, 0x07E0, 0x001F, 0xFFFF};

MeshQuad mesh_quad(int which, PolygonMode mode) {
    MeshQuad q;
    const auto corners = quad_corners(which);
    for (int i = 0; i < 4; ++i) {
        // Our quads take whole-pixel corners relative to the screen centre, while the library
        // below takes the unrounded screen coordinates in fixed point.
        q.corners[i].x = static_cast<int32_t>(std::lround(corners[i].x)) - kScreenCentreX;
        q.corners[i].y = static_cast<int32_t>(std::lround(corners[i].y)) - kScreenCentreY;
        q.corners[i].z = 0;
        q.corners[i].colour = kColours[i];
    }
    q.mode = mode;
    q.texture = texture();
    return q;
}

// The quad is built once and passed by non-const reference on every iteration, so whatever the
// filler does to it carries into the next call.
void BM_ours_quad(benchmark::State &state, void (*fill)(BITMAP *, MeshQuad &), PolygonMode mode) {
    const int which = static_cast<int>(state.range(0));
    MeshQuad q = mesh_quad(which, mode);
    for (auto _ : state) {
        fill(frame(), q);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * quad_pixels(which));
    state.SetLabel(quad_label(which));
}

void BM_allegro_quad(benchmark::State &state, int polytype) {
    const int which = static_cast<int>(state.range(0));
    const auto corners = quad_corners(which);
    // Texture coordinates spanning the whole 256x256 texture, one per corner in the same order as
    // quad_corners.
    const double texel[4][2] = {{0, 0}, {255, 0}, {255, 255}, {0, 255}};
    V3D v[4];
    V3D *vp[4];
    for (int i = 0; i < 4; ++i) {
        // V3D's fields are x, y, z, u, v in Allegro fixed point, then the vertex colour.
        v[i] = {ftofix(corners[i].x),     ftofix(corners[i].y),     0,
                itofix(int(texel[i][0])), itofix(int(texel[i][1])), kColours[i]};
        vp[i] = &v[i];
    }
    for (auto _ : state) {
        polygon3d(frame(), polytype, texture(), 4, vp);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * quad_pixels(which));
    state.SetLabel(quad_label(which));
}

// Each of our fillers is registered beside the library polytype nearest to it; Arg 0 is the turned
// square and Arg 1 the full screen.
BENCHMARK_CAPTURE(BM_ours_quad, flat, fill_quad_flat, PolygonMode::flat)->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(BM_allegro_quad, flat, POLYTYPE_FLAT)->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(BM_ours_quad, gouraud, fill_quad_gouraud, PolygonMode::gouraud)->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(BM_allegro_quad, gouraud, POLYTYPE_GCOL)->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(BM_ours_quad, textured, fill_quad_textured, PolygonMode::textured)
    ->Arg(0)
    ->Arg(1);
BENCHMARK_CAPTURE(BM_allegro_quad, textured, POLYTYPE_ATEX_MASK)->Arg(0)->Arg(1);

// ---- Sprites ------------------------------------------------------------------
// A picture of side N (a quarter of it mask colour) drawn 1:1 in the frame.

Bitmap &picture(int side) {
    // Both built on first use with one texel in four the mask colour, so the sprite drawers' mask
    // skipping is exercised.
    static Bitmap small = noise_bitmap(24, 24, 4);
    static Bitmap large = noise_bitmap(196, 196, 4);
    return side == 24 ? small : large;
}

template <typename Draw> void sprite_loop(benchmark::State &state, Draw draw) {
    const int side = static_cast<int>(state.range(0));
    BITMAP *p = picture(side).get();
    // Horizontally centred: with a 640-wide screen, side 196 gives 222 and side 24 gives 308;
    // every sprite sits at row 100.
    const int at = (kScreenWidth - side) / 2;
    for (auto _ : state) {
        draw(p, at, side);
        benchmark::ClobberMemory();
    }
    // Items are the sprite's full area, masked texels included, since the drawing is 1:1.
    state.SetItemsProcessed(state.iterations() * side * side);
}

void BM_ours_add_sprite(benchmark::State &state) {
    sprite_loop(state, [](BITMAP *p, int at, int side) {
        // Destination width and height equal the source side, so the stretch is 1:1 and compares
        // with an unscaled draw.
        stretch_add_sprite(frame(), p, at, 100, side, side);
    });
}
void BM_ours_blend_sprite(benchmark::State &state) {
    sprite_loop(state, [](BITMAP *p, int at, int side) {
        stretch_blend_sprite(frame(), p, at, 100, side, side, 160);
    });
}
void BM_allegro_stretch_sprite(benchmark::State &state) {
    sprite_loop(state, [](BITMAP *p, int at, int side) {
        stretch_sprite(frame(), p, at, 100, side, side);
    });
}
void BM_allegro_draw_trans_sprite(benchmark::State &state) {
    // draw_trans_sprite reads the global blender, so it is set before the loop; alpha 160 matches
    // the 160 our blend sprite takes.
    set_trans_blender(0, 0, 0, 160);
    sprite_loop(state, [](BITMAP *p, int at, int) { draw_trans_sprite(frame(), p, at, 100); });
}

BENCHMARK(BM_ours_add_sprite)->Arg(24)->Arg(196);
BENCHMARK(BM_allegro_stretch_sprite)->Arg(24)->Arg(196);
BENCHMARK(BM_ours_blend_sprite)->Arg(24)->Arg(196);
BENCHMARK(BM_allegro_draw_trans_sprite)->Arg(24)->Arg(196);

// ---- Whole frame ---------------------------------------------------------------

void BM_ours_invert_above(benchmark::State &state) {
    static Bitmap spots = noise_bitmap(kScreenWidth, kScreenHeight);
    for (auto _ : state) {
        // Items count the whole screen whatever the 8000 threshold leaves untouched.
        stretch_invert_above(frame(), spots.get(), 0, 0, 639, 479, 8000);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kScreenWidth * kScreenHeight);
}
void BM_allegro_stretch_blit(benchmark::State &state) {
    static Bitmap spots = noise_bitmap(kScreenWidth, kScreenHeight);
    for (auto _ : state) {
        // The 639x479 destination makes the library do a real stretch of the 640x480 source, as
        // the call above it takes 639 and 479.
        stretch_blit(spots.get(), frame(), 0, 0, 640, 480, 0, 0, 639, 479);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kScreenWidth * kScreenHeight);
}

BENCHMARK(BM_ours_invert_above);
BENCHMARK(BM_allegro_stretch_blit);

} // namespace
