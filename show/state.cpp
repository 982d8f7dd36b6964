#include "show/state.h"

#include <new>

OwnedBitmap::OwnedBitmap(int width, int height) : bitmap_(create_bitmap_ex(16, width, height)) {
    if (!bitmap_) throw std::bad_alloc();
    // Cleared so that nothing a scene reads before it writes differs from run to run.
    clear_to_color(bitmap_, 0);
}

OwnedBitmap::~OwnedBitmap() {
    destroy_bitmap(bitmap_);
}

void use_square_preset(MeshQuad &quad) {
    quad.corners[0] = {.x = 100, .y = 100, .z = 0, .colour = 28};
    quad.corners[1] = {.x = 100, .y = -100, .z = 0, .colour = 28};
    quad.corners[2] = {.x = -100, .y = -100, .z = 0, .colour = 28};
    quad.corners[3] = {.x = -100, .y = 100, .z = 0, .colour = 28};
    quad.mode = PolygonMode::wire;
}

// The corner colours stay as the square preset left them.
void use_disc_preset(MeshQuad &quad, BITMAP *disc_picture) {
    quad.corners[0].x = 128, quad.corners[0].y = 100, quad.corners[0].z = -128;
    quad.corners[1].x = 128, quad.corners[1].y = 100, quad.corners[1].z = 128;
    quad.corners[2].x = -128, quad.corners[2].y = 100, quad.corners[2].z = 128;
    quad.corners[3].x = -128, quad.corners[3].y = 100, quad.corners[3].z = -128;
    quad.mode = PolygonMode::textured;
    quad.texture = disc_picture;
}

namespace {

// The event's name is one dot map in two parts: the left part (columns 0 to 26) goes to
// name_left, the right part (28 to 49) stays in dvarn. The value 1 is not a dot.
void split_name(ShowState &show) {
    draw_sprite(show.name_left, show.pictures[kPackDvarn], 0, 0);
    rectfill(show.name_left, 27, 0, 50, 10, 1);
    rectfill(show.pictures[kPackDvarn], 0, 0, 27, 10, 1);
}

// The three words of the morph, centred on x = 0 and spread ten units per dot.
void build_clouds(ShowState &show) {
    points_from_bitmap(show.cloud_left.data(), show.name_left, kCloudSize);
    points_from_bitmap(show.cloud_year.data(), show.pictures[kPackBitmap], kCloudSize);
    points_from_bitmap(show.cloud_right.data(), show.pictures[kPackDvarn], kCloudSize);
    points_offset(show.cloud_left.data(), kCloudSize, -13, 0, 0);
    points_offset(show.cloud_right.data(), kCloudSize, -40, 0, 0);
    points_offset(show.cloud_year.data(), kCloudSize, -14, 0, 0);
    const CloudPoint spread{10, 10, 0};
    points_scale(show.cloud_left.data(), kCloudSize, spread);
    points_scale(show.cloud_right.data(), kCloudSize, spread);
    points_scale(show.cloud_year.data(), kCloudSize, spread);
    constexpr int kMorphSteps = 100;
    points_make_deltas(show.step_left_to_right.data(), show.cloud_left.data(),
                       show.cloud_right.data(), kMorphSteps, kCloudSize);
    points_make_deltas(show.step_right_to_year.data(), show.cloud_right.data(),
                       show.cloud_year.data(), kMorphSteps, kCloudSize);
}

} // namespace

ShowState::ShowState(const Stage &stage_, DATAFILE *pack) : stage(stage_) {
    for (int object = 0; object < kPackPictureCount; ++object)
        pictures[object] = pack_picture(pack, static_cast<PackObject>(object));
    split_name(*this);
    build_clouds(*this);
}
