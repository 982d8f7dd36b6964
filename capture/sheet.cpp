/*
 * Builds a contact sheet of the first, middle and last frame of each scene. add collects
 * consecutive frames of one scene into a run, keeping a thumbnail only when the picture changed.
 * close_run runs on each scene change and from compose; it picks the three frames and copies their
 * thumbnails into the scene's slot. compose draws one captioned row per scene. The sheet owns
 * every bitmap, including the composed one, which it frees in the destructor or on the next
 * compose.
 */
#include "capture/capture.h"

#include <cstdio>

namespace {

constexpr int kThumbW = 160, kThumbH = 120; // a quarter of the screen each way
constexpr int kMargin = 8;
constexpr int kLine = 12; // the library's 8-pixel font and some air
constexpr int kHeaderH = 2 * kLine;
// One row is caption, thumbnail, frame caption and a margin: 12 + 120 + 12 + 8 = 152 pixels.
constexpr int kRowH = kLine + kThumbH + kLine + kMargin;
// Three columns of thumbnails with margins between and around them: 8 + 3 × 168 = 512 pixels.
constexpr int kSheetW = kMargin + 3 * (kThumbW + kMargin);

// Indexed by scene − 1, so scenes are numbered from 1 to kSceneCount.
constexpr const char *kSceneNames[kSceneCount] = {
    "logo still, the music starts",
    "logo zoom in",
    "light balls growing",
    "tunnel build",
    "star flight through the spiral tunnel",
    "morphing dot clouds",
    "particle fountain on the disc",
    "fountain in motion",
    "bump-lit text panel",
    "fountain receding",
    "star fly-through",
    "light balls shrinking",
    "logo zoom out with the web address",
    "logo still",
};

BITMAP *thumbnail(BITMAP *picture) {
    BITMAP *thumb = create_bitmap_ex(16, kThumbW, kThumbH);
    stretch_blit(picture, thumb, 0, 0, picture->w, picture->h, 0, 0, kThumbW, kThumbH);
    return thumb;
}

// Clearing the vector after freeing its bitmaps means no bitmap is destroyed twice.
void destroy_all(std::vector<BITMAP *> &bitmaps) {
    for (BITMAP *b : bitmaps)
        destroy_bitmap(b);
    bitmaps.clear();
}

} // namespace

// One slot per scene in range: scenes 3 to 5 give three slots, with slot 0 for scene 3.
ContactSheet::ContactSheet(int first_scene, int last_scene)
    : first_scene_(first_scene), last_scene_(last_scene),
      picks_(static_cast<size_t>(last_scene - first_scene + 1)),
      chosen_(static_cast<size_t>(last_scene - first_scene + 1)) {}

ContactSheet::~ContactSheet() {
    destroy_all(run_thumbs_);
    for (std::vector<BITMAP *> &c : chosen_)
        destroy_all(c);
    if (sheet_) destroy_bitmap(sheet_);
}

void ContactSheet::add(const CapturedFrame &frame) {
    // Any change of scene closes the current run, even a change to a scene outside the range.
    if (frame.scene != run_scene_) close_run();
    if (frame.scene < first_scene_ || frame.scene > last_scene_) return;
    if (run_frames_.empty()) {
        run_scene_ = frame.scene;
        run_first_ = frame.index;
    }
    // run_frames_ maps each frame of the run to its thumbnail's index. An unchanged frame shares
    // the previous thumbnail, and the first frame of a run always gets its own.
    if (frame.changed || run_thumbs_.empty()) run_thumbs_.push_back(thumbnail(frame.picture));
    run_frames_.push_back(static_cast<int>(run_thumbs_.size()) - 1);
}

void ContactSheet::close_run() {
    if (!run_frames_.empty()) {
        const size_t slot = static_cast<size_t>(run_scene_ - first_scene_);
        const std::int64_t count = static_cast<std::int64_t>(run_frames_.size());
        Pick &pick = picks_[slot];
        // A run of 5 frames from 100 picks 100, 102 and 104. A run of 4 frames picks 100, 101 and
        // 103.
        pick = {run_first_, run_first_ + (count - 1) / 2, run_first_ + count - 1};
        // If a scene returns, its newer run replaces the earlier picks and frees their copies.
        destroy_all(chosen_[slot]);
        for (std::int64_t index : {pick.first, pick.middle, pick.last}) {
            // Copies are taken because the run's thumbnails are destroyed just below.
            BITMAP *source = run_thumbs_[static_cast<size_t>(run_frames_[index - run_first_])];
            BITMAP *copy = create_bitmap_ex(16, kThumbW, kThumbH);
            blit(source, copy, 0, 0, 0, 0, kThumbW, kThumbH);
            chosen_[slot].push_back(copy);
        }
    }
    destroy_all(run_thumbs_);
    run_frames_.clear();
    // 0 matches no scene number, so the next frame starts a fresh run.
    run_scene_ = 0;
}

ContactSheet::Pick ContactSheet::picks(int scene) const {
    // A scene out of range gets a default-constructed Pick.
    if (scene < first_scene_ || scene > last_scene_) return {};
    return picks_[static_cast<size_t>(scene - first_scene_)];
}

BITMAP *ContactSheet::compose() {
    close_run();
    const int rows = last_scene_ - first_scene_ + 1;
    // Freeing the previous sheet makes any pointer returned by an earlier compose invalid.
    if (sheet_) destroy_bitmap(sheet_);
    sheet_ = create_bitmap_ex(16, kSheetW, kHeaderH + rows * kRowH);
    const int background = makecol16(24, 24, 32);
    const int ink = makecol16(240, 240, 240);
    const int dim = makecol16(150, 150, 170);
    clear_to_color(sheet_, background);
    textout_ex(sheet_, font, "first, middle and last frame of each scene: frame, time", kMargin,
               kMargin, ink, -1);
    char text[96];
    for (int row = 0; row < rows; ++row) {
        const int scene = first_scene_ + row;
        const int top = kHeaderH + row * kRowH;
        std::snprintf(text, sizeof text, "scene %d: %s", scene, kSceneNames[scene - 1]);
        textout_ex(sheet_, font, text, kMargin, top, ink, -1);
        const Pick &pick = picks_[static_cast<size_t>(row)];
        const std::vector<BITMAP *> &thumbs = chosen_[static_cast<size_t>(row)];
        int column = 0;
        for (std::int64_t index : {pick.first, pick.middle, pick.last}) {
            const int left = kMargin + column * (kThumbW + kMargin);
            // A scene with no captured frames shows three outlined boxes marked "no frame".
            if (thumbs.empty()) {
                rect(sheet_, left, top + kLine, left + kThumbW - 1, top + kLine + kThumbH - 1, dim);
                textout_ex(sheet_, font, "no frame", left + 8, top + kLine + 8, dim, -1);
            } else {
                blit(thumbs[static_cast<size_t>(column)], sheet_, 0, 0, left, top + kLine, kThumbW,
                     kThumbH);
                // The time in seconds with two decimals: 6040 ms shows as "6.04 s".
                std::snprintf(text, sizeof text, "%lld  %lld.%02lld s",
                              static_cast<long long>(index),
                              static_cast<long long>(index * kCaptureFrameMs / 1000),
                              static_cast<long long>(index * kCaptureFrameMs % 1000 / 10));
                textout_ex(sheet_, font, text, left, top + kLine + kThumbH + 2, dim, -1);
            }
            ++column;
        }
    }
    return sheet_;
}
