#include "show/state.h"

#include <cstdint>

namespace {

// One of the show's real globals: a single sequence shared by the star fields and particles.
// Unsigned, so that the multiplication wraps modulo 2 to the 64th by definition.
std::uint64_t rand_state = 1;

} // namespace

std::int32_t show_rand() {
    rand_state = rand_state * 6364136223846793005u + 1u;
    return static_cast<std::int32_t>((rand_state >> 21) & 0x7FFFFFFFu);
}

// The process plays one show and never needs this; tests play several and compare them.
void restart_show_rand() {
    rand_state = 1;
}
