// Perspective projection onto the 640x480 screen.
#include "raster/raster_math.h"

#include <cassert>

namespace {

// The product by 512 wraps at 32 bits; the quotient is taken in 64 bits so
// that the one overflowing 32-bit case (-2^31 / -1, at depth -513) wraps
// instead of trapping.
int32_t project_axis(int32_t coordinate, int32_t divisor, int32_t centre) {
    const int64_t quotient = int64_t{wrap_shl(coordinate, kFocalShift)} / divisor;
    return wrap32(quotient + centre);
}

} // namespace

ScreenPoint project_point(int32_t x, int32_t y, int32_t z) {
    const int32_t divisor = wrap32(int64_t{z} + kFocalLength);
    assert(divisor != 0 && "callers move depth -512 before projecting");
    return {project_axis(x, divisor, kScreenCentreX), project_axis(y, divisor, kScreenCentreY)};
}
