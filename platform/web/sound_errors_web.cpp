// The page's sound says nothing on its own.
#include "show/sound_errors.h"

void quiet_sound_errors() {}
