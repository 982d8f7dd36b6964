#include "tools/tune/synth.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kC4 = 49;
constexpr double kMiddleC = 261.6255653;
constexpr double kXmBaseRate = 8363.0; // C-4 plays a sample with no transposition at this rate
} // namespace

double note_frequency(int xm_note) {
    return kMiddleC * std::pow(2.0, (xm_note - kC4) / 12.0);
}

void tune_sample(XmInstrument &instrument, int xm_note, double rate) {
    // Semitones from the XM base rate at C-4 to the wanted rate at C-4, split into whole
    // semitones and 128ths.
    const double rate_at_c4 = rate * std::pow(2.0, (kC4 - xm_note) / 12.0);
    const double semitones = 12.0 * std::log2(rate_at_c4 / kXmBaseRate);
    int relative = static_cast<int>(std::floor(semitones));
    int fine = static_cast<int>(std::lround((semitones - relative) * 128.0));
    if (fine > 127) {
        fine -= 128;
        ++relative;
    }
    instrument.relative_note = static_cast<int8_t>(relative);
    instrument.finetune = static_cast<int8_t>(fine);
}

std::vector<int16_t> to_pcm(std::vector<double> signal, double peak) {
    if (signal.empty()) return {};
    // The offset is taken out under a raised-cosine window, so that a one-shot still starts and
    // ends on exactly the values it was rendered with (zero) and a loop's ends still meet.
    const size_t n = signal.size();
    double sum = 0, window_sum = 0;
    std::vector<double> window(n);
    for (size_t i = 0; i < n; ++i) {
        window[i] =
            0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(i) / static_cast<double>(n));
        sum += signal[i];
        window_sum += window[i];
    }
    const double offset = window_sum > 0 ? sum / window_sum : 0.0;
    double top = 1e-12;
    for (size_t i = 0; i < n; ++i) {
        signal[i] -= offset * window[i];
        top = std::max(top, std::fabs(signal[i]));
    }
    std::vector<int16_t> pcm(signal.size());
    const double scale = peak * 32767.0 / top;
    for (size_t i = 0; i < signal.size(); ++i)
        pcm[i] =
            static_cast<int16_t>(std::lround(std::clamp(signal[i] * scale, -32767.0, 32767.0)));
    return pcm;
}

void add_saw(std::vector<double> &out, double cycles, int harmonics, double tilt, double phase,
             double gain) {
    const double step = 2.0 * kPi * cycles / static_cast<double>(out.size());
    for (int h = 1; h <= harmonics; ++h) {
        const double amplitude = gain / std::pow(h, tilt);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] += amplitude * std::sin(h * (step * static_cast<double>(i) + phase));
    }
}

void add_pulse(std::vector<double> &out, double cycles, int harmonics, double duty, double gain) {
    const double step = 2.0 * kPi * cycles / static_cast<double>(out.size());
    for (int h = 1; h <= harmonics; ++h) {
        // Fourier series of a pulse: sin(pi h d) / h at phase offset pi h d.
        const double amplitude = gain * std::sin(kPi * h * duty) / h;
        for (size_t i = 0; i < out.size(); ++i)
            out[i] += amplitude * std::cos(h * (step * static_cast<double>(i) - kPi * duty));
    }
}

double Noise::next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
}

void Biquad::set_lowpass(double frequency, double q) {
    const double w = 2.0 * kPi * frequency / kRenderRate;
    const double alpha = std::sin(w) / (2.0 * q), c = std::cos(w), a0 = 1.0 + alpha;
    b0 = (1.0 - c) / 2.0 / a0;
    b1 = (1.0 - c) / a0;
    b2 = b0;
    a1 = -2.0 * c / a0;
    a2 = (1.0 - alpha) / a0;
}

void Biquad::set_highpass(double frequency, double q) {
    const double w = 2.0 * kPi * frequency / kRenderRate;
    const double alpha = std::sin(w) / (2.0 * q), c = std::cos(w), a0 = 1.0 + alpha;
    b0 = (1.0 + c) / 2.0 / a0;
    b1 = -(1.0 + c) / a0;
    b2 = b0;
    a1 = -2.0 * c / a0;
    a2 = (1.0 - alpha) / a0;
}

void Biquad::set_bandpass(double frequency, double q) {
    const double w = 2.0 * kPi * frequency / kRenderRate;
    const double alpha = std::sin(w) / (2.0 * q), c = std::cos(w), a0 = 1.0 + alpha;
    b0 = alpha / a0;
    b1 = 0;
    b2 = -alpha / a0;
    a1 = -2.0 * c / a0;
    a2 = (1.0 - alpha) / a0;
}

double Biquad::run(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}

void fade_tail(std::vector<double> &signal, int frames) {
    const int n = std::min(frames, static_cast<int>(signal.size()));
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i + 1) / n; // 1/n .. 1, reaches 0 on the last frame
        signal[signal.size() - static_cast<size_t>(n) + static_cast<size_t>(i)] *=
            0.5 + 0.5 * std::cos(kPi * t);
    }
}
