// Scan tables and the three edge walkers.
#include "raster/raster_math.h"

#include <utility>

void reset_scan_table(ScanTable &table, int32_t first, int32_t last) {
    first = std::max(first, 0);
    last = std::min(last, kScreenHeight - 1);
    for (int32_t row = first; row <= last; ++row) {
        table.min_x[row] = ScanTable::kEmptyMin;
        table.max_x[row] = ScanTable::kEmptyMax;
    }
}

namespace {

// The rows an edge records once its ends are ordered (y1 < y2): y1..y2,
// clipped to the table. Rows above 0 are stepped over, not walked: `skip`
// steps bring every value to the first recorded row, which is where a
// row-by-row walk from y1 would have it.
struct EdgeRows {
    int64_t count; // y2 - y1, the divisor of every step
    int32_t first;
    int32_t last;
    int64_t skip;

    EdgeRows(int32_t y1, int32_t y2)
        : count(int64_t{y2} - y1), first(std::max(y1, 0)), last(std::min(y2, kScreenHeight - 1)),
          skip(int64_t{first} - y1) {}
    bool empty() const { return first > last; }
};

// A 16.16 value interpolated from a to b over the edge, positioned at the
// edge's first recorded row.
struct LinearFix {
    int64_t value;
    int64_t step;

    LinearFix(int32_t a, int32_t b, const EdgeRows &rows)
        : value(int64_t{a} * kFixOne), step(fix_step(int64_t{b} - a, rows.count)) {
        // |skip * step| <= |b - a| * 65536: no overflow in 64 bits.
        value += rows.skip * step;
    }
    void advance() { value += step; }
    int32_t whole() const { return static_cast<int32_t>(value >> kFixShift); }
};

// Strict comparisons: a later edge reaching the same column leaves the
// attributes of the earlier one in place.
template <typename SetMin, typename SetMax>
void record(ScanTable &table, int32_t row, int32_t column, SetMin set_min, SetMax set_max) {
    if (column < table.min_x[row]) {
        table.min_x[row] = column;
        set_min(row);
    }
    if (column > table.max_x[row]) {
        table.max_x[row] = column;
        set_max(row);
    }
}

} // namespace

void walk_edge(ScanTable &table, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (y1 == y2) return;
    if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const EdgeRows rows(y1, y2);
    if (rows.empty()) return;
    LinearFix x(x1, x2, rows);
    const auto nothing = [](int32_t) {};
    for (int32_t row = rows.first; row <= rows.last; ++row, x.advance())
        record(table, row, x.whole(), nothing, nothing);
}

void walk_edge_gouraud(ScanTable &table, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                       int32_t colour1, int32_t colour2) {
    if (y1 == y2) return;
    if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
        std::swap(colour1, colour2);
    }
    const EdgeRows rows(y1, y2);
    if (rows.empty()) return;
    LinearFix x(x1, x2, rows);
    // Each channel stays between its two end values, so packing needs no mask.
    LinearFix red(red_of(colour1), red_of(colour2), rows);
    LinearFix green(green_of(colour1), green_of(colour2), rows);
    LinearFix blue(blue_of(colour1), blue_of(colour2), rows);
    for (int32_t row = rows.first; row <= rows.last; ++row) {
        const int32_t colour = pack565(red.whole(), green.whole(), blue.whole());
        record(
            table, row, x.whole(), [&](int32_t r) { table.min_colour[r] = colour; },
            [&](int32_t r) { table.max_colour[r] = colour; });
        x.advance();
        red.advance();
        green.advance();
        blue.advance();
    }
}

void walk_edge_textured(ScanTable &table, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        int32_t u1, int32_t v1, int32_t u2, int32_t v2, int32_t w, int32_t h) {
    if (y1 == y2) return;
    if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
        std::swap(u1, u2);
        std::swap(v1, v2);
    }
    const EdgeRows rows(y1, y2);
    if (rows.empty()) return;
    LinearFix x(x1, x2, rows);
    auto u = ClampedFix::start(int64_t{u1} * kFixOne, fix_step(int64_t{u2} - u1, rows.count),
                               (int64_t{w} - 1) * kFixOne, rows.skip);
    auto v = ClampedFix::start(int64_t{v1} * kFixOne, fix_step(int64_t{v2} - v1, rows.count),
                               (int64_t{h} - 1) * kFixOne, rows.skip);
    for (int32_t row = rows.first; row <= rows.last; ++row) {
        record(
            table, row, x.whole(),
            [&](int32_t r) {
                table.min_u[r] = u.whole();
                table.min_v[r] = v.whole();
            },
            [&](int32_t r) {
                table.max_u[r] = u.whole();
                table.max_v[r] = v.whole();
            });
        x.advance();
        u.advance();
        v.advance();
    }
}
