#include "show/state.h"

#include <cstdint>

// The state is unsigned, so that the multiplication wraps modulo 2 to the 64th by definition.
std::int32_t show_rand(ShowState &show) {
    show.rand_state = show.rand_state * 6364136223846793005u + 1u;
    return static_cast<std::int32_t>((show.rand_state >> 21) & 0x7FFFFFFFu);
}
