// The system's part of the show's screen on a desktop, one file per system (display_x11.cpp,
// display_windows.cpp); screen.cpp holds what they share. The library's screen bitmap is always
// the size of the desktop (or of the window, if that is bigger), so that switching between full
// screen and the window changes only the window and where the picture goes on the bitmap, never
// the graphics mode: no new screen, no wait for the library, no gap.
#pragma once

#include "platform/platform.h"

// Opens the library's screen at screen_w x screen_h with its window covering the desktop
// (desktop_w x desktop_h) or showing `window` alone. False, with allegro_error set, when the
// library cannot.
bool open_system_screen(int screen_w, int screen_h, int desktop_w, int desktop_h, FramePlace window,
                        bool full_screen);
// Makes the open window cover the desktop, or shrinks it back to `window`.
void set_system_full_screen(bool full_screen, int desktop_w, int desktop_h, FramePlace window);
// Around writing the screen's rows through `line`: locks the screen as the system needs, and
// afterwards brings the rows of `area` to the window.
void begin_screen_write();
void end_screen_write(FramePlace area);

// Used by startup and the screen stage: opens the screen as `mode` asks (0, or the exit status
// with the reason on stderr), and the frame's one copy to it.
int open_show_screen(ScreenMode mode);
void present_on_screen(BITMAP *frame);
