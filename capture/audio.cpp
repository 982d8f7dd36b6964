#include "capture/capture.h"

#include <xmp.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kChunkFrames = 4096;

xmp_context ctx(void *context) {
    return static_cast<xmp_context>(context);
}

} // namespace

TuneTrack::TuneTrack(const unsigned char *bytes, long size) {
    xmp_context context = xmp_create_context();
    if (!context) return;
    // libxmp does not write to the bytes; its interface just predates const.
    if (xmp_load_module_from_memory(context, const_cast<unsigned char *>(bytes), size) != 0) {
        xmp_free_context(context);
        return;
    }
    context_ = context;
    restart();
}

TuneTrack::~TuneTrack() {
    if (!context_) return;
    xmp_end_player(ctx(context_));
    xmp_release_module(ctx(context_));
    xmp_free_context(ctx(context_));
}

void TuneTrack::restart() {
    if (played_ > 0 || ended_) xmp_end_player(ctx(context_));
    // The show's player uses libxmp's defaults too, so both mix the tune alike.
    if (xmp_start_player(ctx(context_), kModuleRate, 0) != 0)
        ended_ = true;
    else
        ended_ = false;
    played_ = 0;
}

// The next `count` sample frames of the tune; silence once it has ended (it plays once).
void TuneTrack::play(std::int16_t *out, int count) {
    if (!ended_ &&
        xmp_play_buffer(ctx(context_), out, count * 2 * static_cast<int>(sizeof *out), 1) != 0)
        ended_ = true;
    if (ended_) std::memset(out, 0, static_cast<size_t>(count) * 2 * sizeof *out);
    played_ += count;
}

void TuneTrack::render(std::int64_t first, int count, std::int64_t music_start, std::int16_t *out) {
    std::int64_t position = first;
    const std::int64_t end = first + count;
    // Before the music starts (or with no tune at all) the track is silent.
    const std::int64_t silent_until = music_start < 0 || !context_ ? end : music_start;
    if (position < silent_until) {
        const std::int64_t n = std::min(end, silent_until) - position;
        std::memset(out, 0, static_cast<size_t>(n) * 2 * sizeof *out);
        out += n * 2;
        position += n;
    }
    if (position >= end) return;
    // The tune is rendered in order; a request elsewhere replays it from the start up to there,
    // so every sample is the one a single pass from the start would give.
    const std::int64_t tune_position = position - music_start;
    if (tune_position < played_) restart();
    std::vector<std::int16_t> skipped;
    while (played_ < tune_position) {
        const int n =
            static_cast<int>(std::min<std::int64_t>(kChunkFrames, tune_position - played_));
        skipped.resize(static_cast<size_t>(n) * 2);
        play(skipped.data(), n);
    }
    play(out, static_cast<int>(end - position));
}
