// Felzenszwalb and Huttenlocher's separable transform: exact squared distances in two 1-D passes.
#include "distance.h"

#include <cmath>

namespace {

// Far beyond any real squared distance, yet small enough that q * q still counts next to it.
constexpr double far_away = 1e10;

// Lower envelope of the parabolas rooted at f[p]: d[q] = min over p of (q - p)^2 + f[p].
void transform_1d(const std::vector<double> &f, std::vector<double> &d, int n) {
    std::vector<int> v(n);
    std::vector<double> z(n + 1);
    auto meet = [&](int q, int p) {
        return ((f[q] + double(q) * q) - (f[p] + double(p) * p)) / double(2 * q - 2 * p);
    };
    int k = 0;
    v[0] = 0;
    z[0] = -1e30;
    z[1] = 1e30;
    for (int q = 1; q < n; ++q) {
        double s = meet(q, v[k]);
        while (k > 0 && s <= z[k]) {
            --k;
            s = meet(q, v[k]);
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = 1e30;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < double(q))
            ++k;
        double dq = double(q - v[k]);
        d[q] = dq * dq + f[v[k]];
    }
}

} // namespace

std::vector<float> distance_to(const std::vector<std::uint8_t> &set, int w, int h) {
    std::vector<double> grid(std::size_t(w) * h);
    for (std::size_t i = 0; i < grid.size(); ++i)
        grid[i] = set[i] ? 0.0 : far_away;
    int n = w > h ? w : h;
    std::vector<double> f(n), d(n);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y)
            f[y] = grid[std::size_t(y) * w + x];
        transform_1d(f, d, h);
        for (int y = 0; y < h; ++y)
            grid[std::size_t(y) * w + x] = d[y];
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            f[x] = grid[std::size_t(y) * w + x];
        transform_1d(f, d, w);
        for (int x = 0; x < w; ++x)
            grid[std::size_t(y) * w + x] = d[x];
    }
    std::vector<float> out(grid.size());
    for (std::size_t i = 0; i < grid.size(); ++i)
        out[i] = float(std::sqrt(grid[i]));
    return out;
}
