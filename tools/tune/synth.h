// Sample synthesis for the tune's instruments: additive oscillators, noise, filters and the
// pitch bookkeeping that maps a rendered sample onto XM notes.
#pragma once

#include "tools/tune/xm.h"

#include <cstdint>
#include <vector>

constexpr double kRenderRate = 44100.0;
constexpr double kPi = 3.14159265358979323846;

// XM note number (1 = C-0) of a concert pitch: C-4 sounds as middle C (261.63 Hz).
double note_frequency(int xm_note);

// Sets relative note and finetune so that `xm_note` plays the sample at `rate` frames/s.
void tune_sample(XmInstrument &instrument, int xm_note, double rate);

// Converts to 16 bits, scaling the peak to `peak` (0..1) and removing any DC offset first.
std::vector<int16_t> to_pcm(std::vector<double> signal, double peak);

// Sum of sine harmonics 1..`harmonics` with amplitude 1 / h^`tilt`, `cycles` whole cycles over
// `frames` frames starting at `phase` (radians): loops cleanly because every harmonic does.
void add_saw(std::vector<double> &out, double cycles, int harmonics, double tilt, double phase,
             double gain);
// Band-limited pulse wave of the given duty cycle (0..1), same loop property as add_saw.
void add_pulse(std::vector<double> &out, double cycles, int harmonics, double duty, double gain);

// Deterministic white noise in -1..1 (a small LCG, so the tune is the same on every build).
struct Noise {
    uint32_t state = 0x1234567u;
    double next();
};

// A second-order filter section (RBJ cookbook); `set_*` may be called per frame for sweeps.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    void set_lowpass(double frequency, double q);
    void set_highpass(double frequency, double q);
    void set_bandpass(double frequency, double q);
    double run(double x);
};

// Fades the last `frames` frames of a one-shot to zero so that it never ends on a step.
void fade_tail(std::vector<double> &signal, int frames);
