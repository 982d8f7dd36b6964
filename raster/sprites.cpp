// Camera-facing sprites: a picture centred on its projected point and
// scaled with its depth.
#include "raster/raster_math.h"

namespace {

struct SpriteRect {
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
};

// The projection of a W x H rectangle whose top-left corner lies W/2 left of
// and H/2 above the point (both halves truncate). False when nothing is to
// be drawn: no picture, at depth -512, behind the viewer or below one pixel, or wholly
// off the target. The last test also keeps the library's clipping sums
// (left + width) far from 32-bit overflow for points near depth -512.
bool place_sprite(const BITMAP *target, const MeshSprite &sprite, SpriteRect &rect) {
    const MeshPoint &p = sprite.point;
    if (sprite.picture == nullptr || p.z == -kFocalLength) return false;
    const int32_t w = sprite.picture->w;
    const int32_t h = sprite.picture->h;
    const int64_t divisor = wrap32(int64_t{p.z} + kFocalLength);
    const auto scale = [&](int32_t value) {
        return int64_t{wrap_shl(value, kFocalShift)} / divisor;
    };
    rect.top = wrap32(scale(wrap32(int64_t{p.y} - h / 2)) + kScreenCentreY);
    rect.left = wrap32(scale(wrap32(int64_t{p.x} - w / 2)) + kScreenCentreX);
    rect.height = wrap32(scale(h));
    rect.width = wrap32(scale(w));
    if (rect.width < 1 || rect.height < 1) return false;
    return rect.left < target->w && rect.top < target->h && int64_t{rect.left} + rect.width > 0 &&
           int64_t{rect.top} + rect.height > 0;
}

} // namespace

void draw_sprite_projected(BITMAP *target, const MeshSprite &sprite) {
    SpriteRect r;
    if (place_sprite(target, sprite, r))
        stretch_sprite(target, sprite.picture, r.left, r.top, r.width, r.height);
}

void draw_sprite_blended(BITMAP *target, const MeshSprite &sprite) {
    SpriteRect r;
    if (place_sprite(target, sprite, r))
        stretch_blend_sprite(target, sprite.picture, r.left, r.top, r.width, r.height,
                             sprite.opacity);
}
