#include "show/modplayer.h"
#include "show/show.h"

#include <thread>

std::atomic<int> frame_timer{0};

// The whole body is the increment: it runs on the library's timer thread.
void tick_handler() {
    frame_timer.fetch_add(1, std::memory_order_relaxed);
}
END_OF_FUNCTION(tick_handler)

namespace {
std::atomic<bool> close_requested{false};
void on_close_button() {
    close_requested = true;
}
} // namespace

void wait_frame(int limit) {
    // A busy wait by design; the yield keeps the timer, mixer and X threads fed on two cores.
    while (frame_timer.load(std::memory_order_relaxed) <= limit)
        std::this_thread::yield();
    frame_timer.store(0, std::memory_order_relaxed);
}

void reset_frame_timer() {
    frame_timer.store(0, std::memory_order_relaxed);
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
