// render_mesh on the meshes of the show's 3D scenes, built the way the scenes build them,
// with pictures of the pack's sizes drawn here.
#include "render/render.h"

#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace {

struct BitmapDeleter {
    void operator()(BITMAP *b) const { destroy_bitmap(b); }
};
using Bitmap = std::unique_ptr<BITMAP, BitmapDeleter>;

// Allegro's 16-bit mask colour, the pixels the sprite and textured drawers skip.
constexpr int mask = 0xF81F;

// A shaded disc on mask colour, optionally with a hole: the stars, balls and record disc.
Bitmap round_picture(int size, int hole_radius, int colour) {
    // Pixels outside the disc or inside the hole stay mask; the rest take colour XOR (d2 &
    // 0x0421), which gives rings. For size 8, r is 4: the centre (4, 4) has d2 0 and is drawn when
    // there is no hole, while the corner (0, 0) has d2 32 and stays mask.
    Bitmap b(create_bitmap_ex(16, size, size));
    clear_to_color(b.get(), mask);
    const int r = size / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int d2 = (x - r) * (x - r) + (y - r) * (y - r);
            if (d2 < r * r && d2 >= hole_radius * hole_radius)
                putpixel(b.get(), x, y, colour ^ (d2 & 0x0421));
        }
    return b;
}

struct Pictures {
    // Sizes of the show's pictures: an 8-pixel star, a 255-pixel disc with a 6-pixel hole, three
    // 24-pixel balls in red, green and blue.
    Bitmap star = round_picture(8, 0, 0xFFFF);
    Bitmap disc = round_picture(255, 6, 0x39E7);
    Bitmap balls[3] = {round_picture(24, 0, 0xF800), round_picture(24, 0, 0x07E0),
                       round_picture(24, 0, 0x001F)};
};

Pictures &pictures() {
    // Built on the first call, which comes while benchmarks run, after main has installed Allegro
    // and set the colour depth.
    static Pictures p;
    return p;
}

// Scene 5 in mid-flight: the 150 random stars twice, 15000 apart in depth, 80 frames of
// 90 units toward the viewer after a reset.
void build_star_field(Mesh &stars) {
    Mesh layer;
    // Seeded so the field is the same each run: x and y in [-750, 749], z in [0, 14999].
    std::srand(1);
    for (int i = 0; i < 150; ++i) {
        MeshSprite s;
        s.point.x = std::rand() % 1500 - 750;
        s.point.y = std::rand() % 1500 - 750;
        s.point.z = std::rand() % 15000;
        s.mode = SpriteMode::scaled;
        s.picture = pictures().star.get();
        mesh_add_sprite(layer, s);
    }
    mesh_append(stars, layer);
    // The second copy lies 15000 deeper than the first; then the whole field moves 7200 (90 x 80)
    // toward the viewer.
    mesh_translate(layer, 0, 0, 15000);
    mesh_append(stars, layer);
    mesh_translate(stars, 0, 0, -90 * 80);
}

// Scene 4's spiral of 180 wire squares, flown into for 150 frames and spun for 50.
void build_tunnel(Mesh &tunnel) {
    MeshQuad square;
    const std::int32_t corners[4][2] = {{100, 100}, {100, -100}, {-100, -100}, {-100, 100}};
    for (int i = 0; i < 4; ++i)
        square.corners[i] = {corners[i][0], corners[i][1], 0, 0, 0, 28};
    square.mode = PolygonMode::wire;
    // Each step moves and turns everything added so far, the new square too, so the first square
    // ends 180 x 240 = 43200 along z and the last one 240, each turned one more step than the
    // square after it.
    for (int step = 0; step < 180; ++step) {
        mesh_add_quad(tunnel, square);
        mesh_translate(tunnel, 0, 0, 240);
        mesh_rotate(tunnel, 0, 0, 1.0);
    }
    mesh_translate(tunnel, 0, 0, -60 * 150);
    mesh_rotate(tunnel, 0, 0, 300.0);
}

// Scene 7 at frame 300: the textured record disc and the 20 particles 50 frames after
// their spawn, all moved by (400, 0, 400).
struct Fountain {
    Mesh low, floor, high;
};

void build_fountain(Fountain &f) {
    MeshQuad disc;
    const std::int32_t corners[4][3] = {
        {128, 100, -128}, {128, 100, 128}, {-128, 100, 128}, {-128, 100, -128}};
    for (int i = 0; i < 4; ++i)
        disc.corners[i] = {corners[i][0], corners[i][1], corners[i][2], 0, 0, 28};
    disc.mode = PolygonMode::textured;
    disc.texture = pictures().disc.get();
    Particle particles[20];
    std::srand(2);
    for (Particle &p : particles) {
        // vx and vz fall in [-0.5, 0.49] and vy in [-4.3, -1.0], since (0..99) / -30 runs from 0
        // to -3.3.
        p.vx = static_cast<float>((std::rand() % 100) / 100.0 - 0.5);
        p.vy = static_cast<float>((std::rand() % 100) / -30.0 - 1.0);
        p.vz = static_cast<float>((std::rand() % 100) / 100.0 - 0.5);
        p.picture = pictures().balls[std::rand() % 3].get();
        p.y = 100.0f;
        p.life = 196.0f;
    }
    // A hundred updates of 0.02 each, with the disc's first corner passed to every update.
    for (int i = 0; i < 100; ++i)
        particles_update(particles, 20, 0.02f, disc.corners[0]);
    particles_to_meshes(f.high, f.low, particles, 20, 100);
    mesh_add_quad(f.floor, disc);
    // The floor and both particle meshes move together, so they keep their places relative to one
    // another.
    for (Mesh *m : {&f.low, &f.floor, &f.high})
        mesh_translate(*m, 400, 0, 400);
}

Bitmap frame_bitmap() {
    Bitmap b(create_bitmap_ex(16, 640, 480));
    // Cleared once, not per iteration, so each render draws over the previous one's pixels.
    clear_to_color(b.get(), 0);
    return b;
}

void BM_render_star_field(benchmark::State &state) {
    Mesh stars;
    build_star_field(stars);
    Bitmap frame = frame_bitmap();
    for (auto _ : state) {
        render_mesh(frame.get(), stars, -400, 1500);
        benchmark::ClobberMemory();
    }
    // Reported as a counter only; no items or bytes are set for this benchmark.
    state.counters["sprites"] = static_cast<double>(stars.sprite_count());
}
BENCHMARK(BM_render_star_field);

void BM_render_tunnel(benchmark::State &state) {
    Mesh tunnel;
    build_tunnel(tunnel);
    Bitmap frame = frame_bitmap();
    for (auto _ : state) {
        render_mesh(frame.get(), tunnel, -400, 1500);
        benchmark::ClobberMemory();
    }
    state.counters["quads"] = static_cast<double>(tunnel.quad_count());
}
BENCHMARK(BM_render_tunnel);

void BM_render_fountain_on_disc(benchmark::State &state) {
    Fountain f;
    build_fountain(f);
    Bitmap frame = frame_bitmap();
    for (auto _ : state) {
        // Drawn in order: the low particles, then the disc, then the high particles, with the last
        // call taking 1000 where the others take 10000.
        render_mesh(frame.get(), f.low, -100, 10000);
        render_mesh(frame.get(), f.floor, -100, 10000);
        render_mesh(frame.get(), f.high, -100, 1000);
        benchmark::ClobberMemory();
    }
    state.counters["sprites"] = static_cast<double>(f.low.sprite_count() + f.high.sprite_count());
}
BENCHMARK(BM_render_fountain_on_disc);

} // namespace
