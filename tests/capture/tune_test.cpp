// The tune on the show's timeline: silent before the music starts, then exactly the tune.
#include "capture/capture.h"

#include <gtest/gtest.h>
#include <xmp.h>

#include <fstream>
#include <iterator>

namespace {

// Reads the whole file at TUNE_PATH as raw bytes. If the file cannot be opened, the stream yields
// nothing and the vector comes back empty, which SetUp then reports.
std::vector<unsigned char> tune_bytes() {
    std::ifstream in(TUNE_PATH, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first `frames` sample frames of the tune in one pass of a context of its own.
std::vector<std::int16_t> reference(const std::vector<unsigned char> &bytes, int frames) {
    // The reference gets its own context and its own copy of the bytes. Nothing it does can then
    // share player state with a TuneTrack built from the same buffer.
    xmp_context context = xmp_create_context();
    std::vector<unsigned char> copy = bytes;
    EXPECT_EQ(xmp_load_module_from_memory(context, copy.data(), static_cast<long>(copy.size())), 0);
    xmp_start_player(context, kModuleRate, 0);
    // The output is interleaved stereo, so there are two int16 values per sample frame.
    std::vector<std::int16_t> samples(static_cast<size_t>(frames) * 2);
    // The size is given in bytes. For example, kFrames frames times 2 channels times 2 bytes is
    // samples.size() * 2.
    xmp_play_buffer(context, samples.data(), static_cast<int>(samples.size() * 2), 1);
    xmp_end_player(context);
    xmp_release_module(context);
    xmp_free_context(context);
    return samples;
}

class TuneTrackTest : public testing::Test {
  protected:
    std::vector<unsigned char> bytes = tune_bytes();
    // kFrames counts audio sample frames at kModuleRate, not video frames.
    static constexpr int kFrames = 3 * kModuleRate; // three seconds
    // Members are initialised in declaration order, so bytes is filled before expected is computed
    // from it.
    std::vector<std::int16_t> expected = reference(bytes, kFrames);

    // An empty file or a near-silent reference would make every comparison below pass or fail for
    // the wrong reason, so both stop the test here.
    void SetUp() override {
        ASSERT_FALSE(bytes.empty()) << TUNE_PATH;
        int loud = 0;
        for (std::int16_t s : expected)
            loud = std::max(loud, std::abs(static_cast<int>(s)));
        ASSERT_GT(loud, 1000) << "the reference is silent: nothing to compare with";
    }
};

TEST_F(TuneTrackTest, FrameByFrameIsOnePassFromTheMusicsStart) {
    TuneTrack track(bytes.data(), static_cast<long>(bytes.size()));
    ASSERT_TRUE(track.ok());
    // This is the sample index of the 50 ms point. Output before it must be zero; from it on,
    // output sample s equals reference sample s - start.
    const std::int64_t start = sample_at_ms(50); // the music starts 50 ms in
    std::vector<std::int16_t> out(kSamplesPerFrame * 2);
    // Only whole frames that fit inside kFrames are rendered. Since start is positive, the
    // reference index s - start stays below kFrames.
    for (std::int64_t frame = 0; (frame + 1) * kSamplesPerFrame <= kFrames; ++frame) {
        track.render(frame * kSamplesPerFrame, kSamplesPerFrame, start, out.data());
        for (int i = 0; i < kSamplesPerFrame * 2; ++i) {
            // Element i belongs to sample frame frame * kSamplesPerFrame + i / 2, on channel i %
            // 2.
            const std::int64_t sample = frame * kSamplesPerFrame + i / 2;
            const std::int16_t want =
                sample < start ? 0 : expected[static_cast<size_t>((sample - start) * 2 + i % 2)];
            ASSERT_EQ(out[static_cast<size_t>(i)], want) << "sample " << sample;
        }
    }
}

TEST_F(TuneTrackTest, AStartLaterInTheShowIsTheSameTuneFurtherOn) {
    TuneTrack track(bytes.data(), static_cast<long>(bytes.size()));
    // Two seconds plus 7 samples is not a multiple of the frame length, so rendering starts at an
    // arbitrary point inside the tune.
    const int offset = 2 * kModuleRate + 7;
    std::vector<std::int16_t> out(kSamplesPerFrame * 2);
    track.render(offset, kSamplesPerFrame, 0, out.data());
    EXPECT_TRUE(std::equal(out.begin(), out.end(), expected.begin() + offset * 2));
    // Going back replays from the start, and still gives the same samples.
    track.render(100, kSamplesPerFrame, 0, out.data());
    // Sample 100 begins at interleaved element 200 of the reference.
    EXPECT_TRUE(std::equal(out.begin(), out.end(), expected.begin() + 200));
}

TEST_F(TuneTrackTest, SilentUntilTheMusicStartsAndWithoutATune) {
    // Filling with 7 means a zero can only come from render writing it.
    std::vector<std::int16_t> out(kSamplesPerFrame * 2, 7);
    TuneTrack track(bytes.data(), static_cast<long>(bytes.size()));
    track.render(0, kSamplesPerFrame, -1, out.data());
    EXPECT_EQ(std::count(out.begin(), out.end(), 0), kSamplesPerFrame * 2);

    // Bytes that are not a module: ok() is false, and render must still overwrite the buffer with
    // silence.
    const unsigned char junk[] = "not a module at all";
    TuneTrack none(junk, sizeof junk);
    EXPECT_FALSE(none.ok());
    std::fill(out.begin(), out.end(), 7);
    none.render(0, kSamplesPerFrame, 0, out.data());
    EXPECT_EQ(std::count(out.begin(), out.end(), 0), kSamplesPerFrame * 2);
}

} // namespace
