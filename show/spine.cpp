#include "platform/pack_check.h"
#include "show/console.h"
#include "show/modplayer.h"
#include "show/show.h"

#include <alsa/asoundlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

const char kMessageNoSound[] = "b\xe4\xe4\xe4p, de bidde knas med ditt ljudkort\n";
const char kMessageNoPlayer[] = "Tuuuuut!, kan inte initialisera modulspelaren";
const char kMessageNoModule[] =
    "jaha, \xe5 vad har du gjort med modul.xm d\xe5? tala om det \xe4r du sn\xe4ll!";

namespace {

// ALSA reports a missing device on stderr in many lines of its own; the show says it in one.
void quiet_alsa(const char *, int, const char *, int, const char *, ...) {}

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

// The library's datafile loader trusts every length in the pack and frees memory twice when an
// object fails to load, so it only reads a pack that our own reading has walked end to end.
DATAFILE *load_appended_pack(std::string &damage) {
    damage.clear();
    std::vector<unsigned char> self;
    if (std::FILE *file = std::fopen("/proc/self/exe", "rb")) {
        unsigned char buffer[1 << 16];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            self.insert(self.end(), buffer, buffer + n);
        std::fclose(file);
    }
    const PackCheck check = check_appended_pack(self);
    if (!check.found) return nullptr;
    if (!check.fault.empty()) {
        damage = check.fault;
        return nullptr;
    }
    return load_datafile("#");
}

DATAFILE *show_pack() {
    return pack;
}

int show_startup() {
    // The fixed-rate timer switch exists only in the library's DOS build; there is none here.
    LOCK_VARIABLE(frame_timer);
    LOCK_FUNCTION(tick_handler);
    if (allegro_init() != 0) {
        const char *display = std::getenv("DISPLAY");
        if (!display || !*display) {
            fail("cannot start: no display (DISPLAY is not set)");
        } else {
            const std::string why = std::string("cannot start on display ") + display + ": " +
                                    (*allegro_error ? allegro_error : "the library gave no reason");
            fail(why.c_str());
        }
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
    snd_lib_error_set_handler(quiet_alsa);
    // Without a device the library installs its silent driver and reports success: that is the
    // machine without sound this message is for.
    if (install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) < 0 || digi_card == DIGI_NONE)
        say(kMessageNoSound);
    if (install_mod(32) < 0) say(kMessageNoPlayer);
    std::string damage;
    pack = load_appended_pack(damage);
    if (!pack_module(pack)) say(kMessageNoModule);
    if (!pack) {
        const std::string what = "the resource pack appended to the executable is " +
                                 (damage.empty() ? "missing or damaged" : "damaged: " + damage);
        fail(what.c_str());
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
