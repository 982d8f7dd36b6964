#include "effects/effects.h"

#include <array>
#include <cstdint>

namespace {

constexpr int no_glyph = -1;
constexpr unsigned char line_feed = 0x0A;

// The strip's cell order: letters, digits, then the punctuation in this order.
constexpr char punctuation[] = "().;,':!?+-*/=|$_";

constexpr std::array<int, 256> make_glyph_table() {
    std::array<int, 256> table{};
    table.fill(no_glyph);
    int glyph = 0;
    for (char c = 'a'; c <= 'z'; ++c)
        table[static_cast<unsigned char>(c)] = glyph++;
    for (char c = '0'; c <= '9'; ++c)
        table[static_cast<unsigned char>(c)] = glyph++;
    for (int i = 0; punctuation[i] != '\0'; ++i)
        table[static_cast<unsigned char>(punctuation[i])] = glyph++;
    return table;
}

constexpr std::array<int, 256> glyph_table = make_glyph_table();
static_assert(glyph_table['_'] == 52, "the strip holds 53 glyphs");
static_assert(glyph_table['|'] == 50 && glyph_table['('] == 36);

// True when a w x h cell at (left, top) reaches into the target's clip rectangle.
bool cell_visible(const BITMAP *target, int64_t left, int64_t top, int w, int h) {
    return left < target->cr && left + w > target->cl && top < target->cb && top + h > target->ct;
}

} // namespace

void draw_text(BITMAP *target, BITMAP *font, int w, int h, const char *text, uint32_t length, int x,
               int y) {
    // Positions are kept in 64 bits, so a long scroller far off the left edge or a text of
    // many lines cannot overflow; cells that miss the target are passed over before the
    // library sees their coordinates, and so are glyphs beyond the strip's end.
    int64_t column = 0;
    int64_t top = y;
    for (uint32_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == line_feed) {
            top += h;
            column = 0;
            continue;
        }
        const int glyph = glyph_table[c];
        const int64_t left = x + column * w;
        ++column;
        if (glyph == no_glyph || !cell_visible(target, left, top, w, h)) continue;
        const int64_t source_x = int64_t{glyph} * w;
        if (source_x >= font->w) continue;
        masked_blit(font, target, static_cast<int>(source_x), 0, static_cast<int>(left),
                    static_cast<int>(top), w, h);
    }
}
