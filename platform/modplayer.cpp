#include "platform/pack_check.h"
#include "platform/platform.h"

#include <allegro.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The library's stream is a looped sample of two halves; the callback refills the half the mixer
// has left, looking every 5 ms on the library's timer thread, so that the show's own thread may
// draw or sleep as long as it likes. The mixer, on another thread, takes a whole period of the
// sound device at a time (1024 frames with ALSA), sometimes two at once when that thread runs
// late: were a half no longer than a period, one late refill would let it play a half again,
// and the music would fall behind for good. A half of 8192 frames (186 ms) leaves the callback
// several periods to come round. It costs no delay: the first half is played from its start as
// soon as it is filled.
constexpr int kStreamFrames = 8192;
constexpr int kRefillPeriodMs = 5;

bool open_module(Module &module) {
    if (!is_xm_module(module.bytes)) return false;
    xmp_context context = xmp_create_context();
    if (!context) return false;
    if (xmp_load_module_from_memory(context, module.bytes.data(),
                                    static_cast<long>(module.bytes.size())) != 0) {
        xmp_free_context(context);
        return false;
    }
    module.context = context;
    return true;
}

#ifdef __EMSCRIPTEN__
// The page's sound: -1 while the page waits for its output to play, then 1 where it plays and 0
// where the page gave up on it (a browser that refuses sound, an output that never started).
EM_JS(int, page_sound_state, (), {
    if (!Module.soundDecided) return -1;
    return Module.webAudio && Module.webAudio.running() ? 1 : 0;
});

// A browser starts its sound output on the visitor's gesture and may take over a second to play
// it. The show starts at the gesture, its opening frame up at once, and its music waits here,
// sleeping, for the output: what the mixer made before the output plays would be lost. A page
// without sound says so as the show without a sound device does, and plays on in silence.
bool page_sound_plays() {
    int state;
    while ((state = page_sound_state()) < 0)
        rest(5);
    static bool told = false;
    if (state == 0 && !told) {
        std::fputs(kMessageNoSound, stdout);
        told = true;
    }
    return state == 1;
}
#endif

struct Player {
    bool installed = false;
    Module *module = nullptr;
    AUDIOSTREAM *stream = nullptr;
    bool loop = false;
    bool ended = false;
};
Player player;

// The library's datafile loader frees memory twice when an object loader returns nullptr, so a
// module that libxmp refuses still loads, as an unplayable one (no context).
void *load_module_object(PACKFILE *f, long size) {
    auto *module = new Module;
    if (size > 0) {
        module->bytes.resize(static_cast<size_t>(size));
        if (pack_fread(module->bytes.data(), size, f) == size) open_module(*module);
    }
    return module;
}

void destroy_module_object(void *data) {
    destroy_module(static_cast<Module *>(data));
}

// Runs on the library's timer thread.
void refill_stream() {
    void *buffer = get_audio_stream_buffer(player.stream);
    if (!buffer) return;
    auto *samples = static_cast<uint16_t *>(buffer);
    const int count = kStreamFrames * 2;
    if (player.ended ||
        xmp_play_buffer(player.module->context, samples, count * 2, player.loop ? 0 : 1) != 0) {
        // The tune has ended: silence from here on (0x8000 is the unsigned midpoint).
        player.ended = true;
        for (int i = 0; i < count; ++i)
            samples[i] = 0x8000;
    } else {
        // libxmp mixes signed samples; the library's streams are unsigned. Mixing signed and
        // flipping the top bit avoids the full-scale click that libxmp's own unsigned mode pads
        // the end of the tune with.
        for (int i = 0; i < count; ++i)
            samples[i] ^= 0x8000;
    }
    free_audio_stream_buffer(player.stream);
}
END_OF_FUNCTION(refill_stream)

void stop_playing() {
    if (!player.module) return;
    remove_int(refill_stream);
    if (player.stream) stop_audio_stream(player.stream);
    player.stream = nullptr;
    xmp_end_player(player.module->context);
    player.module = nullptr;
}

// Registered at exit after the library's own handler, so it runs first: the music stops before
// the library shuts the sound down.
void remove_mod_at_exit() {
    remove_mod();
}

} // namespace

Module *load_module(const void *bytes, long size) {
    auto *module = new Module;
    module->bytes.assign(static_cast<const unsigned char *>(bytes),
                         static_cast<const unsigned char *>(bytes) + size);
    if (!open_module(*module)) {
        destroy_module(module);
        return nullptr;
    }
    return module;
}

void destroy_module(Module *module) {
    if (!module) return;
    if (player.module == module) stop_playing();
    if (module->context) {
        xmp_release_module(module->context);
        xmp_free_context(module->context);
    }
    delete module;
}

int install_mod(int channels) {
    if (channels < 1) return -1;
    if (!player.installed) {
        LOCK_FUNCTION(refill_stream);
        LOCK_VARIABLE(player);
        register_datafile_object(kDatXm, load_module_object, destroy_module_object);
        std::atexit(remove_mod_at_exit);
        player.installed = true;
    }
    return 0;
}

bool mod_installed() {
    return player.installed;
}

void play_mod(Module *module, bool loop) {
    if (!player.installed || !module || !module->context) return;
    stop_playing();
    if (xmp_start_player(module->context, kModuleRate, 0) != 0) return;
    player.module = module;
    player.loop = loop;
    player.ended = false;
#ifdef __EMSCRIPTEN__
    if (digi_card != DIGI_NONE && !page_sound_plays()) return;
#endif
    // Without a sound device there is no stream; the show goes on at the same pace in silence.
    player.stream = play_audio_stream(kStreamFrames, 16, TRUE, kModuleRate, 255, 128);
    if (player.stream) install_int_ex(refill_stream, MSEC_TO_TIMER(kRefillPeriodMs));
}

void remove_mod() {
    stop_playing();
}

int music_delay_ms() {
#ifdef DIGI_ALSA
    if (!player.stream || digi_card != DIGI_ALSA || !digi_driver->buffer_size) return 0;
    // The voice starts with the first refill and moves once the mixer has taken a period of it;
    // the mixer takes one whenever the device has room, at least every period.
    for (int waited = 0; voice_get_position(player.stream->voice) <= 0 && waited < 200; ++waited)
        rest(1);
    // The library's ALSA driver keeps a buffer of alsa_numfrags periods; it mixes a period
    // ahead and writes it once the buffer has room for it, so what it has just mixed has
    // between alsa_numfrags - 1 and alsa_numfrags periods ahead of it. A sound server takes a
    // period as soon as the buffer holds it: the first, measured through one.
    const long long queued =
        digi_driver->buffer_size() * (get_config_int("sound", "alsa_numfrags", 5) - 1);
    return static_cast<int>(queued * 1000 / kModuleRate);
#else
    // Other drivers' buffers are not known here: the music is taken as heard at once.
    return 0;
#endif
}
