// Bitmaps for the fuzz targets that catch a drawer stepping outside them.
#pragma once

#include <allegro.h>

#include <cstdint>

// Allegro without a display and 16-bit colour, once per process.
void start_allegro();

// A 16-bit memory bitmap of w x h pixels cut out of a larger one. The border around it holds a
// known pattern and is poisoned for AddressSanitizer: a read or write by our own code past the
// bitmap is reported on the spot, and a write by the library's routines (which the sanitizer
// does not see) leaves the pattern changed for check_border to find. Rows follow each other in
// one block, so without the border a write past the end of a row would land unseen in the next.
class GuardedBitmap {
  public:
    // Pixels come from `seed`; every eighth or so is the mask colour.
    GuardedBitmap(int w, int h, std::uint32_t seed);
    ~GuardedBitmap();
    GuardedBitmap(const GuardedBitmap &) = delete;
    GuardedBitmap &operator=(const GuardedBitmap &) = delete;

    BITMAP *get() const { return bitmap_; }
    // Aborts, naming `what` and the first changed border pixel, when the border was written.
    void check_border(const char *what) const;

  private:
    void poison_border(bool poisoned) const;
    BITMAP *outer_;
    BITMAP *bitmap_;
};
