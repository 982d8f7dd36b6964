// Flights through star fields: the spiral tunnel is built, the stars and the tunnel fly at the
// viewer, and much later a fresh field flies away from it.
#include "effects/effects.h"
#include "show/moves.h"
#include "show/scenes.h"

namespace {

constexpr int kTunnelSteps = 180;
constexpr int kSlideFrames = 100;
constexpr int kSlideOffset = 2000;

void show_scroller_only(ShowState &show) {
    clear_to_color(show.frame_buffer, 0);
    finish_frame_then_wait(show);
}

} // namespace

// The tunnel is never drawn here: the screen shows only the scroller, every eighth step.
// The square added at step s ends at depth 240 x (180 - s), turned by 180 - s units.
void play_tunnel_build(ShowState &show) {
    add_random_stars(show, show.stars);
    mesh_append(show.star_field, show.stars);
    mesh_translate(show.stars, 0, 0, kFieldDepth);
    mesh_append(show.star_field, show.stars);
    mesh_copy(show.stars, show.star_field);
    show.frame_no = 0;
    restart_frame_clock(show);
    for (int step = 0; step < kTunnelSteps; ++step) {
        if (step % 8 == 0) show_scroller_only(show);
        mesh_add_quad(show.tunnel, show.quad_template);
        mesh_translate(show.tunnel, 0, 0, 240);
        mesh_rotate(show.tunnel, 0, 0, 1.0);
    }
}

// Stars and tunnel slide in from the lower right over the first 100 frames, then the tunnel
// spins. The frame is faded, not cleared, so everything leaves trails.
void play_star_flight(ShowState &show) {
    show.countdown = kFieldDepth;
    clear_to_color(show.frame_buffer, 0);
    float slide = 0.0f;
    mesh_translate(show.stars, kSlideOffset, kSlideOffset, 0);
    mesh_translate(show.tunnel, kSlideOffset, kSlideOffset, 0);
    restart_frame_clock(show);
    while (show.frame_no < 500) {
        fly_stars(show, true);
        render_in_flight(show, show.stars);
        render_in_flight(show, show.tunnel);
        mesh_translate(show.tunnel, 0, 0, -60);
        if (slide < kSlideFrames) {
            slide += 1.0f;
            const int step = kSlideOffset / kSlideFrames;
            mesh_translate(show.stars, -step, -step, 0);
            mesh_translate(show.tunnel, -step, -step, 0);
        } else {
            mesh_rotate(show.tunnel, 0, 0, 6.0);
        }
        finish_frame_then_wait(show, [&] { fade_frame(show.frame_buffer, 8, 16, 4); });
        count_flight_frame(show);
    }
}

// A fresh field, from where the generator stands, flies away from the viewer.
void play_star_fly_through(ShowState &show) {
    show.frame_no = 0;
    mesh_clear(show.star_field);
    add_random_stars(show, show.star_field);
    mesh_translate(show.star_field, 0, 0, -15400);
    for (int frame = 0; frame < 220; ++frame) {
        mesh_translate(show.star_field, 0, 0, 75);
        render_in_flight(show, show.star_field);
        finish_frame(show);
        fade_frame(show.frame_buffer, 8, 16, 8);
        show.frame_no += 1;
    }
}
