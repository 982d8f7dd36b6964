// Row access and 5-6-5 channel fields shared by the filters (private to effects/).
#pragma once

#include <allegro.h>

#include <cstdint>

namespace effects_detail {

inline constexpr uint16_t red_field = 0xF800;
inline constexpr uint16_t green_field = 0x07E0;
inline constexpr uint16_t blue_field = 0x001F;
inline constexpr int red_shift = 11;
inline constexpr int green_shift = 5;

inline uint16_t *row(BITMAP *bitmap, int y) {
    return reinterpret_cast<uint16_t *>(bitmap->line[y]);
}

} // namespace effects_detail
