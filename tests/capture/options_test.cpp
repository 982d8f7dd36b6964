/*
 * Checks parse_capture_options, which reads the capture tool's arguments into CaptureOptions and
 * returns an empty string on success or a reason on refusal. Refused command lines run as one
 * parameterised suite: each case names a fragment the message must contain, and the message must
 * hold no line break. The other tests check the defaults, a fully loaded accepted line, the two HD
 * size names, --help, and which frame numbers wants_still picks for --every and --frames.
 */
#include "capture/capture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Puts a program name in front as argv[0], where a real command line has it; args is taken by
// value, so the caller's list is left as it was.
std::string parse(std::vector<const char *> args, CaptureOptions &options) {
    args.insert(args.begin(), "show-capture");
    return parse_capture_options(static_cast<int>(args.size()), args.data(), options);
}

struct Refused {
    std::vector<const char *> args;
    const char *reason; // a part of the one-line message
};

void PrintTo(const Refused &r, std::ostream *os) {
    for (const char *arg : r.args)
        *os << arg << ' ';
    *os << "-> " << r.reason;
}

class RefusedOptions : public testing::TestWithParam<Refused> {};

TEST_P(RefusedOptions, SayWhyInOneLine) {
    CaptureOptions options;
    const std::string error = parse(GetParam().args, options);
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

// The refusals by group: scene numbers outside 1 to 14 or not numbers, a missing value, a reversed
// range, scale outside 1 to 4, stills options without --png or --png without a way of choosing
// frames, malformed frame lists, two videos, unknown options, and sizes that are not one of the
// two named ones or come with --scale or the sheet.
INSTANTIATE_TEST_SUITE_P(
    Capture, RefusedOptions,
    testing::Values(Refused{{}, "nothing to write"}, Refused{{"--from", "0", "a.mp4"}, "1 to 14"},
                    Refused{{"--to=15", "a.mp4"}, "1 to 14"},
                    Refused{{"--from", "x", "a.mp4"}, "1 to 14"},
                    Refused{{"a.mp4", "--to"}, "needs a scene number"},
                    Refused{{"--from", "9", "--to", "3", "a.mp4"}, "comes after"},
                    Refused{{"--scale", "0", "a.mp4"}, "1 to 4"},
                    Refused{{"--scale", "5", "a.mp4"}, "1 to 4"},
                    Refused{{"--scale", "2", "--sheet", "s.png"}, "video only"},
                    Refused{{"--png", "dir"}, "--every N or --frames"},
                    Refused{{"--every", "5", "a.mp4"}, "--png"},
                    Refused{{"--png", "d", "--every", "0"}, "at least 1"},
                    Refused{{"--png", "d", "--every", "5", "--frames", "1"}, "exclude"},
                    Refused{{"--png", "d", "--frames", "5-3"}, "frame numbers"},
                    Refused{{"--png", "d", "--frames", "1,,2"}, "frame numbers"},
                    Refused{{"--png", "d", "--frames", "1,"}, "frame numbers"},
                    Refused{{"--png", "d", "--frames", "-4"}, "frame numbers"},
                    Refused{{"a.mp4", "b.mp4"}, "one video at a time"},
                    Refused{{"--colour", "a.mp4"}, "unknown option --colour"},
                    Refused{{"--size", "1920x1200", "a.mp4"}, "1920x1080 and 1280x720"},
                    Refused{{"--size", "a.mp4"}, "1920x1080 and 1280x720"},
                    Refused{{"--size", "1280x720", "--scale", "2", "a.mp4"}, "exclude"},
                    Refused{{"--size", "1280x720", "--sheet", "s.png"}, "video and the stills"}));

TEST(CaptureOptions, NameTheTwoHighDefinitionSizes) {
    // Both sizes are accepted for a stills-only run and leave scale at 1; a plain video run has no
    // HD size.
    for (const auto &[name, size] : {std::pair{"1920x1080", kSize1080p}, {"1280x720", kSize720p}}) {
        CaptureOptions options;
        ASSERT_EQ(parse({"--size", name, "--png", "d", "--every", "50"}, options), "");
        EXPECT_EQ(options.size, size);
        EXPECT_EQ(options.scale, 1);
    }
    CaptureOptions options;
    ASSERT_EQ(parse({"a.mp4"}, options), "");
    EXPECT_FALSE(options.size.hd());
}

TEST(CaptureOptions, TakeARangeAScaleStillsAndASheet) {
    CaptureOptions options;
    // Single frame numbers in --frames become one-frame spans, so 0 and 250 are stored as {0, 0}
    // and {250, 250} beside the range {1000, 1010}.
    ASSERT_EQ(parse({"--from", "5", "--to=6", "--scale", "3", "--png", "stills", "--frames",
                     "0,250,1000-1010", "--sheet", "sheet.png", "out.mp4"},
                    options),
              "");
    EXPECT_EQ(options.video_path, "out.mp4");
    EXPECT_EQ(options.first_scene, 5);
    EXPECT_EQ(options.last_scene, 6);
    EXPECT_EQ(options.scale, 3);
    EXPECT_EQ(options.png_dir, "stills");
    EXPECT_EQ(options.png_frames, (std::vector<FrameSpan>{{0, 0}, {250, 250}, {1000, 1010}}));
    EXPECT_EQ(options.sheet_path, "sheet.png");
}

TEST(CaptureOptions, DefaultToTheWholeShowAtItsOwnSize) {
    CaptureOptions options;
    ASSERT_EQ(parse({"out.mp4"}, options), "");
    EXPECT_EQ(options.first_scene, 1);
    EXPECT_EQ(options.last_scene, 14);
    EXPECT_EQ(options.scale, 1);
}

// --help is accepted with nothing else, and the usage text must name every option the parser
// takes.
TEST(CaptureOptions, HelpNeedsNothingElse) {
    CaptureOptions options;
    EXPECT_EQ(parse({"--help"}, options), "");
    EXPECT_TRUE(options.help);
    for (const char *option :
         {"--from", "--to", "--scale", "--png", "--every", "--frames", "--sheet"})
        EXPECT_NE(capture_usage().find(option), std::string::npos) << option;
}

// With --every 50 a frame is wanted when its number is a multiple of 50: 0 and 500 are, 499 is
// not. Ranges in --frames include both ends, and a run without --png wants no still.
TEST(CaptureOptions, ChooseStillsByMultipleOrByList) {
    CaptureOptions every;
    ASSERT_EQ(parse({"--png", "d", "--every", "50"}, every), "");
    EXPECT_TRUE(wants_still(every, 0));
    EXPECT_TRUE(wants_still(every, 500));
    EXPECT_FALSE(wants_still(every, 499));

    CaptureOptions list;
    ASSERT_EQ(parse({"--png", "d", "--frames", "7,100-102"}, list), "");
    for (std::int64_t frame : {7, 100, 101, 102})
        EXPECT_TRUE(wants_still(list, frame)) << frame;
    for (std::int64_t frame : {0, 6, 8, 99, 103})
        EXPECT_FALSE(wants_still(list, frame)) << frame;

    CaptureOptions none;
    ASSERT_EQ(parse({"out.mp4"}, none), "");
    EXPECT_FALSE(wants_still(none, 0));
}

} // namespace
