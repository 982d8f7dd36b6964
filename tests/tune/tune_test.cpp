// The committed tune as the show plays it: libxmp, 44.1 kHz, once through.
#include "tools/tune/tune.h"

#include <gtest/gtest.h>
#include <xmp.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>

namespace {

// The show's output rate. It turns stereo frame counts into seconds, and it sets the size of the
// 200 ms window at the end.
constexpr int kRate = 44100;
// The show's nominal length, the same 262.23 s the headless show test measures. Both the length
// libxmp reports and the rendered length must be within one second of it.
constexpr double kShowSeconds = 262.23;
// Nominal scene changes, seconds from the start of scene 1 (when the music starts).
constexpr double kSceneChanges[] = {10.00,  20.85,  37.35,  38.50,  63.50,  106.00, 116.00,
                                    152.00, 204.00, 213.98, 224.98, 242.48, 252.23};

// A missing file gives an empty vector, which the TuneFile test reports together with the path.
std::vector<uint8_t> committed_tune() {
    std::ifstream in(TUNE_XM, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One pass of the tune through libxmp, tick by tick, remembering where each order position
// starts.
struct Rendering {
    int channels = 0;
    int reported_ms = 0;
    std::vector<int16_t> pcm;         // interleaved stereo
    std::vector<long> position_start; // frame at which each order position first plays
    std::vector<std::set<std::pair<int, int>>> position_parts; // (channel, instrument) used
};

// On a failed load this returns a Rendering with no PCM and zero channels, which the tests read as
// "could not load". Before playing, it collects the set of (channel, instrument) pairs named by
// each order position's pattern. Events with instrument 0 are left out.
Rendering render(const std::vector<uint8_t> &bytes) {
    Rendering r;
    xmp_context c = xmp_create_context();
    if (xmp_load_module_from_memory(c, const_cast<uint8_t *>(bytes.data()),
                                    static_cast<long>(bytes.size())) != 0) {
        xmp_free_context(c);
        return r;
    }
    xmp_module_info info;
    xmp_get_module_info(c, &info);
    const xmp_module &m = *info.mod;
    r.channels = m.chn;
    for (int pos = 0; pos < m.len; ++pos) {
        std::set<std::pair<int, int>> parts;
        // The order list maps a position to a pattern. The pattern's index per channel selects a
        // track, and the track holds the rows.
        const xmp_pattern &p = *m.xxp[m.xxo[pos]];
        for (int ch = 0; ch < m.chn; ++ch)
            for (int row = 0; row < p.rows; ++row)
                if (const int ins = m.xxt[p.index[ch]]->event[row].ins) parts.insert({ch, ins});
        r.position_parts.push_back(parts);
    }
    // -1 marks a position that has not played yet. The scene-change test fails on any position
    // still at -1.
    r.position_start.assign(static_cast<size_t>(m.len), -1);

    // Format flags of 0 give 16-bit interleaved stereo, so half the sample count is the frame
    // count.
    xmp_start_player(c, kRate, 0);
    xmp_frame_info fi;
    xmp_get_frame_info(c, &fi);
    // Read before the first frame is played: libxmp's own estimate of the length, in milliseconds.
    r.reported_ms = fi.total_time;
    while (xmp_play_frame(c) == 0) {
        xmp_get_frame_info(c, &fi);
        // The loop count rises when the module wraps back to its start. Stopping there keeps
        // exactly one pass and ends an otherwise endless loop.
        if (fi.loop_count > 0) break;
        // Only the first visit sets the start, so a position played again keeps its earliest
        // frame.
        if (r.position_start[static_cast<size_t>(fi.pos)] < 0)
            r.position_start[static_cast<size_t>(fi.pos)] = static_cast<long>(r.pcm.size() / 2);
        const auto *samples = static_cast<const int16_t *>(fi.buffer);
        // buffer_size is in bytes; halving it gives the int16 samples of both channels.
        r.pcm.insert(r.pcm.end(), samples, samples + fi.buffer_size / 2);
    }
    xmp_end_player(c);
    xmp_release_module(c);
    xmp_free_context(c);
    return r;
}

class Tune : public testing::Test {
  protected:
    static void SetUpTestSuite() { rendering = new Rendering(render(committed_tune())); }
    static void TearDownTestSuite() {
        delete rendering;
        rendering = nullptr;
    }
    // For example, stereo frame 441000 is 10.0 s.
    static double seconds(long frame) { return static_cast<double>(frame) / kRate; }
    static Rendering *rendering;
};
Rendering *Tune::rendering = nullptr;

TEST(TuneFile, CommittedModuleIsTheGeneratorsOutput) {
    const std::vector<uint8_t> committed = committed_tune();
    ASSERT_FALSE(committed.empty()) << TUNE_XM;
    EXPECT_TRUE(committed == write_xm(compose_tune())) << "assets/zz.xm is stale: run make_tune";
}

TEST_F(Tune, HasThirtyTwoChannelsAndLastsTheShow) {
    ASSERT_FALSE(rendering->pcm.empty()) << "libxmp could not load or play the tune";
    EXPECT_EQ(rendering->channels, 32);
    EXPECT_NEAR(rendering->reported_ms / 1000.0, kShowSeconds, 1.0);
    EXPECT_NEAR(seconds(static_cast<long>(rendering->pcm.size() / 2)), kShowSeconds, 1.0);
}

TEST_F(Tune, EverySceneChangeLandsOnAnArrangementChange) {
    const auto &starts = rendering->position_start;
    const auto &parts = rendering->position_parts;
    std::vector<double> changes;
    for (size_t pos = 1; pos < parts.size(); ++pos) {
        ASSERT_GE(starts[pos], 0) << "order position " << pos << " never played";
        if (parts[pos] != parts[pos - 1]) changes.push_back(seconds(starts[pos]));
    }
    for (const double scene : kSceneChanges) {
        double nearest = 1e9;
        for (const double t : changes)
            nearest = std::min(nearest, std::fabs(t - scene));
        // A change between two positions must start within 50 ms. For the change at 10.00 s, that
        // means somewhere from 9.95 s to 10.05 s.
        EXPECT_LE(nearest, 0.050) << "no change of instruments near the scene change at " << scene
                                  << " s";
    }
}

TEST_F(Tune, NeverClipsAndSitsInTheLoudnessWindow) {
    const auto &pcm = rendering->pcm;
    ASSERT_FALSE(pcm.empty());
    double sum = 0, squares = 0;
    int peak = 0;
    for (const int16_t s : pcm) {
        sum += s;
        squares += static_cast<double>(s) * s;
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    const auto n = static_cast<double>(pcm.size());
    // RMS relative to full scale squared. For example, an RMS of 8192 gives about -12 dB, inside
    // the -18 to -10 dB window.
    const double rms_db = 10.0 * std::log10(squares / n / (32768.0 * 32768.0));
    EXPECT_LT(peak, 32767) << "the mix reaches full scale: it clips";
    EXPECT_GE(rms_db, -18.0);
    EXPECT_LE(rms_db, -10.0);
    // DC below -60 dBFS.
    EXPECT_LT(std::fabs(sum / n) / 32768.0, 0.001);
}

TEST_F(Tune, FadesToSilenceBeforeItEnds) {
    const auto &pcm = rendering->pcm;
    ASSERT_GT(pcm.size(), static_cast<size_t>(kRate));
    // The last 200 ms: nothing is cut off when the module stops.
    int peak = 0;
    // kRate / 5 * 2 = 17640 interleaved samples, which is 8820 stereo frames or 200 ms.
    for (size_t i = pcm.size() - kRate / 5 * 2; i < pcm.size(); ++i)
        peak = std::max(peak, std::abs(static_cast<int>(pcm[i])));
    EXPECT_LT(peak, 33) << "still sounding at the end (-60 dBFS is the limit)";
}

} // namespace
