// What the platform's sound system says on its own when there is no device.
#pragma once

// Keeps the sound system's own reports of a missing device off the console: start-up says it in
// its one message.
void quiet_sound_errors();
