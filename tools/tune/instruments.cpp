/*
 * Synthesizes every instrument of the tune in code: each sound is rendered as doubles at
 * kRenderRate, turned into PCM with to_pcm and given a volume envelope and a tuning with
 * tune_sample. Drums, riser and bass are rendered whole and decay on their own, while sub bass,
 * pulses and supersaws are short loops that sound for as long as their envelopes hold them.
 * make_instruments builds them in one fixed order.
 */
#include "tools/tune/instruments.h"

#include "tools/tune/synth.h"

#include <algorithm>
#include <cmath>

namespace {

// The length truncates: 0.40 s becomes floor(0.40 * kRenderRate) frames, all zero until a render
// loop fills them.
std::vector<double> frames_for(double seconds) {
    return std::vector<double>(static_cast<size_t>(seconds * kRenderRate));
}

// Turns a frame index into the time t that each render loop shapes its envelopes with.
double seconds_at(size_t frame) {
    return static_cast<double>(frame) / kRenderRate;
}

// Envelope points in ticks of 10 ms (the tune runs at 250 BPM).
XmEnvelope envelope(std::vector<XmEnvelopePoint> points, int sustain = -1) {
    // A sustain of -1 is what every envelope without a held point passes.
    return XmEnvelope{std::move(points), sustain};
}

// One-shots: the envelope only guards the end; the sample shapes the sound.
XmEnvelope one_shot_envelope() {
    // Flat at 64 until tick 400, which is 4 s in the 10 ms ticks above and outlasts every one-shot
    // rendered here (the longest, the riser, is 3.6 s).
    return envelope({{0, 64}, {400, 64}});
}

XmInstrument one_shot(const char *name, std::vector<double> signal, double peak) {
    // The tail is faded before conversion to PCM; bass uses its own, longer fade of 2000.
    fade_tail(signal, 200);
    XmInstrument in;
    in.name = name;
    in.sample = to_pcm(std::move(signal), peak);
    in.volume_envelope = one_shot_envelope();
    // Tuned to kDrumNote, the note the arranger writes for every drum hit.
    tune_sample(in, kDrumNote, kRenderRate);
    return in;
}

XmInstrument kick() {
    auto s = frames_for(0.40);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = seconds_at(i);
        // The pitch falls from 168 Hz at t = 0 toward 48 Hz with a 35 ms time constant; the phase
        // is accumulated rather than taken from t so the glide stays continuous.
        const double frequency = 48.0 + 120.0 * std::exp(-t / 0.035);
        phase += 2.0 * kPi * frequency / kRenderRate;
        const double body = std::sin(phase) * std::exp(-t / 0.20);
        // tanh drives the body into a rounder, louder thump, and a third-harmonic click dies
        // within about 10 ms.
        s[i] = std::tanh(1.6 * body) + 0.15 * std::sin(3 * phase) * std::exp(-t / 0.01);
    }
    return one_shot("kick", std::move(s), 0.95);
}

XmInstrument clap() {
    auto s = frames_for(0.30);
    Noise noise;
    Biquad band;
    band.set_bandpass(1400.0, 0.9);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = seconds_at(i);
        // Three quick bursts, then the tail: a few hands not quite together.
        double level = std::exp(-t / 0.12);
        // Bursts start at 0, 11 and 22 ms and last 11 ms each; within one, the level takes the
        // louder of the long tail and a 4 ms decay from the burst's start.
        for (double start : {0.0, 0.011, 0.022})
            if (t >= start && t < start + 0.011)
                level = std::max(level, std::exp(-(t - start) / 0.004));
        // A 0.5 ms ramp from zero keeps the first sample from clicking.
        const double attack = std::min(1.0, t / 0.0005);
        // Driven hard: a clap is all attack, and it has to stand up to the kick.
        s[i] = std::tanh(3.0 * band.run(noise.next()) * level * attack);
    }
    return one_shot("clap", std::move(s), 0.95);
}

XmInstrument snare() {
    auto s = frames_for(0.22);
    Noise noise;
    Biquad high;
    high.set_highpass(1800.0, 0.7);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = seconds_at(i);
        // The tone glides from 245 Hz down to 185 Hz within the first few tens of milliseconds.
        phase += 2.0 * kPi * (185.0 + 60.0 * std::exp(-t / 0.01)) / kRenderRate;
        const double attack = std::min(1.0, t / 0.0005);
        s[i] = std::tanh(2.0 * attack *
                         (0.55 * std::sin(phase) * std::exp(-t / 0.04) +
                          0.8 * high.run(noise.next()) * std::exp(-t / 0.06)));
    }
    return one_shot("snare", std::move(s), 0.9);
}

XmInstrument hat(const char *name, double seconds, double decay, double peak) {
    auto s = frames_for(seconds);
    Noise noise;
    // A fixed seed makes each render repeat exactly; both hats start from the same seed and differ
    // only in length, decay and peak.
    noise.state = 0xBADC0DEu;
    Biquad high, high2;
    high.set_highpass(7000.0, 0.8);
    // Two high-passes in series cut the low end more steeply than one.
    high2.set_highpass(9000.0, 0.7);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = seconds_at(i);
        const double attack = std::min(1.0, t / 0.0003);
        s[i] = high2.run(high.run(noise.next())) * std::exp(-t / decay) * attack;
    }
    return one_shot(name, std::move(s), peak);
}

XmInstrument crash() {
    auto s = frames_for(2.2);
    Noise noise;
    noise.state = 0xC0FFEEu;
    Biquad high, shimmer;
    high.set_highpass(3500.0, 0.7);
    shimmer.set_bandpass(6500.0, 1.5);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = seconds_at(i);
        const double n = high.run(noise.next());
        const double attack = std::min(1.0, t / 0.002);
        s[i] = attack * (n + 0.8 * shimmer.run(n)) * std::exp(-t / 0.55);
    }
    XmInstrument in = one_shot("crash", std::move(s), 0.8);
    in.volume_envelope = envelope({{0, 64}, {400, 64}});
    return in;
}

// Noise through a band-pass that climbs, getting louder: the classic build-up sweep.
XmInstrument riser() {
    auto s = frames_for(3.6);
    Noise noise;
    noise.state = 0xF00Du;
    Biquad band;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = seconds_at(i) / 3.6;
        // The centre climbs from 300 Hz at t = 0 to 300 * 30 = 9000 Hz at the end, so the
        // coefficients are set again on every frame.
        band.set_bandpass(300.0 * std::pow(30.0, t), 2.5);
        // t squared ramps the level up and (1 - t^40) pulls it to zero right at the end: at t =
        // 0.5 it is 0.25, at t = 1 it is 0.
        const double level = t * t * (1.0 - std::pow(t, 40.0));
        s[i] = band.run(noise.next()) * level;
    }
    XmInstrument in = one_shot("riser", std::move(s), 0.8);
    // Holds full volume at point 1 while the note is held, then falls to silence by tick 8.
    in.volume_envelope = envelope({{0, 64}, {1, 64}, {8, 0}}, 1);
    return in;
}

// A saw bass rendered with a closing low-pass, played one-shot: the pluck of offbeat trance.
XmInstrument bass() {
    constexpr int reference = 34;
    const double f0 = note_frequency(reference);
    auto s = frames_for(0.55);
    std::vector<double> phases(40, 0.0);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = seconds_at(i);
        // The cutoff starts at 2850 Hz and closes toward 250 Hz with a 70 ms time constant.
        const double cutoff = 250.0 + 2600.0 * std::exp(-t / 0.07);
        double v = 0;
        for (int h = 1; h <= 40; ++h) {
            const double f = f0 * h;
            // A fourth-order roll-off per harmonic: a harmonic exactly at the cutoff gets gain
            // 0.5, one at twice the cutoff about 0.06.
            const double gain = 1.0 / (1.0 + std::pow(f / cutoff, 4.0));
            v += gain / h * std::sin(2.0 * kPi * f * t);
        }
        // A sine an octave down under the saw keeps the low end round.
        v += 0.7 * std::sin(kPi * f0 * t);
        const double attack = std::min(1.0, t / 0.002);
        s[i] = attack * v * std::exp(-t / 0.5);
    }
    fade_tail(s, 2000);
    XmInstrument in;
    in.name = "bass";
    in.sample = to_pcm(std::move(s), 0.9);
    in.volume_envelope = envelope({{0, 64}, {6, 60}, {60, 50}, {62, 0}});
    in.volume_envelope.sustain = -1;
    tune_sample(in, reference, kRenderRate);
    return in;
}

// Looped single cycle, for held low notes in the quiet parts.
XmInstrument sub_bass() {
    constexpr int period = 256;
    std::vector<double> s(period);
    add_saw(s, 1.0, 3, 2.0, 0.0, 1.0);
    XmInstrument in;
    in.name = "sub";
    in.sample = to_pcm(std::move(s), 0.6);
    in.loop_length = period;
    in.volume_envelope = envelope({{0, 0}, {8, 64}, {12, 64}, {60, 0}}, 2);
    in.fadeout = 400;
    // The rate passed is note 34's frequency times the period, the rate at which one 256-frame
    // cycle lasts exactly one period of that note.
    tune_sample(in, 34, note_frequency(34) * period);
    return in;
}

// Detuned saws whose cycle counts over the loop are whole numbers: the loop repeats cleanly and
// the beating between them is the supersaw's shimmer.
XmInstrument supersaw(const char *name, int reference, int period, int harmonics, double tilt,
                      std::initializer_list<int> detune, int base_cycles, double drive,
                      double peak) {
    // The loop holds base_cycles cycles of the reference pitch, so a saw detuned by d runs
    // base_cycles + d whole cycles and wraps cleanly; the pad gets 128 * 128 = 16384 frames with
    // saws of 126 to 130 cycles.
    std::vector<double> s(static_cast<size_t>(period * base_cycles));
    double phase = 0.3;
    for (int d : detune) {
        add_saw(s, base_cycles + d, harmonics, tilt, phase, d == 0 ? 1.0 : 0.8);
        phase += 1.7;
    }
    // Gentle saturation: more body at the same peak, as a driven synth lead has.
    double top = 1e-12;
    for (double v : s)
        top = std::max(top, std::fabs(v));
    for (double &v : s)
        v = std::tanh(drive * v / top);
    XmInstrument in;
    in.name = name;
    in.sample = to_pcm(std::move(s), peak);
    in.loop_length = static_cast<uint32_t>(in.sample.size());
    tune_sample(in, reference, note_frequency(reference) * period);
    return in;
}

XmInstrument pad() {
    XmInstrument in = supersaw("pad", 49, 128, 18, 1.7, {-2, -1, 0, 1, 2}, 128, 0.5, 0.9);
    in.volume_envelope = envelope({{0, 0}, {40, 64}, {41, 64}, {140, 0}}, 2);
    in.fadeout = 200;
    return in;
}

XmInstrument lead() {
    XmInstrument in = supersaw("lead", 69, 64, 20, 1.05, {-3, -1, 0, 1, 3}, 256, 2.2, 0.9);
    // Sustains at point 3, tick 11 at level 52, after a 1-tick attack and a dip from 64.
    in.volume_envelope = envelope({{0, 0}, {1, 64}, {10, 52}, {11, 52}, {30, 0}}, 3);
    in.fadeout = 800;
    // A 5 Hz vibrato that only long notes grow into.
    in.vibrato_sweep = 40;
    in.vibrato_depth = 3;
    in.vibrato_rate = 13;
    return in;
}

// Chip-style pulses: a narrow one for plucked arpeggios, a square for the melody.
XmInstrument pulse(const char *name, double duty, int harmonics, double peak) {
    constexpr int period = 64;
    std::vector<double> s(period);
    add_pulse(s, 1.0, harmonics, duty, 1.0);
    XmInstrument in;
    in.name = name;
    in.sample = to_pcm(std::move(s), peak);
    in.loop_length = period;
    // One 64-frame cycle tuned to note 58, the same way sub_bass tunes its 256-frame cycle.
    tune_sample(in, 58, note_frequency(58) * period);
    return in;
}

XmInstrument arp() {
    XmInstrument in = pulse("arp", 0.25, 20, 0.9);
    in.volume_envelope = envelope({{0, 64}, {3, 48}, {12, 20}, {30, 0}});
    return in;
}

XmInstrument chip() {
    XmInstrument in = pulse("chip", 0.5, 18, 0.6);
    in.volume_envelope = envelope({{0, 0}, {1, 64}, {8, 48}, {9, 48}, {20, 0}}, 3);
    in.fadeout = 1000;
    in.vibrato_sweep = 25;
    in.vibrato_depth = 4;
    in.vibrato_rate = 16;
    return in;
}

} // namespace

// Each instrument is rendered afresh on every call and pushed in this order.
std::vector<XmInstrument> make_instruments() {
    std::vector<XmInstrument> set;
    set.push_back(kick());
    set.push_back(clap());
    set.push_back(snare());
    set.push_back(hat("closed hat", 0.09, 0.022, 0.8));
    set.push_back(hat("open hat", 0.40, 0.12, 0.75));
    set.push_back(crash());
    set.push_back(riser());
    set.push_back(bass());
    set.push_back(sub_bass());
    set.push_back(pad());
    set.push_back(arp());
    set.push_back(lead());
    set.push_back(chip());
    return set;
}
