// The library's background thread, made to sleep between its 10 ms rounds (Linux only).
#pragma once

// Before the library starts.
void use_sleeping_background_thread();
