// Euclidean distance fields, the basis of the bevels and glows.
#pragma once

#include <cstdint>
#include <vector>

// For every pixel of a w x h grid, the distance to the nearest pixel whose flag is set
// (0 on the set itself; a large value when the set is empty).
std::vector<float> distance_to(const std::vector<std::uint8_t> &set, int w, int h);
