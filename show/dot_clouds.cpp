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

// Builds the balls of `cloud` at the morph's tumbling angle: two units a frame about all three
// axes, from 0 on the morph's first frame (672).
void tumble_cloud(ShowState &show, const Cloud &cloud, std::int32_t frame_no) {
    const std::int32_t angle = 2 * (frame_no - 672);
    mesh_from_points(show.dots, show.pictures[kPackVb], cloud.data(), kBalls);
    mesh_rotate(show.dots, angle, angle, angle);
}

// The cloud's timeline over the flight's frames 500 to 1349, one phase a line. Each morph takes
// 100 frames of 100 steps, so a cloud has become the next shape when that shape's phase begins.
void shape_cloud(ShowState &show, std::int32_t frame_no) {
    if (frame_no < 600) { // fly in from depth 3000, spinning about the depth axis
        const std::int32_t t = frame_no - 500;
        rest_cloud(show);
        mesh_translate(show.dots, 0, 0, 3000 - 30 * t);
        mesh_rotate(show.dots, 0, 0, 6 * t);
    } else if (frame_no < 672) { // spin on at depth 0: the fly-in's offset is gone at once
        rest_cloud(show);
        mesh_rotate(show.dots, 0, 0, 6 * (frame_no - 500));
    } else if (frame_no < 772) { // the name's left part morphs into its right part
        points_add(show.cloud_left.data(), show.step_left_to_right.data(), kCloudSize);
        tumble_cloud(show, show.cloud_left, frame_no);
    } else if (frame_no < 872) { // the right part
        tumble_cloud(show, show.cloud_right, frame_no);
    } else if (frame_no < 972) { // the right part morphs into the year
        points_add(show.cloud_right.data(), show.step_right_to_year.data(), kCloudSize);
        tumble_cloud(show, show.cloud_right, frame_no);
    } else if (frame_no < 1072) { // the year
        tumble_cloud(show, show.cloud_year, frame_no);
    } else if (frame_no < 1200) { // drift off; no longer rebuilt, so the moves add up
        mesh_translate(show.dots, 10, 7, 10);
    }
}

} // namespace

// Continues the star flight's frame number (500), countdown, stars and tunnel. The morph
// consumes cloud_left and cloud_right, so this scene plays once.
void play_dot_clouds(ShowState &show) {
    mesh_from_points(show.dots, show.pictures[kPackVb], show.cloud_left.data(), kBalls);
    mesh_copy(show.dots_rest, show.dots);
    while (show.frame_no < 1350) {
        shape_cloud(show, show.frame_no);
        // After frame 1099 the stars are no longer put back and fly past the viewer.
        fly_stars(show, show.frame_no <= 1099);
        render_in_flight(show, show.stars);
        if (show.frame_no <= 899) render_in_flight(show, show.tunnel);
        render_in_flight(show, show.dots);
        mesh_translate(show.tunnel, 0, 0, -60);
        mesh_rotate(show.tunnel, 0, 0, 6.0);
        finish_frame_then_wait(show, [&] { fade_frame(show.frame_buffer, 8, 16, 8); });
        count_flight_frame(show);
    }
}
