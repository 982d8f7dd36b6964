// Memory bitmaps for the rasterizer tests.
#pragma once

#include "tests/support/bitmap.h"

#include <allegro.h>

#include <algorithm>
#include <cstdint>
#include <memory>

using BitmapPtr = Bitmap;

inline BitmapPtr make_screen(uint16_t fill = 0) {
    return make_bitmap(640, 480, fill);
}

// The columns [first, last] of one row that differ from `background`;
// first > last when none does.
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

inline bool same_pixels(const BITMAP *a, const BITMAP *b) {
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x)
            if (pixel(a, x, y) != pixel(b, x, y)) return false;
    return true;
}
