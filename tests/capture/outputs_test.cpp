// Stills, the contact sheet and the progress line.
#include "capture/capture.h"
#include "tests/support/bitmap.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

std::vector<unsigned char> read_png(const std::string &path, int &w, int &h) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    return rgb;
}

// Every 16-bit value, one per pixel, written and read back: 256 x 256.
TEST(Stills, KeepEveryColourOfTheScreen) {
    use_show_pixel_layout();
    const Bitmap all = make_bitmap(256, 256);
    for (int v = 0; v < 65536; ++v)
        set_pixel(all, v % 256, v / 256, static_cast<std::uint16_t>(v));
    const std::string path = testing::TempDir() + "all_colours.png";
    ASSERT_EQ(write_png_whole(all.get(), path), "");
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    int w = 0, h = 0;
    const std::vector<unsigned char> rgb = read_png(path, w, h);
    ASSERT_EQ(w, 256);
    ASSERT_EQ(h, 256);
    for (int v = 0; v < 65536; ++v) {
        const unsigned char *p = &rgb[static_cast<size_t>(v) * 3];
        // Red in bits 11 to 15: the top bits of each channel are the pixel's own.
        ASSERT_EQ((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | p[2] >> 3, v) << "pixel value " << v;
    }
    const auto at = [&](int v) {
        const unsigned char *p = &rgb[static_cast<size_t>(v) * 3];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(0xF800), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(at(0x07E0), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(at(0x001F), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(at(0xFFFF), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(at(0x0000), (std::vector<int>{0, 0, 0}));
}

TEST(Stills, ThatCannotBeWrittenLeaveNothingBehind) {
    const Bitmap b = make_bitmap(4, 4);
    const std::string dir = testing::TempDir() + "no_such_folder";
    const std::string error = write_png_whole(b.get(), dir + "/frame.png");
    EXPECT_NE(error.find(dir + "/frame.png"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(dir));
    EXPECT_EQ(still_path("out", 1234), "out/frame-001234.png");
}

// Studio range, in BT.601 for the show's own size and BT.709, the matrix HD players assume, for
// the large videos: the values a decoder turns back into the screen's colours. Red, green and blue
// show the difference between the two (red's luma is 81 in one, 63 in the other).
TEST(VideoFrames, AreInTheStudioRangeOfTheirMatrix) {
    use_show_pixel_layout();
    struct Case {
        YuvMatrix matrix;
        int pixel;
        int y, u, v;
    };
    constexpr YuvMatrix sd = YuvMatrix::bt601, hd = YuvMatrix::bt709;
    for (const Case &c : {Case{sd, 0x0000, 16, 128, 128}, Case{sd, 0xFFFF, 235, 128, 128},
                          Case{sd, 0xF800, 81, 90, 240}, Case{sd, 0x07E0, 145, 54, 34},
                          Case{sd, 0x001F, 41, 240, 110}, Case{hd, 0x0000, 16, 128, 128},
                          Case{hd, 0xFFFF, 235, 128, 128}, Case{hd, 0xF800, 63, 102, 240},
                          Case{hd, 0x07E0, 173, 42, 26}, Case{hd, 0x001F, 32, 240, 118}}) {
        const Bitmap b = make_bitmap(4, 2);
        clear_to_color(b.get(), c.pixel);
        std::vector<std::uint8_t> yuv;
        picture_yuv420(b.get(), yuv, c.matrix);
        const std::string what = (c.matrix == sd ? "BT.601 " : "BT.709 ") + std::to_string(c.pixel);
        ASSERT_EQ(yuv.size(), 8u + 2 + 2) << what;
        EXPECT_EQ(yuv[0], c.y) << what;
        EXPECT_EQ(yuv[7], c.y) << what;
        EXPECT_EQ(yuv[8], c.u) << what;
        EXPECT_EQ(yuv[10], c.v) << what;
    }
}

TEST(VideoFrames, AverageTheColourOfEachSquareOfFour) {
    use_show_pixel_layout();
    const Bitmap b = make_bitmap(4, 4);
    // Left square: two red and two blue pixels; the others stay black. Planes: Y 4x4, U 2x2, V 2x2.
    putpixel(b.get(), 0, 0, 0xF800);
    putpixel(b.get(), 1, 1, 0xF800);
    putpixel(b.get(), 1, 0, 0x001F);
    putpixel(b.get(), 0, 1, 0x001F);
    std::vector<std::uint8_t> yuv;
    picture_yuv420(b.get(), yuv);
    ASSERT_EQ(yuv.size(), 16u + 4 + 4);
    EXPECT_EQ(yuv[0], 81);
    EXPECT_EQ(yuv[1], 41);
    EXPECT_EQ(yuv[4], 41); // second row
    EXPECT_EQ(yuv[2], 16);
    EXPECT_EQ(yuv[16], (90 + 240 + 1) / 2); // U of the left square: the mean of red's and blue's
    EXPECT_EQ(yuv[20], (240 + 110) / 2);    // V
    EXPECT_EQ(yuv[17], 128);
    EXPECT_EQ(yuv[21], 128);
}

// Nearest neighbour to the picture area's full height: every source pixel a block of 2 or 3
// device pixels at 1080p (1 or 2 at 720p), and any run of the pattern's length (4 source pixels
// to 9 device pixels, or 2 to 3) just as wide, so the wide blocks are spread evenly.
TEST(HdFrames, GiveEachPixelAnEvenlySpreadBlock) {
    struct Case {
        FrameSize size;
        int narrow, wide, period, span;
    };
    for (const Case &c : {Case{kSize1080p, 2, 3, 4, 9}, Case{kSize720p, 1, 2, 2, 3}}) {
        const FrameMaps maps = frame_maps(c.size, 640, 480);
        ASSERT_EQ(maps.columns.size(), static_cast<size_t>(c.size.picture_width()));
        for (const std::vector<int> *map : {&maps.columns, &maps.rows}) {
            std::vector<int> blocks(static_cast<size_t>(map->back()) + 1, 0);
            for (size_t i = 0; i < map->size(); ++i) {
                if (i > 0) {
                    ASSERT_LE((*map)[i] - (*map)[i - 1], 1) << "a source pixel skipped";
                }
                ++blocks[static_cast<size_t>((*map)[i])];
            }
            ASSERT_EQ(blocks.size(), map == &maps.columns ? 640u : 480u);
            for (size_t i = 0; i < blocks.size(); ++i) {
                EXPECT_TRUE(blocks[i] == c.narrow || blocks[i] == c.wide) << i;
                if (i + c.period <= blocks.size()) {
                    int span = 0;
                    for (int k = 0; k < c.period; ++k)
                        span += blocks[i + static_cast<size_t>(k)];
                    EXPECT_EQ(span, c.span) << "from source pixel " << i;
                }
            }
        }
        EXPECT_EQ(c.size.picture_width() * 3, c.size.height * 4);
        EXPECT_EQ(c.size.picture_left() % 2, 0) << "a chroma sample would mix pillar and picture";
    }
}

// The video's fast conversion is the slow way written out: scale the picture into the frame with
// its pillars, then convert the whole frame. Compared on a picture of random pixels, where any
// block, row or chroma sample taken from the wrong source pixel shows.
TEST(HdFrames, ConvertAsTheScaledFrameConverts) {
    use_show_pixel_layout();
    const Bitmap picture = make_screen();
    std::uint32_t seed = 12345;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            seed = seed * 1664525u + 1013904223u;
            set_pixel(picture, x, y, static_cast<std::uint16_t>(seed >> 16));
        }
    for (FrameSize size : {kSize1080p, kSize720p}) {
        const FrameMaps maps = frame_maps(size, 640, 480);
        const Bitmap frame = make_bitmap(size.width, size.height, 0x1234);
        scale_to_frame(picture.get(), frame.get(), maps);
        const int left = size.picture_left(), width = size.picture_width();
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                const bool inside = x >= left && x < left + width;
                const std::uint16_t want =
                    inside ? pixel(picture, maps.columns[static_cast<size_t>(x - left)],
                                   maps.rows[static_cast<size_t>(y)])
                           : 0;
                ASSERT_EQ(pixel(frame, x, y), want) << size.width << ": " << x << "," << y;
            }
        std::vector<std::uint8_t> slow, fast;
        picture_yuv420(frame.get(), slow, YuvMatrix::bt709);
        frame_yuv420(picture.get(), maps, fast);
        ASSERT_EQ(fast.size(), slow.size());
        EXPECT_TRUE(fast == slow) << size.width << "x" << size.height;
    }
}

// A scene's frames, each picture in a colour of its own.
void feed(ContactSheet &sheet, BITMAP *picture, int scene, std::int64_t first, int count,
          int per_picture) {
    for (int i = 0; i < count; ++i) {
        const bool changed = i % per_picture == 0;
        if (changed) clear_to_color(picture, static_cast<int>(first + i));
        sheet.add({first + i, scene, changed, picture});
    }
}

TEST(ContactSheet, ShowsTheFirstMiddleAndLastFrameOfEachScene) {
    use_show_pixel_layout();
    const Bitmap picture = make_bitmap(640, 480);
    ContactSheet sheet(2, 4);
    feed(sheet, picture.get(), 1, 0, 10, 1);   // before the range
    feed(sheet, picture.get(), 2, 10, 7, 3);   // pictures change at 10, 13, 16
    feed(sheet, picture.get(), 4, 17, 100, 1); // scene 3 has no frame of its own
    EXPECT_EQ(sheet.picks(2).first, 10);
    EXPECT_EQ(sheet.picks(2).middle, 13);
    EXPECT_EQ(sheet.picks(2).last, 16);
    EXPECT_EQ(sheet.picks(3).first, -1);
    BITMAP *composed = sheet.compose();
    EXPECT_EQ(sheet.picks(4).first, 17);
    EXPECT_EQ(sheet.picks(4).middle, 66);
    EXPECT_EQ(sheet.picks(4).last, 116);
    // Three rows of thumbnails; each shows its own frame's colour in its middle.
    ASSERT_EQ(composed->w, 8 + 3 * (160 + 8));
    ASSERT_EQ(composed->h, 24 + 3 * (12 + 120 + 12 + 8));
    const int row_h = 12 + 120 + 12 + 8;
    const auto thumb_colour = [&](int row, int column) {
        return getpixel(composed, 8 + column * 168 + 80, 24 + row * row_h + 12 + 60);
    };
    EXPECT_EQ(thumb_colour(0, 0), 10);
    EXPECT_EQ(thumb_colour(0, 1), 13);
    EXPECT_EQ(thumb_colour(0, 2), 16);
    EXPECT_EQ(thumb_colour(2, 0), 17);
    EXPECT_EQ(thumb_colour(2, 1), 66);
    EXPECT_EQ(thumb_colour(2, 2), 116);
}

TEST(Progress, TellsSceneFramesSpeedAndTimeLeft) {
    const std::string line = progress_line(5, 250, 1000, 50.0);
    EXPECT_NE(line.find("scene  5/14"), std::string::npos) << line;
    EXPECT_NE(line.find("[######------------------]"), std::string::npos) << line;
    EXPECT_NE(line.find("250/1000"), std::string::npos) << line;
    EXPECT_NE(line.find("50 fps"), std::string::npos) << line;
    EXPECT_NE(line.find("0:15 left"), std::string::npos) << line;
    // No speed yet, and an estimate of the length that turned out short.
    EXPECT_NE(progress_line(1, 0, 100, 0).find("--:-- left"), std::string::npos);
    const std::string over = progress_line(14, 120, 100, 10);
    EXPECT_NE(over.find("[########################]"), std::string::npos) << over;
    EXPECT_NE(over.find("120/120"), std::string::npos) << over;
}

} // namespace
