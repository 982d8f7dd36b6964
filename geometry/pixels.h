// The 16-bit pixel of every bitmap the show draws in and of every record's colour: 5-6-5, red in
// bits 11 to 15, green in bits 5 to 10, blue in bits 0 to 4.
#pragma once

#include <allegro.h>

#include <cstdint>

inline constexpr std::uint16_t kRedField = 0xF800;
inline constexpr std::uint16_t kGreenField = 0x07E0;
inline constexpr std::uint16_t kBlueField = 0x001F;
inline constexpr int kRedShift = 11;
inline constexpr int kGreenShift = 5;

// The library's 16-bit mask colour (pure magenta): every masked drawer leaves these pixels out.
inline constexpr int kMaskColour = 0xF81F;

inline std::int32_t red_of(std::int32_t c) {
    return (c & kRedField) >> kRedShift;
}
inline std::int32_t green_of(std::int32_t c) {
    return (c & kGreenField) >> kGreenShift;
}
inline std::int32_t blue_of(std::int32_t c) {
    return c & kBlueField;
}
inline std::uint16_t pack565(std::int32_t red, std::int32_t green, std::int32_t blue) {
    return static_cast<std::uint16_t>((red << kRedShift) | (green << kGreenShift) | blue);
}

// Row y of a 16-bit bitmap, through its row table: the clip rectangle plays no part.
inline std::uint16_t *row_pixels(BITMAP *bitmap, std::int32_t y) {
    return reinterpret_cast<std::uint16_t *>(bitmap->line[y]);
}

// FNV-1a over the 16-bit pixels, row by row through the row table: two frames with the same digest
// are the same picture, whatever platform drew them, and a sub-bitmap's digest is that of its own
// pixels.
inline std::uint64_t frame_digest(const BITMAP *picture) {
    std::uint64_t hash = 14695981039346656037u;
    for (int y = 0; y < picture->h; ++y) {
        const auto *row = reinterpret_cast<const std::uint16_t *>(picture->line[y]);
        for (int x = 0; x < picture->w; ++x)
            hash = (hash ^ row[x]) * 1099511628211u;
    }
    return hash;
}
