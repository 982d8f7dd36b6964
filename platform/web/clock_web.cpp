// The frame clock of the page: the same millisecond counter, advanced by the library's timer,
// but the wait sleeps to its deadline. A page that never sleeps never paints, and a spinning
// wait yields only through the browser's 4 ms timeouts, which lets the pictures fall behind the
// music.
#include "show/modplayer.h"
#include "show/show.h"

std::atomic<int> frame_timer{0};

// The whole body is the increment: the library's timer calls it once a page millisecond.
void tick_handler() {
    frame_timer.fetch_add(1, std::memory_order_relaxed);
}
END_OF_FUNCTION(tick_handler)

namespace {
// The counter value at which the current frame period began. Periods follow one another on a
// grid, so waking a millisecond late does not make the show longer.
int period_start = 0;
} // namespace

void wait_frame(int limit) {
    const int deadline = period_start + limit + 1;
    int now = frame_timer.load(std::memory_order_relaxed);
    if (now >= deadline) {
        // A frame that overran its period: nothing is made up, the next period starts now. The
        // library's shortest rest still lets the page show this frame.
        period_start = now;
        rest(0);
        return;
    }
    while (now < deadline) {
        rest(static_cast<unsigned>(deadline - now));
        now = frame_timer.load(std::memory_order_relaxed);
    }
    period_start = deadline;
}

void reset_frame_timer() {
    period_start = frame_timer.load(std::memory_order_relaxed);
}

bool escape_pressed() {
    return key[KEY_ESC] != 0;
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
    return stage;
}
