// The show opens and closes on the logo: still, zooming in, zooming out, still.
#include "effects/effects.h"
#include "show/moves.h"
#include "show/scenes.h"
#include "show/texts.h"

namespace {

constexpr int kStillFrames = 200;

void play_logo_still(ShowState &show) {
    for (int frame = 0; frame < kStillFrames; ++frame) {
        blit(show.pictures[kPackLogo1], show.frame_buffer, 0, 0, 0, 0, kScreenWidth, kScreenHeight);
        finish_frame(show);
    }
}

void start_music(ShowState &show) {
    if (show.stage.start_music) show.stage.start_music(show.stage.user);
}

} // namespace

void play_logo_still_opening(ShowState &show) {
    restart_frame_clock(show);
    start_music(show);
    play_logo_still(show);
}

// Each picture reaches the screen twice, once before and once after the wait. The frame count
// grows by an increment that itself grows by 3 per frame, and is drawn rounded down to even;
// the loop ends after 217 frames with the logo far larger than the screen, its centre's colour
// filling the middle of the frame for the light balls to read.
void play_logo_zoom_in(ShowState &show) {
    std::int32_t frame_count = 0;
    std::int32_t turn = 0;
    Zoom zoom = {kScreenWidth, kScreenHeight};
    while (frame_count < 70000) {
        if (frame_count % 2 != 0) frame_count -= 1;
        draw_zoomed(show, show.pictures[kPackLogo1], zoom);
        finish_frame_then_wait(show, [&] {
            clear_to_color(show.effect_buffer, 0);
            zoom_in(zoom);
            frame_count += turn;
        });
        present_frame(show);
        turn += 3;
    }
}

// The web address goes into the logo itself, so the closing still shows it too.
void play_logo_zoom_out(ShowState &show) {
    draw_text(show.pictures[kPackLogo1], show.pictures[kPackLit], kGlyphWidth, kGlyphHeight,
              web_address, sizeof web_address, 194, 100);
    Zoom zoom = {100.0f * kScreenWidth, 100.0f * kScreenHeight};
    while (zoom.h > kScreenHeight) {
        draw_zoomed(show, show.pictures[kPackLogo1], zoom);
        finish_frame(show);
        zoom_out(zoom);
    }
}

void play_logo_still_closing(ShowState &show) {
    play_logo_still(show);
}
