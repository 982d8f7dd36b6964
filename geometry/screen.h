// The show's screen: the 640x480 frame every scene composes and every drawer clips to, the
// projection onto it, and the scroller line along its bottom. Whatever lays something out on the
// screen takes its numbers from here.
#pragma once

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;
inline constexpr int kScreenCentreX = kScreenWidth / 2;
inline constexpr int kScreenCentreY = kScreenHeight / 2;
inline constexpr int kFocalLength = 512; // also the viewer's distance in front of z = 0
inline constexpr int kFocalShift = 9;    // kFocalLength == 1 << kFocalShift
static_assert(kFocalLength == 1 << kFocalShift);

// The font's cells: 12x16 glyphs side by side in the pack's font strip.
inline constexpr int kGlyphWidth = 12;
inline constexpr int kGlyphHeight = 16;

// The scroller line: its first cell starts at column kScrollerStartX and moves left one cell per
// step; its cells' top row is kScrollerTop.
inline constexpr int kScrollerStartX = 600;
inline constexpr int kScrollerTop = 410;

// The band the fade clears for the scroller: the glyph rows plus one, and the columns that the
// frame overlay leaves open (98-538) with one to spare on each side.
inline constexpr int kScrollerBandTop = kScrollerTop;
inline constexpr int kScrollerBandBottom = kScrollerTop + kGlyphHeight;
inline constexpr int kScrollerBandLeft = 97;
inline constexpr int kScrollerBandRight = 539;
