// show-digests: the show on the capture's nominal clock, each 20 ms instant's picture as digests,
// and the tune's loudness as libxmp renders it: what other builds of the show (the page) are
// compared with.
//
//   frame INDEX DIGEST16 DIGESTRGBA  every instant: FNV-1a 64 over the 16-bit pixels, row by row,
//                                    and FNV-1a 32 over the picture as RGBA bytes (the channels
//                                    widened by the library's own tables)
//   level SECOND RMS                 the tune on the show's timeline, second by second
//   music MS                         the instant the first scene starts the music
#include "show/capture.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

std::uint64_t digest16(BITMAP *b) {
    std::uint64_t hash = 14695981039346656037u;
    for (int y = 0; y < b->h; ++y) {
        const auto *row = reinterpret_cast<const std::uint16_t *>(b->line[y]);
        for (int x = 0; x < b->w; ++x)
            hash = (hash ^ row[x]) * 1099511628211u;
    }
    return hash;
}

std::uint32_t digest_rgba(BITMAP *b) {
    std::uint32_t hash = 2166136261u;
    for (int y = 0; y < b->h; ++y) {
        const auto *row = reinterpret_cast<const std::uint16_t *>(b->line[y]);
        for (int x = 0; x < b->w; ++x) {
            const int c = row[x];
            for (int byte : {getr16(c), getg16(c), getb16(c), 255})
                hash = (hash ^ static_cast<std::uint32_t>(byte)) * 16777619u;
        }
    }
    return hash;
}

} // namespace

int main() {
    std::string error;
    DATAFILE *pack = load_own_pack(error);
    if (!pack) {
        std::fprintf(stderr, "show-digests: %s\n", error.c_str());
        return 1;
    }
    BITMAP *screen = create_bitmap_ex(16, 640, 480);
    clear_to_color(screen, 0);
    FrameClock clock;
    clock.screen = screen;
    std::uint64_t d16 = 0;
    std::uint32_t drgba = 0;
    clock.on_frame = [&](const CapturedFrame &frame) {
        if (frame.changed || frame.index == 0) {
            d16 = digest16(frame.picture);
            drgba = digest_rgba(frame.picture);
        }
        std::printf("frame %lld %016llx %08x\n", static_cast<long long>(frame.index),
                    static_cast<unsigned long long>(d16), drgba);
    };
    const ShowOutcome outcome =
        play_scenes(capture_stage(clock), pack, 1, kSceneCount, capture_scene_hook);
    if (!outcome.finished) return 1;
    finish_clock(clock);

    std::printf("music %lld\n", static_cast<long long>(clock.music_ms));
    if (const Module *module = pack_module(pack)) {
        TuneTrack tune(module->bytes.data(), static_cast<long>(module->bytes.size()));
        std::vector<std::int16_t> second(static_cast<size_t>(kModuleRate) * 2);
        const std::int64_t seconds = clock.next_index * kCaptureFrameMs / 1000;
        for (std::int64_t s = 0; tune.ok() && s < seconds; ++s) {
            tune.render(s * kModuleRate, kModuleRate, sample_at_ms(clock.music_ms), second.data());
            double sum = 0;
            for (std::int16_t v : second)
                sum += double(v) * v;
            std::printf("level %lld %.1f\n", static_cast<long long>(s),
                        std::sqrt(sum / static_cast<double>(second.size())));
        }
    }
    destroy_bitmap(screen);
    unload_datafile(pack);
    return 0;
}
