#include "raster/raster.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct ProjectionCase {
    int32_t x, y, z;
    int32_t column, row;
};

TEST(ProjectPoint, MapsAroundTheCentreAndTruncatesTowardZero) {
    const ProjectionCase cases[] = {
        {100, -50, 0, 420, 190},
        {100, -50, 512, 370, 215},
        {-1, -1, 1024, 320, 240}, // -512 / 1536 truncates to 0, not -1
        {100, 50, -256, 520, 340},
        {-3, 0, 1, 318, 240}, // -1536 / 513 = -2.99 truncates to -2, not -3
    };
    for (const auto &c : cases) {
        const ScreenPoint p = project_point(c.x, c.y, c.z);
        EXPECT_EQ(p.x, c.column) << c.x << "," << c.y << "," << c.z;
        EXPECT_EQ(p.y, c.row) << c.x << "," << c.y << "," << c.z;
    }
}

TEST(ProjectPoint, BehindTheViewerMirrorsThroughTheCentre) {
    const ScreenPoint p = project_point(100, 50, -1024);
    EXPECT_EQ(p.x, 320 - 100);
    EXPECT_EQ(p.y, 240 - 50);
}

TEST(ProjectPoint, WrapsAtThirtyTwoBitsInsteadOfOverflowing) {
    // 2^22 * 512 wraps to -2^31; divided by -1 (depth -513) that is 2^31,
    // which wraps back to -2^31 before the centre is added.
    const ScreenPoint p = project_point(1 << 22, 1, -513);
    EXPECT_EQ(p.x, INT_MIN + 320);
    EXPECT_EQ(p.y, -512 + 240);
    const ScreenPoint q = project_point(INT_MAX, INT_MIN, -511);
    EXPECT_EQ(q.x, -512 + 320); // INT_MAX << 9 wraps to -512
    EXPECT_EQ(q.y, 0 + 240);
}

} // namespace
