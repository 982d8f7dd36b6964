// Owned 16-bit memory bitmaps, direct pixel access and the comparisons the unit tests make on
// them.
#pragma once

#include <allegro.h>

#include <algorithm>
#include <cstdint>
#include <memory>

struct BitmapDeleter {
    void operator()(BITMAP *b) const { destroy_bitmap(b); }
};
using Bitmap = std::unique_ptr<BITMAP, BitmapDeleter>;

inline Bitmap make_bitmap(int w, int h, uint16_t fill = 0) {
    Bitmap b(create_bitmap_ex(16, w, h));
    if (b) clear_to_color(b.get(), fill);
    return b;
}

// A bitmap the size of the show's screen.
inline Bitmap make_screen(uint16_t fill = 0) {
    return make_bitmap(640, 480, fill);
}

inline uint16_t pixel(const BITMAP *b, int x, int y) {
    return reinterpret_cast<const uint16_t *>(b->line[y])[x];
}
inline uint16_t pixel(const Bitmap &b, int x, int y) {
    return pixel(b.get(), x, y);
}

inline void set_pixel(BITMAP *b, int x, int y, uint16_t value) {
    reinterpret_cast<uint16_t *>(b->line[y])[x] = value;
}
inline void set_pixel(const Bitmap &b, int x, int y, uint16_t value) {
    set_pixel(b.get(), x, y, value);
}

inline uint16_t rgb565(int red, int green, int blue) {
    return static_cast<uint16_t>(red << 11 | green << 5 | blue);
}

// Two bitmaps of the same size hold the same pixels.
inline bool same_pixels(const BITMAP *a, const BITMAP *b) {
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x)
            if (pixel(a, x, y) != pixel(b, x, y)) return false;
    return true;
}

// How many pixels are not `colour`.
inline int pixels_not(const BITMAP *b, uint16_t colour) {
    int count = 0;
    for (int y = 0; y < b->h; ++y)
        for (int x = 0; x < b->w; ++x)
            count += pixel(b, x, y) != colour;
    return count;
}

// The columns [first, last] of one row that differ from `background`; first > last when none
// does.
struct RowRun {
    int first;
    int last;
    int count;
};

inline RowRun changed_run(const BITMAP *bitmap, int row, uint16_t background) {
    RowRun run{bitmap->w, -1, 0};
    for (int x = 0; x < bitmap->w; ++x) {
        if (pixel(bitmap, x, row) == background) continue;
        run.first = std::min(run.first, x);
        run.last = std::max(run.last, x);
        ++run.count;
    }
    return run;
}

// Bounding box of the pixels that differ from `background`.
struct Box {
    int left;
    int top;
    int right; // inclusive
    int bottom;
    bool operator==(const Box &) const = default;
};

inline Box changed_box(const BITMAP *bitmap, uint16_t background) {
    Box box{bitmap->w, bitmap->h, -1, -1};
    for (int y = 0; y < bitmap->h; ++y) {
        const RowRun run = changed_run(bitmap, y, background);
        if (run.count == 0) continue;
        box = {std::min(box.left, run.first), std::min(box.top, y), std::max(box.right, run.last),
               std::max(box.bottom, y)};
    }
    return box;
}
