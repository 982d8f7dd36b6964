// Five light blobs attract each other to the centre and melt together where their light adds
// up; the picture grows from a few pixels to far beyond the screen, and later shrinks back.
#include "raster/raster.h"
#include "show/moves.h"
#include "show/scenes.h"

#include <array>

namespace {

struct LightBall {
    float x, y;   // pixels of effect_buffer
    float vx, vy; // pixels per frame
};
using LightBalls = std::array<LightBall, 5>;

// Ball 0 is drawn from its position as top-left corner and never moves; it covers the square
// centred on the screen. The others are drawn 64 up and left of their position.
constexpr std::array<int, 5> kBallSizes = {196, 128, 128, 128, 96};

// Light brighter than this (as a packed 16-bit value) shows, inverted.
constexpr int kLightThreshold = 8000;

LightBalls start_positions() {
    return {
        {{222, 142, 0, 0}, {352, 336, 0, 0}, {288, 176, 0, 0}, {352, 176, 0, 0}, {192, 336, 0, 0}}};
}

void draw_light_balls(ShowState &show, const LightBalls &balls) {
    for (std::size_t i = 0; i < balls.size(); ++i) {
        int left = static_cast<int>(balls[i].x);
        int top = static_cast<int>(balls[i].y);
        if (i != 0) left -= 64, top -= 64;
        stretch_add_sprite(show.effect_buffer, show.pictures[kPackBoll], left, top, kBallSizes[i],
                           kBallSizes[i]);
    }
}

// Balls 1 to 4 swing about the centre of the screen; ball 0 stays.
void move_light_balls(LightBalls &balls) {
    for (std::size_t i = 1; i < balls.size(); ++i) {
        pull_toward(balls[i].x, balls[i].vx, kScreenCentreX);
        pull_toward(balls[i].y, balls[i].vy, kScreenCentreY);
    }
}

// effect_buffer ends up holding the background with the bright areas inverted.
void invert_bright_light(ShowState &show) {
    stretch_invert_above(show.frame_buffer, show.effect_buffer, 0, 0, kScreenWidth - 1,
                         kScreenHeight - 1, kLightThreshold);
    blit(show.frame_buffer, show.effect_buffer, 0, 0, 0, 0, kScreenWidth, kScreenHeight);
}

// Only the first frame adds its blobs onto a picture that is not black: the set-up's.
void play_light_balls(ShowState &show, int frames, Zoom zoom, void (*zoom_step)(Zoom &)) {
    LightBalls balls = start_positions();
    draw_light_balls(show, balls);
    clear_to_color(show.frame_buffer, show.background);
    invert_bright_light(show);
    for (int frame = 0; frame < frames; ++frame) {
        clear_to_color(show.frame_buffer, show.background);
        draw_light_balls(show, balls);
        move_light_balls(balls);
        invert_bright_light(show);
        clear_to_color(show.frame_buffer, show.background);
        draw_zoomed(show, show.effect_buffer, zoom);
        wait_then_finish_frame(show, kSlowFrameLimit);
        clear_to_color(show.effect_buffer, 0);
        zoom_step(zoom);
    }
}

} // namespace

// The background is the colour the zoomed logo left near the centre of the frame.
void play_light_balls_growing(ShowState &show) {
    show.background = getpixel(show.frame_buffer, 200, 200);
    play_light_balls(show, 330, {6.4f, 4.8f}, zoom_in);
}

void play_light_balls_shrinking(ShowState &show) {
    play_light_balls(show, 350, {128000.0f, 96000.0f}, zoom_out);
}
