// An Extended Module (XM 1.04) held in plain records, and its writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct XmCell {
    uint8_t note = 0;       // 1 = C-0 ... 96 = B-7, 97 = key off, 0 = none
    uint8_t instrument = 0; // 1-based, 0 = none
    uint8_t volume = 0;     // volume column: 0x10 + 0..64 sets the volume, 0 = none
    uint8_t effect = 0;
    uint8_t param = 0;
    bool operator==(const XmCell &) const = default;
};

constexpr uint8_t kKeyOff = 97;
constexpr uint8_t kEffectSpeed = 0x0F;

struct XmPattern {
    int rows = 0;
    int channels = 0;
    std::vector<XmCell> cells; // rows x channels, row by row

    XmPattern() = default;
    XmPattern(int row_count, int channel_count)
        : rows(row_count), channels(channel_count),
          cells(static_cast<size_t>(row_count) * static_cast<size_t>(channel_count)) {}
    XmCell &at(int row, int channel) {
        return cells[static_cast<size_t>(row * channels + channel)];
    }
    const XmCell &at(int row, int channel) const {
        return cells[static_cast<size_t>(row * channels + channel)];
    }
    bool operator==(const XmPattern &) const = default;
};

struct XmEnvelopePoint {
    uint16_t tick = 0;
    uint16_t value = 0; // 0..64
};

// Up to 12 points; `sustain` is the index held until key off (-1: none).
struct XmEnvelope {
    std::vector<XmEnvelopePoint> points;
    int sustain = -1;
};

// One instrument with one looped or one-shot 16-bit sample.
struct XmInstrument {
    std::string name;
    std::vector<int16_t> sample;
    uint32_t loop_start = 0;  // in sample frames
    uint32_t loop_length = 0; // 0: no loop
    uint8_t volume = 64;
    int8_t finetune = 0;
    int8_t relative_note = 0;
    uint8_t panning = 128;
    XmEnvelope volume_envelope;
    uint16_t fadeout = 0;
    // Automatic sine vibrato: depth 0..15, rate 0..63 (phase step per tick of a 256-step
    // cycle), sweep in ticks from note start to full depth.
    uint8_t vibrato_depth = 0;
    uint8_t vibrato_rate = 0;
    uint8_t vibrato_sweep = 0;
};

struct XmModule {
    std::string name;
    int channels = 32;
    int speed = 6; // ticks per row
    int bpm = 125; // a tick lasts 2.5 / bpm seconds
    std::vector<uint8_t> order;
    std::vector<XmPattern> patterns;
    std::vector<XmInstrument> instruments;
};

// Serialises the module as an XM file (linear frequency table, packed patterns, delta samples).
std::vector<uint8_t> write_xm(const XmModule &module);
