#include "show/console.h"
#include "show/modplayer.h"
#include "show/show.h"

#ifndef _WIN32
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

#ifndef _WIN32
// ALSA reports a missing device on stderr in many lines of its own; the show says it in one.
void quiet_alsa(const char *, int, const char *, int, const char *, ...) {}
#endif

DATAFILE *pack = nullptr;

void say(const char *message) {
    std::fputs(message, stdout);
    std::fflush(stdout);
}

uint32_t big_endian(const unsigned char *bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 |
           uint32_t(bytes[3]);
}

// One line on stderr for the faults that stop the show before it starts.
void fail(const char *what) {
    std::fprintf(stderr, "show: %s\n", what);
    std::fflush(stderr);
}

} // namespace

// Pictures are converted to 16 bits while the pack loads, with the layout current at that moment.
// Before a graphics mode the library's default puts red in the low bits; the show's pixel code
// assumes 5-6-5 with red in bits 11 to 15, so that layout is set first.
void use_show_pixel_layout() {
    _rgb_r_shift_16 = 11;
    _rgb_g_shift_16 = 5;
    _rgb_b_shift_16 = 0;
}

Module *pack_module(const DATAFILE *p) {
    // Unless the player registered its type, the object holds the file's raw bytes.
    if (!p || !mod_installed()) return nullptr;
    for (int i = 0; i <= kPackZz; ++i)
        if (p[i].type == DAT_END) return nullptr;
    auto *module = static_cast<Module *>(p[kPackZz].dat);
    return p[kPackZz].type == kDatXm && module && module->context ? module : nullptr;
}

std::string check_pack_pictures(const DATAFILE *p) {
    struct Expected {
        const char *name;
        int w, h;
    };
    static const Expected pictures[kPackPictureCount] = {
        {"bitmap", 28, 10}, {"boll", 196, 196},  {"dvarn", 50, 10},     {"frame", 640, 480},
        {"lit", 636, 16},   {"logo1", 640, 480}, {"star", 8, 8},        {"vb", 15, 15},
        {"zblo", 24, 24},   {"zgron", 24, 24},   {"zplatta", 255, 255}, {"zrod", 24, 24},
    };
    for (int i = 0; i < kPackPictureCount; ++i) {
        const Expected &e = pictures[i];
        const std::string name = e.name;
        if (p[i].type == DAT_END) return "the resource pack has no picture '" + name + "'";
        if (p[i].type != DAT_BITMAP || !p[i].dat)
            return "object " + std::to_string(i) + " of the resource pack is not the picture '" +
                   name + "'";
        const BITMAP *b = static_cast<const BITMAP *>(p[i].dat);
        if (b->w != e.w || b->h != e.h || bitmap_color_depth(const_cast<BITMAP *>(b)) != 16)
            return "picture '" + name + "' of the resource pack is " + std::to_string(b->w) + "x" +
                   std::to_string(b->h) + " instead of " + std::to_string(e.w) + "x" +
                   std::to_string(e.h) + " at 16 bits";
    }
    return "";
}

// The library's datafile loader trusts the appended chunk: data cut short under an intact trailer
// (a copy or download that stopped early) makes it read past what is there. The chunk's header
// says how many bytes it stores, and they must be exactly the ones before the trailer.
static bool appended_pack_is_whole() {
#ifdef _WIN32
    // No /proc here: the library names the program it runs in, as its own loader does for "#".
    char path[1024];
    get_executable_name(path, sizeof path);
    std::FILE *self = std::fopen(path, "rb");
#else
    std::FILE *self = std::fopen("/proc/self/exe", "rb");
#endif
    if (!self) return false;
    unsigned char trailer[8] = {}, header[8] = {};
    bool whole = false;
    if (std::fseek(self, 0, SEEK_END) == 0) {
        const long size = std::ftell(self);
        if (size >= 16 && std::fseek(self, size - 8, SEEK_SET) == 0 &&
            std::fread(trailer, 1, 8, self) == 8 && std::memcmp(trailer, "slh+", 4) == 0) {
            const long length = static_cast<long>(big_endian(trailer + 4));
            if (length >= 16 && length <= size && std::fseek(self, size - length, SEEK_SET) == 0 &&
                std::fread(header, 1, 8, self) == 8)
                whole = static_cast<long>(big_endian(header)) == length - 16;
        }
    }
    std::fclose(self);
    return whole;
}

DATAFILE *load_appended_pack() {
    return appended_pack_is_whole() ? load_datafile("#") : nullptr;
}

DATAFILE *show_pack() {
    return pack;
}

int show_startup() {
    // The fixed-rate timer switch exists only in the library's DOS build; there is none here.
    LOCK_VARIABLE(frame_timer);
    LOCK_FUNCTION(tick_handler);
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
    install_int_ex(tick_handler, MSEC_TO_TIMER(1));
    install_keyboard();
    set_color_depth(16);
    use_show_pixel_layout();
    reserve_voices(32, -1);
    // Otherwise the library halves the one centre-panned stream that carries the music.
    set_volume_per_voice(0);
#ifndef _WIN32
    snd_lib_error_set_handler(quiet_alsa);
#endif
    // Without a device the library installs its silent driver and reports success: that is the
    // machine without sound this message is for.
    if (install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) < 0 || digi_card == DIGI_NONE)
        say(kMessageNoSound);
    if (install_mod(32) < 0) say(kMessageNoPlayer);
    pack = load_appended_pack();
    if (!pack_module(pack)) say(kMessageNoModule);
    if (!pack) {
        fail("the resource pack appended to the executable is missing or damaged");
        return 2;
    }
    if (std::string wrong = check_pack_pictures(pack); !wrong.empty()) {
        fail(wrong.c_str());
        return 2;
    }
    // A window on the desktop, where the show's audience watches it.
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 640, 480) != 0) {
        std::string why =
            std::string("cannot open a 640x480 window in 16-bit colour: ") + allegro_error;
        fail(why.c_str());
        return 2;
    }
#ifdef _WIN32
    // The library's windowed driver stops the program and its sound whenever another window (the
    // console it was started from, say) takes the focus. The show plays on at its pace, as on
    // Linux, whichever window has the focus.
    set_display_switch_mode(SWITCH_BACKGROUND);
#endif
    return 0;
}

Module *show_module() {
    return pack_module(pack);
}

void show_shutdown(int disc_quads, int disc_sprites) {
    set_volume(0, 0);
    set_gfx_mode(GFX_TEXT, 640, 480, 640, 480);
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
