// The tune's instrument set, synthesised in code.
#pragma once

#include "tools/tune/xm.h"

#include <vector>

// XM instrument numbers (1-based, as they appear in pattern cells).
enum Instrument : uint8_t {
    kKick = 1,
    kClap,
    kSnare,
    kClosedHat,
    kOpenHat,
    kCrash,
    kRiser,
    kBass,
    kSubBass,
    kPad,
    kArp,
    kLead,
    kChip,
    kInstrumentCount = kChip
};

// The notes at which drums and effects play their samples unchanged.
constexpr uint8_t kDrumNote = 49; // C-4

std::vector<XmInstrument> make_instruments();
