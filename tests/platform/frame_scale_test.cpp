// The frame's copy to a full screen or a window: where the picture goes, and that every frame
// pixel becomes a crisp block of the floor or the ceiling of the scale, spread evenly, with
// nothing outside the picture touched.
#include "platform/platform.h"
#include "tests/support/bitmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct PlaceCase {
    int screen_w, screen_h;
    FramePlace expected;
};

TEST(FullScreenPlace, KeepsTheAspectCentredWithBlackAroundIt) {
    const PlaceCase cases[] = {
        {1920, 1080, {240, 0, 1440, 1080}}, // pillars at the sides
        {3840, 2160, {480, 0, 2880, 2160}},
        {1280, 1024, {0, 32, 1280, 960}}, // bars above and below
        {1024, 768, {0, 0, 1024, 768}},   // 4:3 exactly: nothing around
        {640, 480, {0, 0, 640, 480}},
        {1366, 768, {171, 0, 1024, 768}},
        {1000, 1000, {0, 125, 1000, 750}},
    };
    for (const PlaceCase &c : cases) {
        const FramePlace p = full_screen_place(c.screen_w, c.screen_h);
        EXPECT_EQ((std::vector<int>{p.x, p.y, p.w, p.h}),
                  (std::vector<int>{c.expected.x, c.expected.y, c.expected.w, c.expected.h}))
            << c.screen_w << "x" << c.screen_h;
    }
}

// A frame whose pixels name their own column (or row): a scaled copy then shows, at each device
// pixel, which frame pixel it came from.
Bitmap numbered_frame(bool by_column) {
    Bitmap frame = make_screen();
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            set_pixel(frame, x, y, static_cast<uint16_t>(by_column ? x : y));
    return frame;
}

// The device pixels along one line of the place that show each frame pixel: one unbroken run per
// frame pixel, in order, of the floor or the ceiling of the scale, starting within a pixel of
// where an exact scale would.
void expect_even_blocks(const std::vector<int> &shown, int count, const char *what) {
    const double k = static_cast<double>(shown.size()) / count;
    int expected = 0, start = 0;
    for (std::size_t c = 0; c <= shown.size(); ++c) {
        if (c < shown.size() && shown[c] == expected) continue;
        const int run = static_cast<int>(c) - start;
        ASSERT_TRUE(run == static_cast<int>(std::floor(k)) || run == static_cast<int>(std::ceil(k)))
            << what << " " << expected << " is " << run << " device pixels at a scale of " << k;
        ASSERT_LE(std::abs(start - expected * k), 1.0) << what << " " << expected;
        ++expected;
        start = static_cast<int>(c);
        if (c < shown.size()) {
            ASSERT_EQ(shown[c], expected) << what << "s out of order at device pixel " << c;
        }
    }
    EXPECT_EQ(expected, count) << "every " << what << " shown";
}

TEST(ScaleFrame, EveryPixelIsAnEvenBlockAndNothingAroundIsTouched) {
    const FramePlace places[] = {full_screen_place(1920, 1080), full_screen_place(1280, 1024),
                                 full_screen_place(3840, 2160), window_place(2),
                                 full_screen_place(640, 480),   full_screen_place(1366, 768)};
    constexpr uint16_t kAround = 0xF81F;
    for (int by_column = 0; by_column < 2; ++by_column) {
        const Bitmap frame = numbered_frame(by_column != 0);
        for (const FramePlace &place : places) {
            SCOPED_TRACE(::testing::Message() << place.w << "x" << place.h);
            Bitmap target = make_bitmap(place.x * 2 + place.w, place.y * 2 + place.h, kAround);
            scale_frame(make_frame_scaler(place), frame.get(), target.get());
            for (int y = 0; y < target->h; ++y)
                for (int x = 0; x < target->w; ++x) {
                    const bool inside = x >= place.x && x < place.x + place.w && y >= place.y &&
                                        y < place.y + place.h;
                    if (!inside) {
                        ASSERT_EQ(pixel(target, x, y), kAround) << x << "," << y;
                    }
                }
            // Along every row (column) of the place the same blocks, so one line tells all;
            // the first and last lines show that the others copy it whole.
            for (int line : {0, by_column ? place.h - 1 : place.w - 1}) {
                std::vector<int> shown;
                const int length = by_column ? place.w : place.h;
                for (int i = 0; i < length; ++i)
                    shown.push_back(by_column ? pixel(target, place.x + i, place.y + line)
                                              : pixel(target, place.x + line, place.y + i));
                expect_even_blocks(shown, by_column ? 640 : 480, by_column ? "column" : "row");
            }
        }
    }
}

TEST(ScaleFrame, TheFrameComesBackFromTheScreenWhole) {
    Bitmap frame = make_screen();
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            set_pixel(frame, x, y, static_cast<uint16_t>(x * 31 + y * 2047));
    for (const FramePlace &place : {full_screen_place(1920, 1080), full_screen_place(1280, 1024),
                                    window_place(3), full_screen_place(640, 480)}) {
        const FrameScaler scaler = make_frame_scaler(place);
        Bitmap target = make_bitmap(place.x + place.w, place.y + place.h);
        scale_frame(scaler, frame.get(), target.get());
        Bitmap back = make_screen(1);
        unscale_frame(scaler, target.get(), back.get());
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                ASSERT_EQ(pixel(back, x, y), pixel(frame, x, y))
                    << x << "," << y << " from " << place.w << "x" << place.h;
    }
}

} // namespace
