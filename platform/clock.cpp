#include "platform/platform.h"
#ifndef __EMSCRIPTEN__
#include "platform/display.h"
#endif

#include <algorithm>
#include <chrono>

std::int64_t frame_deadline(const FrameGrid &grid, int limit, std::int64_t now) {
    const std::int64_t work = now - grid.woke;
    return grid.release + std::max<std::int64_t>(limit + 1, work);
}

void frame_released(FrameGrid &grid, std::int64_t deadline, std::int64_t now) {
    grid.release = deadline;
    grid.woke = now;
}

void restart_frame_clock(FrameGrid &grid, std::int64_t now) {
    grid.release = grid.woke = now;
}

namespace {

FrameGrid grid;
std::int64_t heard_ms = -1;

std::int64_t now_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::atomic<bool> close_requested{false};
void on_close_button() {
    close_requested = true;
}

} // namespace

std::int64_t clock_ms() {
    return now_us() / 1000;
}

// The library's rest() sleeps on every platform (a select on Linux, Sleep on Windows, a yield to
// the page in a browser) but only to whole milliseconds, and may wake a little early or late: the
// clock is read again after each sleep, and what it overslept is carried by the grid.
void wait_frame(int limit) {
    const std::int64_t deadline = frame_deadline(grid, limit, clock_ms());
    switch_screen_if_asked();
    for (std::int64_t left = deadline * 1000 - now_us(); left > 0;
         left = deadline * 1000 - now_us())
        rest(static_cast<unsigned>((left + 999) / 1000));
    frame_released(grid, deadline, clock_ms());
}

void restart_frame_clock() {
    restart_frame_clock(grid, clock_ms());
}

std::int64_t music_heard_ms() {
    return heard_ms;
}

// The window's close button and Alt+F4 end the show as Escape does (a window manager turns
// Alt+F4 into the close button; the library's Windows window and a bare X server do not).
bool escape_pressed() {
    return key[KEY_ESC] != 0 || close_requested ||
           (key[KEY_F4] && (key[KEY_ALT] || key[KEY_ALTGR]));
}

Stage screen_stage() {
    Stage stage;
    stage.screen = screen;
    stage.wait_frame = [](void *, int limit) { wait_frame(limit); };
    stage.restart_frame_clock = [](void *) { restart_frame_clock(); };
    stage.escape_pressed = [](void *) { return escape_pressed(); };
    stage.start_music = [](void *) {
        set_volume(255, 255);
        play_mod(show_module(), false);
        // The pictures are held back until the music is heard: the scenes keep time with it.
        const int delay = music_delay_ms();
        heard_ms = clock_ms() + delay;
        restart_frame_clock(grid, heard_ms);
    };
#ifndef __EMSCRIPTEN__
    stage.present = [](void *, BITMAP *frame) { present_on_screen(frame); };
#endif
    set_close_button_callback(on_close_button);
    return stage;
}
