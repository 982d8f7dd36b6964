// The state the scenes share, and the steps with which their frames end (private to show/ and
// its tests).
#pragma once

#include "geometry/geometry.h"
#include "geometry/screen.h"
#include "show/show.h"

#include <allegro.h>

#include <array>
#include <cstdint>

// A 16-bit memory bitmap owned for the whole show.
class OwnedBitmap {
  public:
    OwnedBitmap(int width, int height);
    ~OwnedBitmap();
    OwnedBitmap(const OwnedBitmap &) = delete;
    OwnedBitmap &operator=(const OwnedBitmap &) = delete;

    operator BITMAP *() const { return bitmap_; }
    BITMAP *operator->() const { return bitmap_; }

  private:
    BITMAP *bitmap_;
};

inline constexpr int kCloudSize = 100;
inline constexpr int kParticleCount = 20;

using Cloud = std::array<CloudPoint, kCloudSize>;

// Everything that lives longer than one scene. Each scene starts from what the previous one
// left here.
struct ShowState {
    ShowState(const Stage &stage, DATAFILE *pack);
    ShowState(const ShowState &) = delete;
    ShowState &operator=(const ShowState &) = delete;

    Stage stage;

    // Record templates; a field a scene does not set keeps what an earlier step left.
    MeshPoint scale_factor;
    MeshQuad quad_template;
    MeshSprite sprite_template;

    Mesh stars, star_field, tunnel;
    Mesh dots, dots_rest;
    Mesh particles_low, particles_high, floor;
    Mesh disc, disc_rest, ball, ball_rest;

    OwnedBitmap frame_buffer{kScreenWidth, kScreenHeight};
    OwnedBitmap effect_buffer{kScreenWidth, kScreenHeight};
    OwnedBitmap light_map{196, 196};
    OwnedBitmap text_page{255, 255};
    OwnedBitmap disc_texture{255, 255};
    OwnedBitmap name_left{50, 10};

    // The pack's pictures by their PackObject index, owned by the pack.
    std::array<BITMAP *, kPackPictureCount> pictures{};

    Cloud cloud_left{}, cloud_year{}, cloud_right{};
    Cloud step_left_to_right{}, step_right_to_year{};

    std::array<Particle, kParticleCount> particles{};

    // Grows by one glyph width per scroller step and never goes back.
    std::int32_t scroll_offset = 0;

    // The pseudo-random generator's state (see show_rand): every show starts the same sequence.
    std::uint64_t rand_state = 1;

    // Handed from scene to scene.
    int background = 0;         // light balls: read in scene 3, used again in scene 12
    std::int32_t frame_no = 0;  // star flight to dot clouds
    std::int32_t countdown = 0; // star flight to dot clouds: frames until the stars go back
};

// Quad template presets.
void use_square_preset(MeshQuad &quad);
void use_disc_preset(MeshQuad &quad, BITMAP *disc_picture);

// Escape seen after a copy to the screen: unwinds the scene to play_show.
struct ShowEscaped {};

// Frame limits: frames of at least 50 ms and at least 20 ms.
inline constexpr int kSlowFrameLimit = 49;
inline constexpr int kFastFrameLimit = 19;

// Whether the scroller line moves on after it is drawn: it holds on every second frame of the
// fast scenes, keeping about the pace it has at 20 frames a second.
enum class ScrollerStep { move, hold };
// Draws the scroller line at the bottom of frame_buffer and moves it one glyph to the left.
void draw_scroller(ShowState &show, ScrollerStep step = ScrollerStep::move);
void draw_frame_overlay(ShowState &show);
// Copies frame_buffer to the screen; throws ShowEscaped when Escape is pressed.
void present_frame(ShowState &show);
void wait_for_frame(ShowState &show, int limit);
void restart_frame_clock(ShowState &show);
void show_opening_frame(ShowState &show);

// The ends of a frame. Every one draws the scroller and the frame overlay and copies the frame to
// the screen; they differ in where the wait for the frame's deadline stands, which the scenes keep
// as they were choreographed.

// Scroller, overlay, wait with limit 49, copy: the usual ending.
void finish_frame(ShowState &show);
// Wait, scroller, overlay, copy: the picture is composed before the wait, its frame after it.
void wait_then_finish_frame(ShowState &show, int limit, ScrollerStep step = ScrollerStep::move);
// Scroller, overlay, copy, then `after_copy` (work on the frame just shown, such as fading it
// for the next), then the wait with limit 49.
template <class AfterCopy> void finish_frame_then_wait(ShowState &show, AfterCopy after_copy) {
    draw_scroller(show);
    draw_frame_overlay(show);
    present_frame(show);
    after_copy();
    wait_for_frame(show, kSlowFrameLimit);
}
inline void finish_frame_then_wait(ShowState &show) {
    finish_frame_then_wait(show, [] {});
}

// The show's pseudo-random generator, 0 to 0x7FFFFFFF: one sequence shared by the star fields and
// the particles, the same on every run of the show. Never negative, so show_rand(show) % n is the
// non-negative remainder.
std::int32_t show_rand(ShowState &show);
