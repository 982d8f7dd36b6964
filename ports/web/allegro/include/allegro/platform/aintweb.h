/* Internals shared by the browser platform's drivers. There are no threads: what runs on a
 * timer thread or in a sound interrupt elsewhere runs here whenever the program sleeps. */
#ifndef AINTWEB_H
#define AINTWEB_H

/* Milliseconds of the page's clock (performance.now(), or the virtual clock of a test). */
AL_FUNC(double, _web_now, (void));

/* Brings everything up to the page's clock: the library's timer callbacks, the key events that
 * arrived meanwhile and the sound mixed ahead. Called after every sleep. */
AL_FUNC(void, _web_catch_up, (void));

/* Sleeps until the page's clock reaches `deadline`, catching up on the way. */
AL_FUNC(void, _web_sleep_until, (double deadline));

/* When the latest sleep ended: the program has drawn since then from the state it found. */
AL_FUNC(double, _web_woke_at, (void));

/* The parts of the catch-up that belong to each driver. */
AL_FUNC(void, _web_timer_catch_up, (double now));
AL_FUNC(void, _web_keyboard_catch_up, (void));
AL_FUNC(void, _web_sound_catch_up, (double now));

/* Copies the screen to the page's canvas when its picture has changed since the last copy. */
AL_FUNC(void, _web_show_screen, (void));

#endif
