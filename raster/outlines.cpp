// Wire outlines of triangles and quads, one library line per edge.
#include "raster/raster_math.h"

#include <cmath>

namespace {

// Outlines step back from the viewer where the fillers step forward.
constexpr int32_t kOutlineSafeDepth = -kFocalLength - 1;

// Beyond this the library's line arithmetic is no longer known to be safe;
// such ends (corners near depth -512) are clipped here first.
constexpr int32_t kLineSafeRange = 1 << 14;

bool in_safe_range(ScreenPoint p) {
    return std::abs(int64_t{p.x}) <= kLineSafeRange && std::abs(int64_t{p.y}) <= kLineSafeRange;
}

// Clips the segment a-b to the target grown by one pixel (Liang-Barsky).
// False when no part of it is on that rectangle.
bool clip_segment(const BITMAP *target, ScreenPoint &a, ScreenPoint &b) {
    const double x0 = a.x, y0 = a.y, dx = static_cast<double>(b.x) - a.x,
                 dy = static_cast<double>(b.y) - a.y;
    double t0 = 0.0, t1 = 1.0;
    const auto limit = [&](double p, double q) {
        if (p == 0.0) return q >= 0.0;
        const double t = q / p;
        if (p < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        return t0 <= t1;
    };
    const double right = target->w, bottom = target->h;
    if (!limit(-dx, x0 + 1.0) || !limit(dx, right - x0) || !limit(-dy, y0 + 1.0) ||
        !limit(dy, bottom - y0))
        return false;
    b = {static_cast<int32_t>(std::lround(x0 + t1 * dx)),
         static_cast<int32_t>(std::lround(y0 + t1 * dy))};
    a = {static_cast<int32_t>(std::lround(x0 + t0 * dx)),
         static_cast<int32_t>(std::lround(y0 + t0 * dy))};
    return true;
}

void draw_edge(BITMAP *target, ScreenPoint a, ScreenPoint b, int32_t colour) {
    if (!in_safe_range(a) || !in_safe_range(b))
        if (!clip_segment(target, a, b)) return;
    line(target, a.x, a.y, b.x, b.y, colour);
}

template <size_t N> std::array<ScreenPoint, N> project_outline(std::array<MeshPoint, N> &corners) {
    std::array<ScreenPoint, N> screen;
    for (size_t i = 0; i < N; ++i) {
        if (corners[i].z == -kFocalLength) corners[i].z = kOutlineSafeDepth;
        screen[i] = project_point(corners[i].x, corners[i].y, corners[i].z);
    }
    return screen;
}

template <size_t N>
void draw_outline(BITMAP *target, const std::array<MeshPoint, N> &corners,
                  const std::array<ScreenPoint, N> &screen) {
    for (size_t i = 0; i < N; ++i)
        draw_edge(target, screen[i], screen[(i + 1) % N], corners[i].colour);
}

} // namespace

void draw_triangle_wire(BITMAP *target, MeshTriangle &triangle) {
    // No flat test here: a triangle on one row still shows as its lines.
    draw_outline(target, triangle.corners, project_outline(triangle.corners));
}

void draw_quad_wire(BITMAP *target, MeshQuad &quad) {
    const auto screen = project_outline(quad.corners);
    const bool one_row =
        screen[0].y == screen[1].y && screen[1].y == screen[2].y && screen[2].y == screen[3].y;
    if (!one_row) draw_outline(target, quad.corners, screen);
}
