// The show's tune: an original 32-channel XM, composed in score.cpp and synthesised here.
#pragma once

#include "tools/tune/xm.h"

#include <cstdint>
#include <vector>

// The whole module: instruments, patterns and order, ready for write_xm.
XmModule compose_tune();

// Ticks per second of the tune (250 BPM: 10 ms ticks, exactly 441 frames at 44.1 kHz).
constexpr int kTuneBpm = 250;
