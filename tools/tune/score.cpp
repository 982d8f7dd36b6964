// The tune, in A minor at 136 BPM (16th-note rows of 110 ms). Each section plays under one
// scene, or part of one; its length in ticks is the scene's, so every scene change lands on a
// section start.
#include "tools/tune/score.h"

namespace {

// Four on the floor with a clap on two and four; hats on the offbeats, or as 16ths with accents.
constexpr std::string_view kFour = "x...x...x...x...";
// Sixteen steps at four per beat put these hits on steps 4 and 12, beats two and four; every
// section with a clap uses this line.
constexpr std::string_view kBackbeat = "....x.......x...";
// Steps 2, 6, 10 and 14 fall halfway between the kicks of kFour at 0, 4, 8 and 12; sections 2, 9a
// and 12 use it as their closed hat.
constexpr std::string_view kOffHats = "..x...x...x...x.";
// Soft hits on each beat and full ones between them, with a soft hit on step 15 just before the
// next bar's downbeat; only the two builds, 3 and 6b, use it.
constexpr std::string_view kRunHats = "o.x.o.x.o.x.o.xo";
// Full hits on steps 2, 6, 10 and 14 keep the offbeat accent, eleven soft hits fill the other
// steps and step 7 is silent; the full-drum sections 5, 7, 8, 9b and 11 use it.
constexpr std::string_view kSixteenths = "ooxooox.ooxoooxo";
// Same steps as kOffHats but a separate constant, and the only open-hat line in the score, always
// paired with a closed-hat line in the same section.
constexpr std::string_view kOpenOff = "..x...x...x...x.";

// One chord per bar, i–VI–III–VII in A minor; it is the progression of eight of the sixteen
// sections, from the intro to the final drop.
const Progression kMain = {"Am", "F", "C", "G"};
// VI–VII–v–i; the breakdown, its build back and the drums-out section 13 use it, each with kThemeB
// as lead.
const Progression kBreak = {"F", "G", "Em", "Am"};
// III–VII–i–VI, starting on the relative major; the chip sections 9a and 9b and the wind down 12
// use it.
const Progression kBright = {"C", "G", "Am", "F"};
// Used only by the outro, where the pad falls from 34 to 4 and the arp from 16 to 2 before 20
// silent tail rows.
const Progression kHome = {"Am"};
// Used only by section 4, which sets no drum lines and whose 115 ticks over 12 rows give rows of
// about 9.6 ticks, against the roughly 10.9 of section 1.
const Progression kLift = {"G"}; // the VII under the snare roll pulls into the drop's A minor

// The main theme: a 3-3-2 trance figure climbing through the chord, answered higher.
const Melody kThemeA = {
    "E-5 ... ... A-5 ... ... C-6 ... B-5 ... A-5 ... E-5 ... ... ...",
    "F-5 ... ... A-5 ... ... C-6 ... B-5 ... A-5 ... F-5 ... G-5 ...",
    "E-5 ... ... G-5 ... ... C-6 ... D-6 ... E-6 ... D-6 ... C-6 ...",
    "B-5 ... ... ... D-6 ... ... ... G-5 ... ... ... === ... ... ...",
    "E-5 ... ... A-5 ... ... C-6 ... B-5 ... A-5 ... E-6 ... ... ...",
    "F-6 ... ... E-6 ... ... C-6 ... A-5 ... C-6 ... F-6 ... E-6 ...",
    "E-6 ... ... D-6 ... ... C-6 ... G-5 ... C-6 ... D-6 ... E-6 ...",
    "D-6 ... ... ... B-5 ... ... ... G-5 ... ... ... B-5 ... D-6 ...",
};

// The breakdown's song: long notes over F G Em Am.
const Melody kThemeB = {
    "C-6 ... ... ... ... ... ... ... A-5 ... ... ... C-6 ... ... ...",
    "D-6 ... ... ... ... ... ... ... B-5 ... ... ... D-6 ... ... ...",
    "E-6 ... ... ... ... ... ... ... B-5 ... ... ... G-5 ... ... ...",
    "A-5 ... ... ... ... ... ... ... ... ... ... ... === ... ... ...",
    "C-6 ... ... ... ... ... ... ... F-6 ... ... ... ... ... ... ...",
    "G-6 ... ... ... ... ... ... ... F-6 ... ... ... D-6 ... ... ...",
    "E-6 ... ... ... ... ... ... ... ... ... ... ... D-6 ... ... ...",
    "C-6 ... ... ... ... ... ... ... B-5 ... ... ... A-5 ... ... ...",
};

// The chip tune over the bright progression: bouncing 8ths.
const Melody kChipTune = {
    "G-5 ... E-5 ... G-5 ... C-6 ... ... ... B-5 ... C-6 ... D-6 ...",
    "D-6 ... B-5 ... G-5 ... B-5 ... D-6 ... ... ... G-6 ... ... ...",
    "E-6 ... C-6 ... A-5 ... C-6 ... E-6 ... D-6 ... C-6 ... B-5 ...",
    "A-5 ... ... ... C-6 ... ... ... F-5 ... ... ... === ... ... ...",
    "E-6 ... D-6 ... C-6 ... G-5 ... C-6 ... ... ... E-6 ... G-6 ...",
    "G-6 ... F-6 ... D-6 ... B-5 ... D-6 ... ... ... B-5 ... G-5 ...",
    "A-5 ... C-6 ... E-6 ... A-6 ... G-6 ... E-6 ... C-6 ... E-6 ...",
    "F-6 ... ... ... E-6 ... ... ... C-6 ... ... ... ... ... === ...",
};

// clang-format off
const std::vector<Section> kScore = {
    {.name = "1 intro: pad and arp fade in", .ticks = 1000, .rows = 92,
     .chords = &kMain, .pad = {12, 48}, .arp = ArpStyle::up, .arp_level = {0, 32}},
    {.name = "2 kick and hats enter", .ticks = 1085, .rows = 100,
     .kick = kFour, .hat = kOffHats, .drums = {40, 52},
     .bass = BassStyle::held, .bass_level = {40, 40},
     .chords = &kMain, .pad = {40, 40}, .arp = ArpStyle::up, .arp_level = {28, 34}},
    {.name = "3 build: bass, clap and riser", .ticks = 1650, .rows = 148,
     .kick = kFour, .clap = kBackbeat, .hat = kRunHats, .open_hat = kOpenOff, .drums = {52, 60},
     .bass = BassStyle::offbeat, .bass_level = {48, 56},
     .chords = &kMain, .pad = {36, 44}, .arp = ArpStyle::bounce, .arp_level = {34, 40},
     .fill = Fill::riser_and_roll},
    {.name = "4 break: snare roll alone", .ticks = 115, .rows = 12,
     .chords = &kLift, .pad = {30, 50},
     .fill = Fill::snare_roll},
    {.name = "5 drop: main theme", .ticks = 2500, .rows = 228,
     .kick = kFour, .clap = kBackbeat, .hat = kSixteenths, .open_hat = kOpenOff, .drums = {64, 64},
     .bass = BassStyle::rolling, .bass_level = {62, 62},
     .chords = &kMain, .pad = {34, 34}, .arp = ArpStyle::up, .arp_level = {26, 26},
     .lead = &kThemeA, .lead_level = {58, 58},
     .crash = true, .fill = Fill::snare_roll},
    {.name = "6a breakdown: second theme", .ticks = 2833, .rows = 256,
     .bass = BassStyle::held, .bass_level = {44, 44},
     .chords = &kBreak, .pad = {50, 50}, .arp = ArpStyle::bounce, .arp_level = {20, 30},
     .lead = &kThemeB, .lead_level = {50, 54},
     .crash = true},
    {.name = "6b build back: kick and bass return", .ticks = 1417, .rows = 128,
     .kick = kFour, .hat = kRunHats, .drums = {36, 56},
     .bass = BassStyle::offbeat, .bass_level = {44, 54},
     .chords = &kBreak, .pad = {44, 44}, .arp = ArpStyle::bounce, .arp_level = {30, 36},
     .lead = &kThemeB, .lead_level = {54, 56},
     .fill = Fill::riser_and_roll},
    {.name = "7 groove: drums, bass and arp", .ticks = 1000, .rows = 92,
     .kick = kFour, .clap = kBackbeat, .hat = kSixteenths, .open_hat = kOpenOff, .drums = {64, 64},
     .bass = BassStyle::rolling, .bass_level = {62, 62},
     .chords = &kMain, .arp = ArpStyle::up, .arp_level = {40, 40},
     .crash = true, .fill = Fill::snare_roll},
    {.name = "8 drop 2: everything", .ticks = 3600, .rows = 328,
     .kick = kFour, .clap = kBackbeat, .hat = kSixteenths, .open_hat = kOpenOff, .drums = {64, 64},
     .bass = BassStyle::rolling, .bass_level = {62, 62},
     .chords = &kMain, .pad = {36, 36}, .arp = ArpStyle::bounce, .arp_level = {28, 28},
     .lead = &kThemeA, .lead_level = {60, 60},
     .crash = true, .fill = Fill::snare_roll},
    {.name = "9a chip tune", .ticks = 2820, .rows = 256,
     .kick = kFour, .hat = kOffHats, .drums = {52, 52},
     .bass = BassStyle::offbeat, .bass_level = {50, 50},
     .chords = &kBright, .pad = {30, 30},
     .chip = &kChipTune, .chip_level = {44, 44},
     .crash = true},
    {.name = "9b chip tune with clap and arp", .ticks = 2380, .rows = 216,
     .kick = kFour, .clap = kBackbeat, .hat = kSixteenths, .open_hat = kOpenOff, .drums = {58, 58},
     .bass = BassStyle::rolling, .bass_level = {54, 54},
     .chords = &kBright, .pad = {32, 32}, .arp = ArpStyle::up, .arp_level = {24, 24},
     .chip = &kChipTune, .chip_level = {46, 46},
     .fill = Fill::snare_roll},
    {.name = "10 break: pad, arp and riser", .ticks = 998, .rows = 92,
     .bass = BassStyle::held, .bass_level = {40, 40},
     .chords = &kMain, .pad = {44, 50}, .arp = ArpStyle::up, .arp_level = {30, 40},
     .crash = true, .fill = Fill::riser_and_roll},
    {.name = "11 final drop: theme with chip", .ticks = 1100, .rows = 100,
     .kick = kFour, .clap = kBackbeat, .hat = kSixteenths, .open_hat = kOpenOff, .drums = {64, 64},
     .bass = BassStyle::rolling, .bass_level = {62, 62},
     .chords = &kMain, .pad = {36, 36}, .arp = ArpStyle::bounce, .arp_level = {26, 26},
     .lead = &kThemeA, .lead_level = {60, 60}, .chip = &kThemeA, .chip_level = {26, 26},
     .crash = true},
    {.name = "12 wind down: lead out", .ticks = 1750, .rows = 160,
     .kick = kFour, .clap = kBackbeat, .hat = kOffHats, .drums = {56, 44},
     .bass = BassStyle::offbeat, .bass_level = {52, 44},
     .chords = &kBright, .pad = {38, 38}, .arp = ArpStyle::bounce, .arp_level = {32, 26},
     .chip = &kChipTune, .chip_level = {34, 26},
     .crash = true},
    {.name = "13 drums out: pad and theme", .ticks = 975, .rows = 88,
     .bass = BassStyle::held, .bass_level = {40, 30},
     .chords = &kBreak, .pad = {40, 34}, .arp = ArpStyle::up, .arp_level = {26, 16},
     .lead = &kThemeB, .lead_level = {34, 24}},
    {.name = "14 outro: last chord fades", .ticks = 1000, .rows = 92,
     .chords = &kHome, .pad = {34, 4}, .arp = ArpStyle::up, .arp_level = {16, 2},
     .tail_rows = 20},
};
// clang-format on

} // namespace

// Returns the table itself, not a copy: sixteen sections totalling 26223 ticks (about 262 s) over
// 2388 rows. Its Progression and Melody pointers target namespace-scope constants of this file, so
// they stay valid for the whole run. Rows per section come from its ticks: section 1 spreads 1000
// ticks over 92 rows, about 10.9 ticks or 109 ms each.
const std::vector<Section> &score() {
    return kScore;
}
