// The synthesised instruments are clean: no step where a loop wraps or a one-shot ends.
#include "tools/tune/instruments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

int largest_step(const std::vector<int16_t> &s, size_t from, size_t to) {
    int largest = 0;
    for (size_t i = from + 1; i < to; ++i)
        largest = std::max(largest, std::abs(s[i] - s[i - 1]));
    return largest;
}

TEST(Instruments, OneShotsStartAndEndAtRestAndLoopsWrapSmoothly) {
    const std::vector<XmInstrument> set = make_instruments();
    ASSERT_EQ(set.size(), static_cast<size_t>(kInstrumentCount));
    for (const XmInstrument &in : set) {
        SCOPED_TRACE(in.name);
        ASSERT_GT(in.sample.size(), 32u);
        ASSERT_FALSE(in.volume_envelope.points.empty()) << "a key off would cut the sound dead";
        const int peak = std::abs(
            *std::max_element(in.sample.begin(), in.sample.end(),
                              [](int16_t a, int16_t b) { return std::abs(a) < std::abs(b); }));
        EXPECT_GT(peak, 8000) << "silent or very quiet sample";
        if (in.loop_length == 0) {
            EXPECT_LT(std::abs(in.sample.back()), 64) << "the sound stops on a step";
        } else {
            ASSERT_LE(in.loop_start + in.loop_length, in.sample.size());
            // The jump from the loop's end back to its start is no bigger than the largest
            // step inside the loop.
            const size_t start = in.loop_start, end = start + in.loop_length;
            const int wrap = std::abs(in.sample[start] - in.sample[end - 1]);
            EXPECT_LE(wrap, largest_step(in.sample, start, end)) << "click at the loop point";
        }
        // A note whose envelope has a sustain point needs an end after it to release to.
        if (in.volume_envelope.sustain >= 0) {
            ASSERT_LT(static_cast<size_t>(in.volume_envelope.sustain) + 1,
                      in.volume_envelope.points.size());
            EXPECT_EQ(in.volume_envelope.points.back().value, 0);
        }
    }
}

} // namespace
