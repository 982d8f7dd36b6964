#ifdef __linux__
#include "platform/background.h"
#endif
#include "platform/console.h"
#ifndef __EMSCRIPTEN__
#include "platform/display.h"
#endif
#include "platform/platform.h"

#ifdef __linux__
#include <alsa/asoundlib.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char kMessageNoSound[] = "b\xe4\xe4\xe4p, de bidde knas med ditt ljudkort\n";
const char kMessageNoPlayer[] = "Tuuuuut!, kan inte initialisera modulspelaren";
const char kMessageNoModule[] =
    "jaha, \xe5 vad har du gjort med modul.xm d\xe5? tala om det \xe4r du sn\xe4ll!";

namespace {

#ifdef __linux__
// ALSA reports a missing device on stderr in many lines of its own; the show says it in one.
void quiet_alsa(const char *, int, const char *, int, const char *, ...) {}
#endif

DATAFILE *pack = nullptr;

void say(const char *message) {
    std::fputs(message, stdout);
    std::fflush(stdout);
}

// One line on stderr for the faults that stop the show before it starts.
void fail(const char *what) {
    std::fprintf(stderr, "show: %s\n", what);
    std::fflush(stderr);
}

} // namespace

DATAFILE *show_pack() {
    return pack;
}

int show_startup(ScreenMode mode, int (*install_player)(int channels)) {
    // No millisecond tick callback: the frame wait sleeps to deadlines on the monotonic clock, and
    // a timer thread woken a thousand times a second would cost more than the show's drawing.
    // The library's timer still serves the module player and the keyboard.
#ifdef __linux__
    use_sleeping_background_thread();
#endif
    if (allegro_init() != 0) {
#ifdef _WIN32
        // Windows always has a desktop: only the library knows what went wrong.
        const std::string why = std::string("cannot start: ") +
                                (*allegro_error ? allegro_error : "the library gave no reason");
        fail(why.c_str());
#else
        const char *display = std::getenv("DISPLAY");
        if (!display || !*display) {
            fail("cannot start: no display (DISPLAY is not set)");
        } else {
            const std::string why = std::string("cannot start on display ") + display + ": " +
                                    (*allegro_error ? allegro_error : "the library gave no reason");
            fail(why.c_str());
        }
#endif
        return 2;
    }
    install_timer();
    install_keyboard();
    reserve_voices(32, -1);
    // Otherwise the library halves the one centre-panned stream that carries the music.
    set_volume_per_voice(0);
#ifdef __linux__
    snd_lib_error_set_handler(quiet_alsa);
#endif
    // Without a device the library installs its silent driver and reports success: that is the
    // machine without sound this message is for.
    if (install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) < 0 || digi_card == DIGI_NONE)
        say(kMessageNoSound);
    const bool player = install_player(kTuneChannels) >= 0;
    if (!player) say(kMessageNoPlayer);
    std::string error;
    bool playable_tune = false;
    pack = load_pack(nullptr, error, &playable_tune, player);
    if (!playable_tune) say(kMessageNoModule);
    if (!pack) {
        fail(error.c_str());
        return 2;
    }
#ifdef __EMSCRIPTEN__
    // The page's canvas: a whole multiple of the frame, the page itself offers full screen.
    (void)mode;
    int desktop_w = 0, desktop_h = 0;
    if (get_desktop_resolution(&desktop_w, &desktop_h) != 0) desktop_w = desktop_h = 0;
    const int scale = window_scale(std::getenv("SHOW_SCALE"), desktop_w, desktop_h);
    const int w = kScreenWidth * scale, h = kScreenHeight * scale;
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, w, h, w, h) != 0) {
        std::string why = "cannot open a " + std::to_string(w) + "x" + std::to_string(h) +
                          " window in 16-bit colour: " + allegro_error;
        fail(why.c_str());
        return 2;
    }
#else
    if (int status = open_show_screen(mode)) return status;
#endif
#ifdef _WIN32
    // The library's windowed driver stops the program and its sound whenever another window (the
    // console it was started from, say) takes the focus. The show plays on at its pace, as on
    // Linux, whichever window has the focus.
    set_display_switch_mode(SWITCH_BACKGROUND);
#endif
    return 0;
}

int window_scale(const char *setting, int desktop_w, int desktop_h) {
    if (setting && setting[0] >= '1' && setting[0] <= '3' && setting[1] == '\0')
        return setting[0] - '0';
    int scale = 1;
    while (kScreenWidth * (scale + 1) <= desktop_w && kScreenHeight * (scale + 1) <= desktop_h)
        ++scale;
    return scale;
}

#ifdef __EMSCRIPTEN__
void switch_screen_if_asked() {}
#endif

Module *show_module() {
    return pack_module(pack);
}

void show_shutdown(int disc_quads, int disc_sprites) {
    set_volume(0, 0);
    set_gfx_mode(GFX_TEXT, kScreenWidth, kScreenHeight, kScreenWidth, kScreenHeight);
    remove_mod();
    remove_sound();
    unload_datafile(pack);
    pack = nullptr;
    wait_console_key();
    std::printf("%d  %d", disc_quads, disc_sprites);
    std::fflush(stdout);
    wait_console_key();
    allegro_exit();
}
