#include "platform/platform.h"

#include <algorithm>

std::atomic<std::int32_t> frame_timer{0};

// The whole body is the increment: it runs on the library's timer thread.
void tick_handler() {
    frame_timer.fetch_add(1, std::memory_order_relaxed);
}
END_OF_FUNCTION(tick_handler)

std::int64_t frame_deadline(const FrameGrid &grid, int limit, std::int64_t now) {
    const std::int64_t work = now - grid.woke;
    return grid.release + std::max<std::int64_t>(limit + 1, work);
}

void frame_released(FrameGrid &grid, std::int64_t deadline, std::int64_t now) {
    grid.release = deadline;
    grid.woke = now;
}

void restart_grid(FrameGrid &grid, std::int64_t now) {
    grid.release = grid.woke = now;
}

namespace {

FrameGrid grid;

// The tick count as a 64-bit instant: the counter wraps after 24 days of play, the difference
// of two readings does not.
std::int64_t ticks_now() {
    static std::uint32_t last = 0;
    static std::int64_t base = 0;
    const auto ticks = static_cast<std::uint32_t>(frame_timer.load(std::memory_order_relaxed));
    base += static_cast<std::int64_t>(ticks - last);
    last = ticks;
    return base;
}

std::atomic<bool> close_requested{false};
void on_close_button() {
    close_requested = true;
}

} // namespace

void wait_frame(int limit) {
    const std::int64_t deadline = frame_deadline(grid, limit, ticks_now());
    // The library's rest() sleeps; the tick that ends the frame may land a little after the
    // sleep, so the counter is read again until it has passed the deadline.
    for (std::int64_t now = ticks_now(); now < deadline; now = ticks_now())
        rest(static_cast<unsigned>(deadline - now));
    frame_released(grid, deadline, ticks_now());
}

void reset_frame_timer() {
    restart_grid(grid, ticks_now());
}

// The window's close button ends the show as Escape does.
bool escape_pressed() {
    return key[KEY_ESC] != 0 || close_requested;
}

Stage screen_stage() {
    Stage stage;
    stage.screen = screen;
    stage.wait_frame = [](void *, int limit) { wait_frame(limit); };
    stage.reset_clock = [](void *) { reset_frame_timer(); };
    stage.escape_pressed = [](void *) { return escape_pressed(); };
    stage.start_music = [](void *) {
        set_volume(255, 255);
        play_mod(show_module(), false);
    };
    set_close_button_callback(on_close_button);
    return stage;
}
