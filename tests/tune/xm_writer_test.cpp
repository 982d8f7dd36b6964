// The XM writer, read back by libxmp: what we write is what a player sees.
#include "tools/tune/synth.h"
#include "tools/tune/xm.h"

#include <gtest/gtest.h>
#include <xmp.h>

#include <cmath>
#include <memory>

namespace {

// Writes the module with write_xm and keeps the bytes alive while libxmp loads them into a fresh
// context. info is filled only when the load succeeds. The destructor releases the module only
// after a successful load, and always frees the context.
struct LoadedModule {
    xmp_context context = xmp_create_context();
    xmp_module_info info{};
    std::vector<uint8_t> bytes;

    explicit LoadedModule(const XmModule &module) : bytes(write_xm(module)) {
        loaded = xmp_load_module_from_memory(context, bytes.data(),
                                             static_cast<long>(bytes.size())) == 0;
        if (loaded) xmp_get_module_info(context, &info);
    }
    ~LoadedModule() {
        if (loaded) xmp_release_module(context);
        xmp_free_context(context);
    }
    // There are no bounds checks: pattern, row and channel must exist, and the module must have
    // loaded.
    const xmp_event &event(int pattern, int row, int channel) const {
        const xmp_module &m = *info.mod;
        return m.xxt[m.xxp[pattern]->index[channel]]->event[row];
    }
    bool loaded = false;
};

// Neighbouring samples alternate near +30000 and -30000, so each difference of about 60000
// overflows 16 bits. The envelope has three points with its sustain at the second. The vibrato
// values are checked again after read-back.
XmInstrument ramp_instrument(int frames, uint32_t loop_start, uint32_t loop_length) {
    XmInstrument in;
    in.name = "ramp";
    // Large steps in both directions: the deltas wrap in 16 bits.
    for (int i = 0; i < frames; ++i)
        in.sample.push_back(static_cast<int16_t>(i % 2 ? -30000 + i : 30000 - i));
    in.loop_start = loop_start;
    in.loop_length = loop_length;
    in.volume_envelope = {{{0, 64}, {10, 32}, {20, 0}}, 1};
    in.vibrato_sweep = 30;
    in.vibrato_depth = 5;
    in.vibrato_rate = 12;
    return in;
}

// Pattern 0 is played twice in the order, around the empty pattern 1. Instrument 1 is a 100-frame
// one-shot; instrument 2 is 64 frames looping 32 frames from frame 16.
XmModule small_module() {
    XmModule m;
    m.name = "test";
    m.channels = 4;
    m.speed = 5;
    m.bpm = 150;
    XmPattern p(3, 4);
    // The fields are note, instrument, volume column, effect type and effect parameter, as the
    // read-back checks show.
    p.at(0, 0) = {49, 1, 0x50, 0, 0};
    p.at(1, 2) = {kKeyOff, 0, 0, 0, 0};
    p.at(2, 3) = {61, 2, 0x30, 0x08, 0x40}; // every field set: stored unpacked
    m.patterns.push_back(p);
    m.patterns.push_back(XmPattern(64, 4)); // nothing in it: stored without data
    m.order = {0, 1, 0};
    m.instruments.push_back(ramp_instrument(100, 0, 0));
    m.instruments.push_back(ramp_instrument(64, 16, 32));
    return m;
}

TEST(XmWriter, HeaderAndPatternsReadBack) {
    const LoadedModule loaded(small_module());
    ASSERT_TRUE(loaded.loaded);
    const xmp_module &m = *loaded.info.mod;
    EXPECT_EQ(m.chn, 4);
    EXPECT_EQ(m.spd, 5);
    EXPECT_EQ(m.bpm, 150);
    ASSERT_EQ(m.len, 3);
    EXPECT_EQ(m.xxo[0], 0);
    EXPECT_EQ(m.xxo[1], 1);
    EXPECT_EQ(m.xxo[2], 0);
    ASSERT_GE(m.pat, 2); // libxmp may add a blank pattern of its own
    EXPECT_EQ(m.xxp[0]->rows, 3);
    EXPECT_EQ(m.xxp[1]->rows, 64);
    ASSERT_EQ(m.ins, 2);

    // libxmp numbers XM notes one octave up (its 13 is XM's C-0, 1); instruments from 1.
    const xmp_event &first = loaded.event(0, 0, 0);
    EXPECT_EQ(first.note, 49 + 12);
    EXPECT_EQ(first.ins, 1);
    // Volume column 0x50 stands for volume 64, so libxmp holds 0x50 - 0x10 + 1 = 65.
    EXPECT_EQ(first.vol, 0x50 - 0x10 + 1); // libxmp stores volume + 1
    EXPECT_EQ(loaded.event(0, 1, 2).note, XMP_KEY_OFF);
    const xmp_event &full = loaded.event(0, 2, 3);
    EXPECT_EQ(full.note, 61 + 12);
    EXPECT_EQ(full.ins, 2);
    EXPECT_EQ(full.vol, 0x30 - 0x10 + 1);
    EXPECT_EQ(full.fxt, 0x08);
    EXPECT_EQ(full.fxp, 0x40);
    for (int row = 0; row < 64; ++row)
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_EQ(loaded.event(1, row, channel).note, 0);
}

TEST(XmWriter, SamplesLoopsAndEnvelopesReadBack) {
    const XmModule module = small_module();
    const LoadedModule loaded(module);
    ASSERT_TRUE(loaded.loaded);
    const xmp_module &m = *loaded.info.mod;
    for (int i = 0; i < 2; ++i) {
        const XmInstrument &written = module.instruments[static_cast<size_t>(i)];
        // The first sub-instrument's sample id picks the sample that belongs to this instrument.
        const xmp_sample &s = m.xxs[m.xxi[i].sub[0].sid];
        ASSERT_TRUE(s.flg & XMP_SAMPLE_16BIT);
        ASSERT_EQ(s.len, static_cast<int>(written.sample.size())); // frames, not bytes
        const auto *data = reinterpret_cast<const int16_t *>(s.data);
        // Past a loop's end libxmp keeps its own copy of the loop start, for interpolation.
        const int checked = written.loop_length ? s.lpe : s.len;
        for (int f = 0; f < checked; ++f)
            ASSERT_EQ(data[f], written.sample[static_cast<size_t>(f)]) << f;
        EXPECT_EQ((s.flg & XMP_SAMPLE_LOOP) != 0, written.loop_length != 0);
        if (written.loop_length) {
            // These are loop_start 16 and loop_start + loop_length = 48, both in frames.
            EXPECT_EQ(s.lps, 16);
            EXPECT_EQ(s.lpe, 48);
        }
        const xmp_envelope &env = m.xxi[i].aei;
        // Both bits are required because each envelope was written with a sustain point.
        EXPECT_EQ(env.flg & (XMP_ENVELOPE_ON | XMP_ENVELOPE_SUS),
                  XMP_ENVELOPE_ON | XMP_ENVELOPE_SUS);
        EXPECT_EQ(env.npt, 3);
        EXPECT_EQ(env.sus, 1);
        // data holds (tick, value) pairs, so indices 2 and 3 are the second point.
        EXPECT_EQ(env.data[2], 10); // second point: tick 10, value 32
        EXPECT_EQ(env.data[3], 32);
        const xmp_subinstrument &sub = m.xxi[i].sub[0];
        EXPECT_EQ(sub.vwf, 0); // sine
        EXPECT_EQ(sub.vsw, 30);
        EXPECT_EQ(sub.vde, 5 * 4); // libxmp keeps the depth in quarter steps
        EXPECT_EQ(sub.vra, 12);
    }
}

// Each copy breaks one rule, and each must throw invalid_argument: an odd channel count, an order
// naming pattern 7 when only two exist, an empty order, and a 13-point envelope.
TEST(XmWriter, RefusesWhatXmCannotHold) {
    XmModule odd = small_module();
    odd.channels = 5;
    EXPECT_THROW(write_xm(odd), std::invalid_argument);
    XmModule dangling = small_module();
    dangling.order.push_back(7);
    EXPECT_THROW(write_xm(dangling), std::invalid_argument);
    XmModule empty = small_module();
    empty.order.clear();
    EXPECT_THROW(write_xm(empty), std::invalid_argument);
    XmModule long_envelope = small_module();
    long_envelope.instruments[0].volume_envelope.points.resize(13);
    EXPECT_THROW(write_xm(long_envelope), std::invalid_argument);
}

// A one-cycle sine tuned with tune_sample must sound at the note's concert pitch.
TEST(XmWriter, TunedSamplePlaysAtItsNotesPitch) {
    constexpr int period = 128;
    XmInstrument sine;
    sine.name = "sine";
    std::vector<double> wave(period);
    add_saw(wave, 1.0, 1, 1.0, 0.0, 1.0);
    sine.sample = to_pcm(wave, 0.5);
    sine.loop_length = period;
    sine.volume_envelope = {{{0, 64}, {1, 64}}, 1};
    // The rate given is the one at which a 128-frame cycle sounds at note 58's pitch. Since note
    // 58 is 440 Hz, that is 56320 Hz.
    tune_sample(sine, 58, note_frequency(58) * period);

    // The tuned note, one octave below it (46), and seven semitones above it (65).
    for (const uint8_t note : {uint8_t{58}, uint8_t{46}, uint8_t{65}}) {
        XmModule m;
        m.channels = 2;
        m.speed = 6;
        m.bpm = 125;
        XmPattern p(64, 2);
        p.at(0, 0) = {note, 1, 0x50, 0, 0};
        m.patterns.push_back(p);
        m.order = {0};
        m.instruments.push_back(sine);
        LoadedModule loaded(m);
        ASSERT_TRUE(loaded.loaded);
        // Mono makes each int16 one frame, so 44100 samples are one second.
        ASSERT_EQ(xmp_start_player(loaded.context, 44100, XMP_FORMAT_MONO), 0);
        std::vector<int16_t> pcm(44100);
        // The length is passed in bytes, hence the factor of two.
        ASSERT_EQ(xmp_play_buffer(loaded.context, pcm.data(), static_cast<int>(pcm.size() * 2), 0),
                  0);
        xmp_end_player(loaded.context);
        // Count rising zero crossings over the last half second (the first frames ramp in).
        int crossings = 0;
        for (size_t i = 22051; i < pcm.size(); ++i)
            crossings += pcm[i - 1] < 0 && pcm[i] >= 0;
        // Crossings in half a second, doubled, give hertz. For example, 220 crossings measure 440
        // Hz, and the 1% tolerance allows ±4.4 Hz there.
        const double measured = crossings * 2.0;
        EXPECT_NEAR(measured, note_frequency(note), note_frequency(note) * 0.01) << int(note);
    }
    // Ties the numbering to concert pitch: note 58 is A at 440 Hz.
    EXPECT_NEAR(note_frequency(58), 440.0, 0.01);
}

} // namespace
