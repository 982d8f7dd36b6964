/*
 * Draws a one-line capture progress bar on the terminal. start_progress records the start time,
 * and turns the bar off when standard output is not a terminal. show_progress redraws at most
 * every tenth of a second, using a carriage return and an erase-to-end-of-line escape.
 * end_progress blanks the line, and progress_line builds the text from frames done, the estimated
 * total and the measured rate.
 */
#include "capture/capture.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kBarCells = 24;
constexpr double kRedrawSeconds = 0.1;

double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

} // namespace

std::string progress_line(int scene, std::int64_t done, std::int64_t total, double fps) {
    // The total is only an estimate and can fall below `done`. Taking the larger keeps the bar at
    // most full and the time left at zero or more. With done 30 and total 120, filled = 30 × 24 /
    // 120 = 6 cells.
    const std::int64_t shown_total = std::max(total, done);
    const int filled = shown_total > 0 ? static_cast<int>(done * kBarCells / shown_total) : 0;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.resize(kBarCells, '-');
    char left[32] = "--:--";
    if (fps > 0) {
        // Frames left divided by the rate, rounded to nearest: 90 frames at 30 fps gives 3 s,
        // shown as "0:03".
        const long seconds = static_cast<long>(static_cast<double>(shown_total - done) / fps + 0.5);
        std::snprintf(left, sizeof left, "%ld:%02ld", seconds / 60, seconds % 60);
    }
    char line[160];
    std::snprintf(line, sizeof line, "scene %2d/%d [%s] frame %6lld/%lld %5.0f fps %s left", scene,
                  kSceneCount, bar.c_str(), static_cast<long long>(done),
                  static_cast<long long>(shown_total), fps, left);
    return line;
}

ProgressBar start_progress(std::int64_t total_frames) {
    ProgressBar bar;
    bar.on = isatty(STDOUT_FILENO) == 1;
    bar.total = total_frames;
    bar.start = std::chrono::steady_clock::now();
    // Set one second in the past, so the first show_progress call draws at once.
    bar.last_draw = bar.start - std::chrono::seconds(1);
    return bar;
}

void show_progress(ProgressBar &bar, int scene, std::int64_t done) {
    if (!bar.on || seconds_since(bar.last_draw) < kRedrawSeconds) return;
    bar.last_draw = std::chrono::steady_clock::now();
    const double elapsed = seconds_since(bar.start);
    const double fps = elapsed > 0 && done > 0 ? static_cast<double>(done) / elapsed : 0;
    std::printf("\r%s\033[K", progress_line(scene, done, bar.total, fps).c_str());
    std::fflush(stdout);
}

void end_progress(ProgressBar &bar) {
    if (!bar.on) return;
    std::printf("\r\033[K");
    std::fflush(stdout);
}
