// The dot maps from which the morphing clouds are built: every pure black pixel becomes a ball.
#include "pictures.h"

Canvas from_pixel_art(const std::vector<std::string> &rows, Rgb ink, Rgb paper) {
    Canvas c(int(rows[0].size()), int(rows.size()));
    for (int y = 0; y < c.h; ++y) {
        for (int x = 0; x < c.w; ++x)
            c.at(x, y).c = rows[y][x] == '#' ? ink : paper;
    }
    return c;
}

namespace {
const Rgb black{0, 0, 0};
const Rgb white{1, 1, 1};
} // namespace

// The clouds hold 100 points and repeat dots when a map has fewer, so both maps stay under
// 100 dots per cloud: a dot past the hundredth would never be shown.
Canvas make_year_map() {
    // clang-format off
    return from_pixel_art({
        ".####...####...####.....#...",
        "#....#.#....#.#....#...##...",
        ".....#.#....#.#....#..#.#...",
        ".....#.#....#.#....#....#...",
        "....#..#....#.#....#....#...",
        "...#...#....#.#....#....#...",
        "..#....#....#.#....#....#...",
        ".#.....#....#.#....#....#...",
        "#......#....#.#....#....#...",
        "######..####...####...#####.",
    }, black, white);
    // clang-format on
}

// The name's two words: the show splits the map after column 26 and morphs one word into the
// other, so column 27 stays empty.
Canvas make_name_map() {
    // clang-format off
    return from_pixel_art({
        "..................................................",
        "#...#.###.#...#.#...#.#.....###..#...#..####.#...#",
        "#...#..#..##..#.#...#.#.....#..#.#...#.#.....#..#.",
        "#...#..#..##..#..#.#..#.....#..#.#...#.#.....#.#..",
        "#...#..#..#.#.#..#.#..#.....#..#.#...#..###..##...",
        ".#.#...#..#.#.#...#...#.....#..#.#...#.....#.##...",
        ".#.#...#..#..##...#...#.....#..#.#...#.....#.#.#..",
        "..#....#..#..##...#...#.....#..#.#...#.....#.#..#.",
        "..#...###.#...#...#...####..###...###..####..#...#",
        "..................................................",
    }, black, white);
    // clang-format on
}
