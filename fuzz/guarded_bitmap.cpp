/*
 * Builds each guarded bitmap as a sub-bitmap inset kBorder pixels into a larger 16-bit bitmap. The
 * constructor fills the surround with a fixed pattern and the inside with seeded noise, then
 * poisons the surround for AddressSanitizer. check_border unpoisons the surround, compares it with
 * the pattern, aborts at the first difference and otherwise poisons it again. The destructor
 * unpoisons before freeing. Both tables are built on first use and shared by every bitmap.
 */
#include "fuzz/guarded_bitmap.h"

#include <sanitizer/asan_interface.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// 64 bytes on each side: the border starts and ends on the sanitizer's 8-byte granules.
constexpr int kBorder = 32;

// Wide enough for any row of the largest guarded bitmap, shifted by its row number.
constexpr int kPatternLength = 4096;

// The border's pattern: row y of the outer bitmap is this array from element y on.
const std::uint16_t *border_pattern() {
    // The function-local static runs the lambda once; later calls return the same array.
    static const auto pattern = [] {
        static std::uint16_t values[kPatternLength];
        for (int i = 0; i < kPatternLength; ++i)
            values[i] = static_cast<std::uint16_t>((i * 40503u >> 3) ^ 0xA5C3);
        return values;
    }();
    return pattern;
}

// Pixels for the insides: noise with about one mask-coloured pixel in eight.
constexpr int kNoiseLength = 1 << 20;
const std::uint16_t *noise() {
    static const auto values = [] {
        static std::uint16_t v[kNoiseLength];
        std::uint32_t state = 1;
        for (int i = 0; i < kNoiseLength; ++i) {
            // A linear congruential step wrapping modulo 2^32; each pixel takes the upper half of
            // the state.
            state = state * 1664525u + 1013904223u;
            // The top three state bits are zero for about one state in eight, which gives the
            // mask-coloured value.
            v[i] = (state >> 29) == 0 ? 0xF81F : static_cast<std::uint16_t>(state >> 16);
        }
        return v;
    }();
    return values;
}

// Valid only for 16-bit bitmaps, which every bitmap made here is.
std::uint16_t *row(BITMAP *b, int y) {
    return reinterpret_cast<std::uint16_t *>(b->line[y]);
}

// Row pitch a multiple of 4 pixels, so that every row starts on a granule too.
int outer_width(int w) {
    // Worked example: w = 10 gives 10 + 64 + 3 = 77, rounded down to 76. w = 1 gives 68, leaving
    // 35 pattern pixels right of the inside.
    return (w + 2 * kBorder + 3) & ~3;
}

} // namespace

void start_allegro() {
    static const bool started = [] {
        // SYSTEM_NONE installs without a display; failure aborts rather than letting later bitmap
        // calls run uninitialised.
        if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) std::abort();
        set_color_depth(16);
        return true;
    }();
    (void)started;
}

GuardedBitmap::GuardedBitmap(int w, int h, std::uint32_t seed)
    : outer_(create_bitmap_ex(16, outer_width(w), h + 2 * kBorder)),
      bitmap_(outer_ ? create_sub_bitmap(outer_, kBorder, kBorder, w, h) : nullptr) {
    // Row y copies pattern elements y to y + outer_w - 1, so outer_w + outer_h must stay within
    // kPatternLength.
    if (!bitmap_ || outer_->w + outer_->h > kPatternLength || w > kNoiseLength) std::abort();
    // The inside is filled with pattern too here, then overwritten by the noise below.
    for (int y = 0; y < outer_->h; ++y)
        std::memcpy(row(outer_, y), border_pattern() + y, outer_->w * sizeof(std::uint16_t));
    for (int y = 0; y < h; ++y) {
        // Each row starts at a different noise offset; for example, seed 0 and y 1 start at 7919.
        const std::uint32_t start = (seed + static_cast<std::uint32_t>(y) * 7919u) %
                                    static_cast<std::uint32_t>(kNoiseLength - w);
        std::memcpy(row(bitmap_, y), noise() + start, w * sizeof(std::uint16_t));
    }
    // Poisoning comes last so that the fills above do not trip the sanitizer.
    poison_border(true);
}

GuardedBitmap::~GuardedBitmap() {
    // Unpoisoned first so the library's freeing of the memory is not reported. The sub-bitmap is
    // destroyed before the bitmap whose memory it uses.
    poison_border(false);
    destroy_bitmap(bitmap_);
    destroy_bitmap(outer_);
}

void GuardedBitmap::poison_border(bool poisoned) const {
    const auto mark = [poisoned](const void *from, std::size_t bytes) {
        if (poisoned)
            ASAN_POISON_MEMORY_REGION(from, bytes);
        else
            ASAN_UNPOISON_MEMORY_REGION(from, bytes);
    };
    // pitch and inner are in bytes, at 2 per pixel.
    const std::size_t pitch = static_cast<std::size_t>(outer_->w) * 2;
    const std::size_t inner = static_cast<std::size_t>(bitmap_->w) * 2;
    for (int y = 0; y < outer_->h; ++y) {
        const auto *start = reinterpret_cast<const char *>(outer_->line[y]);
        // Rows above and below the inside are poisoned whole; rows beside it only left and right
        // of it.
        if (y < kBorder || y >= kBorder + bitmap_->h) {
            mark(start, pitch);
        } else {
            mark(start, kBorder * 2);
            mark(start + kBorder * 2 + inner, pitch - kBorder * 2 - inner);
        }
    }
}

void GuardedBitmap::check_border(const char *what) const {
    // The comparison reads the border itself, so it must be readable; the border is poisoned again
    // only when nothing changed.
    poison_border(false);
    const auto same = [&](int y, int from, int to) {
        return std::memcmp(row(outer_, y) + from, border_pattern() + y + from,
                           (to - from) * sizeof(std::uint16_t)) == 0;
    };
    for (int y = 0; y < outer_->h; ++y) {
        const bool beside = y >= kBorder && y < kBorder + bitmap_->h;
        const int inside_from = beside ? kBorder : outer_->w;
        const int inside_to = beside ? kBorder + bitmap_->w : outer_->w;
        // Fast path over whole spans. For rows above and below, inside_from is the full width, so
        // the first span covers the row and the second is empty.
        if (same(y, 0, inside_from) && same(y, inside_to, outer_->w)) continue;
        // The slow path finds the first changed pixel. Its position is reported relative to the
        // inner bitmap, so a write just left of it shows as x = -1.
        for (int x = 0; x < outer_->w; ++x) {
            if (x >= inside_from && x < inside_to) continue;
            if (row(outer_, y)[x] == border_pattern()[y + x]) continue;
            std::fprintf(stderr, "%s wrote outside its %dx%d bitmap, at (%d, %d)\n", what,
                         bitmap_->w, bitmap_->h, x - kBorder, y - kBorder);
            std::abort();
        }
    }
    poison_border(true);
}
