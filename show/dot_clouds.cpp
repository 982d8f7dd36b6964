// A cloud of 99 metal balls flies in spinning, spells the event's name in two parts and then the
// year, tumbling as it morphs, and drifts off; the star flight and the tunnel go on behind it.
#include "effects/effects.h"
#include "show/moves.h"
#include "show/scenes.h"

namespace {

// The cloud's 100th point never becomes a ball.
constexpr int kBalls = 99;

void rest_cloud(ShowState &show) {
    mesh_copy(show.dots, show.dots_rest);
}

// Builds the balls of `cloud`, tumbled by `angle` units about all three axes.
void tumble_cloud(ShowState &show, const Cloud &cloud, std::int32_t angle) {
    mesh_from_points(show.dots, show.pictures[kPackVb], cloud.data(), kBalls);
    mesh_rotate(show.dots, angle, angle, angle);
}

// The phases by the frame number (500 to 1349); `turn` counts frames within the phases.
void shape_cloud(ShowState &show, std::int32_t frame_no, std::int32_t &turn) {
    if (frame_no >= 500 && frame_no <= 599) { // fly in from depth 3000 while spinning
        rest_cloud(show);
        mesh_translate(show.dots, 0, 0, 3000 - 30 * turn);
        mesh_rotate(show.dots, 0, 0, 6 * turn);
    }
    if (frame_no >= 600 && frame_no <= 671) { // spin at depth 0
        rest_cloud(show);
        mesh_rotate(show.dots, 0, 0, 6 * turn);
    }
    turn *= 2; // the tumbling angle is twice the frames since the morph began
    if (frame_no >= 672 && frame_no <= 771) {
        if (frame_no == 672) turn = 0;
        points_add(show.cloud_left.data(), show.step_left_to_right.data(), kCloudSize);
        tumble_cloud(show, show.cloud_left, turn);
    }
    if (frame_no >= 772 && frame_no <= 871) tumble_cloud(show, show.cloud_right, turn);
    if (frame_no >= 872 && frame_no <= 971) {
        points_add(show.cloud_right.data(), show.step_right_to_year.data(), kCloudSize);
        tumble_cloud(show, show.cloud_right, turn);
    }
    if (frame_no >= 972 && frame_no <= 1071) tumble_cloud(show, show.cloud_year, turn);
    turn /= 2;
    // No longer rebuilt: the drift adds up from frame to frame.
    if (frame_no >= 1072 && frame_no <= 1199) mesh_translate(show.dots, 10, 7, 10);
}

} // namespace

// Continues the star flight's frame number (500), countdown, stars and tunnel. The morph
// consumes cloud_left and cloud_right, so this scene plays once.
void play_dot_clouds(ShowState &show) {
    std::int32_t turn = 0;
    mesh_from_points(show.dots, show.pictures[kPackVb], show.cloud_left.data(), kBalls);
    mesh_copy(show.dots_rest, show.dots);
    while (show.frame_no < 1350) {
        shape_cloud(show, show.frame_no, turn);
        // After frame 1099 the stars are no longer put back and fly past the viewer.
        fly_stars(show, show.frame_no <= 1099);
        render_in_flight(show, show.stars);
        if (show.frame_no <= 899) render_in_flight(show, show.tunnel);
        render_in_flight(show, show.dots);
        mesh_translate(show.tunnel, 0, 0, -60);
        mesh_rotate(show.tunnel, 0, 0, 6.0);
        finish_frame_then_wait(show, [&] { fade_frame(show.frame_buffer, 8, 16, 8); });
        turn += 1;
        count_flight_frame(show);
    }
}
