#include "show/moves.h"

#include "render/render.h"

namespace {

constexpr double kZoomStep = 1.024;
constexpr double kPull = 0.1;
// Stars lie in a square this wide about the depth axis.
constexpr int kFieldWidth = 1500;

// Three draws in this order: x, y, then depth.
void place_random_star(ShowState &show) {
    MeshSprite &star = show.sprite_template;
    star.point.x = show_rand(show) % kFieldWidth - kFieldWidth / 2;
    star.point.y = show_rand(show) % kFieldWidth - kFieldWidth / 2;
    star.point.z = show_rand(show) % kFieldDepth;
    star.picture = show.pictures[kPackStar];
    star.mode = SpriteMode::scaled;
}

} // namespace

void zoom_in(Zoom &zoom) {
    zoom.w = static_cast<float>(zoom.w * kZoomStep);
    zoom.h = static_cast<float>(zoom.h * kZoomStep);
}

void zoom_out(Zoom &zoom) {
    zoom.w = static_cast<float>(zoom.w / kZoomStep);
    zoom.h = static_cast<float>(zoom.h / kZoomStep);
}

void draw_zoomed(ShowState &show, BITMAP *picture, Zoom zoom) {
    const int w = static_cast<int>(zoom.w);
    const int h = static_cast<int>(zoom.h);
    stretch_blit(picture, show.frame_buffer, 0, 0, kScreenWidth - 1, kScreenHeight - 1,
                 kScreenCentreX - w / 2, kScreenCentreY - h / 2, w, h);
}

void pull_toward(float &position, float &velocity, float centre) {
    if (position > centre)
        velocity = static_cast<float>(velocity - kPull);
    else if (position < centre)
        velocity = static_cast<float>(velocity + kPull);
    position += velocity;
}

void render_in_flight(ShowState &show, const Mesh &mesh) {
    render_mesh(show.frame_buffer, mesh, kFlightWindow.near, kFlightWindow.far);
}

void add_random_stars(ShowState &show, Mesh &mesh) {
    for (int i = 0; i < kStarCount; ++i) {
        place_random_star(show);
        mesh_add_sprite(mesh, show.sprite_template);
    }
}

// The test comes after the move: on a frame that puts them back the stars are drawn at the
// resting field's places.
void fly_stars(ShowState &show, bool may_restore) {
    mesh_translate(show.stars, 0, 0, -kFlightSpeed);
    if (may_restore && show.countdown <= 0) {
        show.countdown = kFieldDepth;
        mesh_copy(show.stars, show.star_field);
    }
}

void count_flight_frame(ShowState &show) {
    show.frame_no += 1;
    show.countdown -= kFlightSpeed;
}
