// draw_text with any bytes, lengths, cell sizes and positions, on targets and font strips of
// many sizes. The text lives in a buffer of exactly `length` bytes, so a read past the count is
// reported.
#include "effects/effects.h"
#include "fuzz/guarded_bitmap.h"
#include "fuzz/input.h"

#include <vector>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    start_allegro();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzedDataProvider in(data, size);

    const bool full_frame = in.ConsumeBool();
    const int target_w = full_frame ? 640 : in.ConsumeIntegralInRange(1, 700);
    const int target_h = full_frame ? 480 : in.ConsumeIntegralInRange(1, 500);
    GuardedBitmap target(target_w, target_h, in.ConsumeIntegral<std::uint32_t>());
    // The show's strip is 636x16 (53 cells of 12x16); others are shorter, taller or wider.
    const bool show_font = in.ConsumeBool();
    GuardedBitmap font(show_font ? 636 : in.ConsumeIntegralInRange(1, 700),
                       show_font ? 16 : in.ConsumeIntegralInRange(1, 40),
                       in.ConsumeIntegral<std::uint32_t>());

    // A clip rectangle of the caller's choosing, possibly empty.
    if (in.ConsumeIntegralInRange(0, 3) == 0) {
        const int x1 = in.ConsumeIntegralInRange(-10, target_w + 10);
        const int y1 = in.ConsumeIntegralInRange(-10, target_h + 10);
        set_clip_rect(target.get(), x1, y1, in.ConsumeIntegralInRange(-10, target_w + 10),
                      in.ConsumeIntegralInRange(-10, target_h + 10));
    }

    const int w = show_font ? 12 : in.ConsumeIntegralInRange(-4, 80);
    const int h = show_font ? 16 : in.ConsumeIntegralInRange(-4, 48);
    const int x = consume_coordinate(in);
    const int y = consume_coordinate(in);
    const auto length = in.ConsumeIntegralInRange<std::uint32_t>(
        0, static_cast<std::uint32_t>(in.remaining_bytes()));
    const std::vector<char> text = in.ConsumeBytes<char>(length);

    draw_text(target.get(), font.get(), w, h, text.data(), static_cast<std::uint32_t>(text.size()),
              x, y);

    target.check_border("draw_text");
    font.check_border("draw_text (the font strip)");
    return 0;
}
