#include "show/sound_errors.h"

#include <alsa/asoundlib.h>

namespace {
// ALSA reports a missing device on stderr in many lines of its own.
void quiet_alsa(const char *, int, const char *, int, const char *, ...) {}
} // namespace

void quiet_sound_errors() {
    snd_lib_error_set_handler(quiet_alsa);
}
