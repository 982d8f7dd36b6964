// The show whose module player fails to install, which nothing outside the program can bring
// about: start-up as the show's, with an install that refuses, then the first scene until Escape.
#include "show/show.h"

namespace {

int refuse_to_install(int) {
    return -1;
}

} // namespace

int main() {
    if (int status = show_startup(ScreenMode::window, refuse_to_install)) return status;
    return play_scenes(screen_stage(), show_pack(), 1, 1).finished ? 0 : 1;
}
