// The show's screen on a desktop: full screen or the window, the frame's one copy onto it, and
// the switch between the two on Alt+Enter.
#include "platform/display.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Screen {
    bool open = false;
    bool can_switch = false; // the desktop's size is known, so the screen can be covered
    bool full = false;
    int desktop_w = 0, desktop_h = 0;
    FramePlace window;  // the window's picture
    FrameScaler scaler; // where the picture goes now
};
Screen shown;

std::atomic<bool> switch_asked{false};

// The library's keyboard thread: Enter going down with an Alt key held.
void on_key(int scancode) {
    if (scancode == KEY_ENTER && (key[KEY_ALT] || key[KEY_ALTGR])) switch_asked = true;
}

void say_fallback(const std::string &why) {
    std::fprintf(stderr, "show: cannot cover the screen (%s): playing in a window\n", why.c_str());
    std::fflush(stderr);
}

// Where the picture goes in the present mode.
FramePlace picture_place() {
    return shown.full ? full_screen_place(shown.desktop_w, shown.desktop_h) : shown.window;
}

FramePlace visible_place() {
    return shown.full ? FramePlace{0, 0, shown.desktop_w, shown.desktop_h} : shown.window;
}

// A new layout: everything around the picture black, then the picture at its new place.
void lay_out(BITMAP *picture) {
    shown.scaler = make_frame_scaler(picture_place());
    clear_to_color(screen, 0);
    begin_screen_write();
    scale_frame(shown.scaler, picture, screen);
    end_screen_write(visible_place());
}

} // namespace

int open_show_screen(ScreenMode mode) {
    const char *scale_setting = std::getenv("SHOW_SCALE");
    int desktop_w = 0, desktop_h = 0;
    if (get_desktop_resolution(&desktop_w, &desktop_h) != 0) desktop_w = desktop_h = 0;
    shown.window = window_place(window_scale(scale_setting, desktop_w, desktop_h));
    shown.can_switch = desktop_w > 0 && desktop_h > 0;
    shown.desktop_w = shown.can_switch ? desktop_w : shown.window.w;
    shown.desktop_h = shown.can_switch ? desktop_h : shown.window.h;
    const int screen_w = std::max(shown.desktop_w, shown.window.w);
    const int screen_h = std::max(shown.desktop_h, shown.window.h);
    shown.full = mode == ScreenMode::full_screen && !scale_setting;
    if (shown.full && !shown.can_switch) {
        say_fallback("the desktop's size is unknown");
        shown.full = false;
    }
    if (shown.full && !open_system_screen(screen_w, screen_h, shown.desktop_w, shown.desktop_h,
                                          shown.window, true)) {
        say_fallback(allegro_error);
        shown.full = false;
    }
    if (!shown.full && !open_system_screen(screen_w, screen_h, shown.desktop_w, shown.desktop_h,
                                           shown.window, false)) {
        std::fprintf(stderr, "show: cannot open a %dx%d window in 16-bit colour: %s\n",
                     shown.window.w, shown.window.h, allegro_error);
        std::fflush(stderr);
        return 2;
    }
    shown.open = true;
    shown.scaler = make_frame_scaler(picture_place());
    keyboard_lowlevel_callback = on_key;
    return 0;
}

void present_on_screen(BITMAP *frame) {
    begin_screen_write();
    scale_frame(shown.scaler, frame, screen);
    end_screen_write(shown.scaler.place);
}

void switch_screen_if_asked() {
    if (!switch_asked.exchange(false) || !shown.open || !shown.can_switch) return;
    // The picture on the screen now goes to the new place at once: the frame in progress is not
    // presented until the wait ends.
    // Without memory for the picture in progress the switch is not made: the show plays on.
    BITMAP *picture = create_bitmap_ex(16, kScreenWidth, kScreenHeight);
    if (!picture) return;
    acquire_bitmap(screen);
    unscale_frame(shown.scaler, screen, picture);
    release_bitmap(screen);
    shown.full = !shown.full;
    set_system_full_screen(shown.full, shown.desktop_w, shown.desktop_h, shown.window);
    lay_out(picture);
    destroy_bitmap(picture);
}
