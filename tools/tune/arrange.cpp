// Turns the score into XM patterns: one pass per part over each section's rows, then the rows
// cut into bar-long patterns, identical bars stored once.
#include "tools/tune/instruments.h"
#include "tools/tune/score.h"
#include "tools/tune/tune.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace {

// Channel layout; 32 channels, the last one carries the tempo.
enum Channel : int {
    kKickChannel,
    kClapChannel,
    kSnareChannel,
    kHatChannel,
    kOpenHatChannel,
    kCrashChannel,
    kFxChannel,
    kBassChannel,
    kSubChannel,
    kPadChannel, // two sets of four voices: one releases while the next chord swells
    kArpChannel = kPadChannel + 8,
    kArpEchoChannel,
    kLeadChannel,
    kLeadEchoChannel,
    kChipChannel,
    kChipEchoChannel,
    kTempoChannel = 31,
    kChannels = 32
};

constexpr int kPadVoices = 4;
constexpr int kEchoDelayRows = 3; // a dotted 8th
constexpr int kBaseSpeed = 11;

uint8_t parse_note(std::string_view token) {
    static constexpr std::string_view names = "C-C#D-D#E-F-F#G-G#A-A#B-";
    if (token.size() != 3 || token[2] < '0' || token[2] > '7')
        throw std::invalid_argument("bad note " + std::string(token));
    const size_t index = names.find(token.substr(0, 2));
    if (index == std::string_view::npos || index % 2)
        throw std::invalid_argument("bad note " + std::string(token));
    return static_cast<uint8_t>((token[2] - '0') * 12 + static_cast<int>(index / 2) + 1);
}

// A bar of a melody: 16 tokens separated by spaces.
std::array<std::string_view, kRowsPerBar> split_bar(std::string_view bar) {
    std::array<std::string_view, kRowsPerBar> tokens;
    size_t at = 0;
    for (auto &token : tokens) {
        while (at < bar.size() && bar[at] == ' ')
            ++at;
        const size_t end = std::min(bar.find(' ', at), bar.size());
        if (at >= end) throw std::invalid_argument("short melody bar");
        token = bar.substr(at, end - at);
        at = end;
    }
    return tokens;
}

struct Chord {
    std::string_view name;
    const char *root; // bass note, octave 2
    std::array<const char *, kPadVoices> voicing;
};

// Close voicings around middle C that move little from one chord to the next.
constexpr std::array<Chord, 6> kChords = {{
    {"Am", "A-2", {"E-3", "A-3", "C-4", "E-4"}},
    {"F", "F-2", {"F-3", "A-3", "C-4", "F-4"}},
    {"C", "C-3", {"E-3", "G-3", "C-4", "E-4"}},
    {"G", "G-2", {"D-3", "G-3", "B-3", "D-4"}},
    {"Em", "E-2", {"E-3", "G-3", "B-3", "E-4"}},
    {"Dm", "D-2", {"D-3", "F-3", "A-3", "D-4"}},
}};

const Chord &chord_named(std::string_view name) {
    for (const Chord &c : kChords)
        if (c.name == name) return c;
    throw std::invalid_argument("unknown chord " + std::string(name));
}

uint8_t volume_cell(int volume) {
    return static_cast<uint8_t>(0x10 + std::clamp(volume, 0, 64));
}

// One section's rows for all channels, before they are cut into patterns.
struct Grid {
    const Section &section;
    XmPattern rows;

    explicit Grid(const Section &s) : section(s), rows(s.rows, kChannels) {}

    XmCell &at(int row, int channel) { return rows.at(row, channel); }
    // Rows in which parts play; the tail after them is left to the releases.
    int playing_rows() const { return section.rows - section.tail_rows; }
    int bar_row(int row) const { return row % kRowsPerBar; }
    const Chord &chord_at(int row) const {
        const Progression &p = *section.chords;
        return chord_named(p[static_cast<size_t>(row / kRowsPerBar) % p.size()]);
    }
    // Linear ramp of a part's level over the section.
    int level(Level l, int row) const {
        if (playing_rows() <= 1) return l.start;
        return l.start + (l.end - l.start) * row / (playing_rows() - 1);
    }
    void play(int row, int channel, uint8_t note, uint8_t instrument, int volume) {
        XmCell &c = at(row, channel);
        c.note = note;
        c.instrument = instrument;
        c.volume = volume_cell(volume);
    }
};

void write_drum_line(Grid &g, std::string_view line, int channel, uint8_t instrument, double gain) {
    if (line.empty()) return;
    for (int row = 0; row < g.playing_rows(); ++row) {
        const char step = line[static_cast<size_t>(g.bar_row(row)) % line.size()];
        if (step == '.') continue;
        const double accent = step == 'x' ? 1.0 : 0.6;
        g.play(row, channel, kDrumNote, instrument,
               static_cast<int>(g.level(g.section.drums, row) * gain * accent));
    }
}

void write_drums(Grid &g) {
    const Section &s = g.section;
    write_drum_line(g, s.kick, kKickChannel, kKick, 1.0);
    write_drum_line(g, s.clap, kClapChannel, kClap, 1.0);
    write_drum_line(g, s.hat, kHatChannel, kClosedHat, 1.0);
    write_drum_line(g, s.open_hat, kOpenHatChannel, kOpenHat, 0.85);
    if (s.crash) g.play(0, kCrashChannel, kDrumNote, kCrash, 48);
}

void write_fill(Grid &g) {
    const Section &s = g.section;
    const bool roll = s.fill == Fill::snare_roll || s.fill == Fill::riser_and_roll;
    const bool rise = s.fill == Fill::riser || s.fill == Fill::riser_and_roll;
    if (roll) {
        // A crescendo of 16th snares over the last two beats (the whole section if shorter).
        const int length = std::min(8, s.rows);
        for (int i = 0; i < length; ++i)
            g.play(s.rows - length + i, kSnareChannel, kDrumNote, kSnare, 18 + 38 * i / length);
        // The kick makes room for the roll.
        for (int row = s.rows - length; row < s.rows; ++row)
            g.at(row, kKickChannel) = {};
    }
    if (rise) {
        // The riser sample is 3.6 s, about 32 rows: it peaks as the next section starts.
        const int start = std::max(0, s.rows - 32);
        g.play(start, kFxChannel, kDrumNote, kRiser, 40);
    }
}

void write_bass(Grid &g) {
    const Section &s = g.section;
    if (s.bass == BassStyle::none || !s.chords) return;
    int playing = -1;
    for (int row = 0; row < g.playing_rows(); ++row) {
        const uint8_t root = parse_note(g.chord_at(row).root);
        const int volume = g.level(s.bass_level, row);
        const int step = g.bar_row(row) % 4;
        switch (s.bass) {
        case BassStyle::offbeat:
            if (step == 2) g.play(row, kBassChannel, root, kBass, volume);
            break;
        case BassStyle::rolling:
            // Three 16ths per beat, leaving the kick's step to the kick.
            if (step != 0)
                g.play(row, kBassChannel, root, kBass, step == 2 ? volume : volume * 3 / 4);
            break;
        case BassStyle::held:
            if (root != playing)
                g.play(row, kSubChannel, static_cast<uint8_t>(root - 12), kSubBass, volume);
            else if (step == 0)
                g.at(row, kSubChannel).volume = volume_cell(volume);
            playing = root;
            break;
        case BassStyle::none:
            break;
        }
    }
}

void write_pad(Grid &g) {
    const Section &s = g.section;
    if (!s.pad.on() || !s.chords) return;
    // Under a kick the pad ducks and swells back within the beat: the pumping of the style, and
    // room for the kick.
    static constexpr std::array<int, 4> pump = {22, 42, 56, 64};
    const bool pumping = !s.kick.empty();
    const Chord *sounding = nullptr;
    int set = 0;
    for (int row = 0; row < g.playing_rows(); ++row) {
        const Chord &chord = g.chord_at(row);
        const int step = g.bar_row(row) % 4;
        const int volume =
            g.level(s.pad, row) * (pumping ? pump[static_cast<size_t>(step)] : 64) / 64;
        if (&chord != sounding) {
            // The old chord releases on its own voices while the new one swells on the others.
            set = sounding ? 1 - set : 0;
            for (int v = 0; v < kPadVoices; ++v) {
                g.play(row, kPadChannel + set * kPadVoices + v, parse_note(chord.voicing[v]), kPad,
                       volume);
                g.at(row, kPadChannel + (1 - set) * kPadVoices + v).note = kKeyOff;
            }
            sounding = &chord;
        } else if (pumping || step == 0) {
            for (int v = 0; v < kPadVoices; ++v)
                g.at(row, kPadChannel + set * kPadVoices + v).volume = volume_cell(volume);
        }
    }
}

void write_arp(Grid &g) {
    const Section &s = g.section;
    if (s.arp == ArpStyle::none || !s.chords) return;
    static constexpr std::array<int, 8> up = {0, 1, 2, 3, 0, 1, 2, 3};
    static constexpr std::array<int, 8> bounce = {0, 2, 1, 3, 2, 1, 3, 2};
    const auto &steps = s.arp == ArpStyle::up ? up : bounce;
    for (int row = 0; row < g.playing_rows(); ++row) {
        const Chord &chord = g.chord_at(row);
        const int voice = steps[static_cast<size_t>(row % 8)];
        const auto note = static_cast<uint8_t>(parse_note(chord.voicing[voice]) + 12);
        const int volume = g.level(s.arp_level, row);
        // Every other 16th is an octave up on alternate beats: keeps the figure moving.
        const bool lift = (row / 4) % 2 == 1 && row % 2 == 1;
        const uint8_t played = lift ? static_cast<uint8_t>(note + 12) : note;
        g.play(row, kArpChannel, played, kArp, row % 4 == 0 ? volume : volume * 3 / 4);
        // A quiet copy a dotted 8th later, off to the left, widens the figure.
        const int echo_row = row + kEchoDelayRows;
        if (echo_row < g.playing_rows()) {
            g.play(echo_row, kArpEchoChannel, played, kArp, volume / 3);
            g.at(echo_row, kArpEchoChannel).effect = 0x8;
            g.at(echo_row, kArpEchoChannel).param = 0x50;
        }
    }
}

// Plays a melody on a channel with a quieter copy a dotted 8th later on its echo channel.
void write_melody(Grid &g, const Melody *melody, Level level, int channel, int echo_channel,
                  uint8_t instrument, uint8_t echo_pan) {
    if (!melody || !level.on()) return;
    for (int row = 0; row < g.playing_rows(); ++row) {
        const auto &bar = (*melody)[static_cast<size_t>(row / kRowsPerBar) % melody->size()];
        const std::string_view token = split_bar(bar)[static_cast<size_t>(g.bar_row(row))];
        if (token == "...") continue;
        const int volume = g.level(level, row);
        const int echo_row = row + kEchoDelayRows;
        if (token == "===") {
            g.at(row, channel).note = kKeyOff;
            if (echo_row < g.playing_rows()) g.at(echo_row, echo_channel).note = kKeyOff;
            continue;
        }
        const uint8_t note = parse_note(token);
        g.play(row, channel, note, instrument, volume);
        if (echo_row < g.playing_rows()) {
            g.play(echo_row, echo_channel, note, instrument, volume * 2 / 5);
            g.at(echo_row, echo_channel).effect = 0x8; // panning
            g.at(echo_row, echo_channel).param = echo_pan;
        }
    }
}

// Whatever the last section left sounding on a tonal channel stops where this one begins, and
// everything stops where the section's silent tail begins.
void release_leftovers(Grid &g) {
    for (int channel = kFxChannel; channel <= kChipEchoChannel; ++channel) {
        XmCell &c = g.at(0, channel);
        if (c.note == 0) c.note = kKeyOff;
        if (g.section.tail_rows > 0) g.at(g.playing_rows(), channel) = {kKeyOff, 0, 0, 0, 0};
    }
}

// Spreads the section's ticks over its rows as evenly as whole ticks allow, so the section
// lasts exactly as long as its scene; the tempo channel says so wherever the speed changes.
void write_tempo(Grid &g) {
    const Section &s = g.section;
    const double average = static_cast<double>(s.ticks) / s.rows;
    if (average < kBaseSpeed - 2 || average > kBaseSpeed + 2)
        throw std::invalid_argument("section tempo too far off: " + std::string(s.name));
    int previous = -1;
    for (int row = 0; row < s.rows; ++row) {
        const int speed = (row + 1) * s.ticks / s.rows - row * s.ticks / s.rows;
        if (speed != previous || row % kRowsPerBar == 0) {
            g.at(row, kTempoChannel).effect = kEffectSpeed;
            g.at(row, kTempoChannel).param = static_cast<uint8_t>(speed);
        }
        previous = speed;
    }
}

uint8_t store_pattern(XmModule &module, XmPattern pattern) {
    const auto found = std::find(module.patterns.begin(), module.patterns.end(), pattern);
    if (found != module.patterns.end())
        return static_cast<uint8_t>(found - module.patterns.begin());
    if (module.patterns.size() >= 256) throw std::length_error("more than 256 patterns");
    module.patterns.push_back(std::move(pattern));
    return static_cast<uint8_t>(module.patterns.size() - 1);
}

} // namespace

XmModule compose_tune() {
    XmModule module;
    module.name = "zz";
    module.channels = kChannels;
    module.speed = kBaseSpeed;
    module.bpm = kTuneBpm;
    module.instruments = make_instruments();
    for (const Section &section : score()) {
        Grid g(section);
        write_drums(g);
        write_bass(g);
        write_pad(g);
        write_arp(g);
        write_melody(g, section.lead, section.lead_level, kLeadChannel, kLeadEchoChannel, kLead,
                     0xC0);
        write_melody(g, section.chip, section.chip_level, kChipChannel, kChipEchoChannel, kChip,
                     0x40);
        write_fill(g);
        release_leftovers(g);
        write_tempo(g);
        for (int first = 0; first < section.rows; first += kRowsPerBar) {
            const int length = std::min(kRowsPerBar, section.rows - first);
            XmPattern bar(length, kChannels);
            for (int row = 0; row < length; ++row)
                for (int channel = 0; channel < kChannels; ++channel)
                    bar.at(row, channel) = g.at(first + row, channel);
            if (module.order.size() >= 256) throw std::length_error("order longer than 256");
            module.order.push_back(store_pattern(module, std::move(bar)));
        }
    }
    return module;
}
