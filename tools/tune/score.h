// The composition as data: sections in show order, each naming the parts that play in it.
#pragma once

#include <string_view>
#include <vector>

constexpr int kRowsPerBar = 16;

// One bar per entry: 16 tokens, "C-5" a note, "..." hold or rest, "===" release.
using Melody = std::vector<std::string_view>;
// One chord name per bar ("Am", "F", "C", "G", "Em", "Dm").
using Progression = std::vector<std::string_view>;

enum class BassStyle { none, offbeat, rolling, held };
enum class ArpStyle { none, up, bounce };
enum class Fill { none, snare_roll, riser, riser_and_roll };

// A part's volume (0..64) at the first and at the last row of the section.
struct Level {
    int start = 0;
    int end = 0;
    bool on() const { return start > 0 || end > 0; }
};

// Drum lines are one bar of 16 steps: 'x' full, 'o' soft, '.' silent.
struct Section {
    std::string_view name;
    int ticks = 0; // length in 10 ms ticks, fixed by the scene it plays under
    int rows = 0;  // whole beats; the ticks are spread over them as evenly as they go
    std::string_view kick{}, clap{}, hat{}, open_hat{};
    Level drums{};
    BassStyle bass = BassStyle::none;
    Level bass_level{};
    const Progression *chords = nullptr;
    Level pad{};
    ArpStyle arp = ArpStyle::none;
    Level arp_level{};
    const Melody *lead = nullptr;
    Level lead_level{};
    const Melody *chip = nullptr;
    Level chip_level{};
    bool crash = false;
    Fill fill = Fill::none;
    int tail_rows = 0; // silent rows at the end: every part is released before them
};

// The show's sections, scene 1 to scene 14.
const std::vector<Section> &score();
