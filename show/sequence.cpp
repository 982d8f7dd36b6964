/*
 * Runs the show's scenes in order from a table of scene functions and holds the per-frame helpers
 * they share. A frame ends by drawing the scroller and the frame overlay onto frame_buffer,
 * waiting on the stage's clock and presenting. finish_frame waits after drawing;
 * wait_then_finish_frame waits before. Presenting checks Escape and throws ShowEscaped, which
 * play_scenes catches to report an unfinished show.
 */
#include "effects/effects.h"
#include "show/scenes.h"
#include "show/texts.h"

#include <algorithm>

namespace {

using Scene = void (*)(ShowState &);

// The index is the scene number minus one, so this order must match the numbering in scenes.h.
constexpr Scene kScenes[kSceneCount] = {
    play_logo_still_opening, play_logo_zoom_in,       play_light_balls_growing,
    play_tunnel_build,       play_star_flight,        play_dot_clouds,
    play_fountain_approach,  play_fountain_motion,    play_bump_panel,
    play_fountain_receding,  play_star_fly_through,   play_light_balls_shrinking,
    play_logo_zoom_out,      play_logo_still_closing,
};

} // namespace

void draw_scroller(ShowState &show, ScrollerStep step) {
    draw_text(show.frame_buffer, show.pictures[kPackLit], kGlyphWidth, kGlyphHeight, scroll_text,
              sizeof scroll_text, kScrollerStartX - show.scroll_offset, kScrollerTop);
    // Each move step shifts the text one glyph width to the left; any other step redraws it at the
    // same place.
    if (step == ScrollerStep::move) show.scroll_offset += kGlyphWidth;
}

void draw_frame_overlay(ShowState &show) {
    draw_sprite(show.frame_buffer, show.pictures[kPackFrame], 0, 0);
}

void wait_for_frame(ShowState &show, int limit) {
    show.stage.wait_frame(show.stage.user, limit);
}

void restart_frame_clock(ShowState &show) {
    show.stage.restart_frame_clock(show.stage.user);
}

void present_frame(ShowState &show) {
    const Stage &stage = show.stage;
    // Without a stage's own copy, a screen bigger than the frame is a whole multiple of it:
    // stretch_blit then copies each pixel to a block of the same colour.
    if (stage.present)
        stage.present(stage.user, show.frame_buffer);
    else if (stage.screen->w == kScreenWidth && stage.screen->h == kScreenHeight)
        blit(show.frame_buffer, stage.screen, 0, 0, 0, 0, kScreenWidth, kScreenHeight);
    else
        stretch_blit(show.frame_buffer, stage.screen, 0, 0, kScreenWidth, kScreenHeight, 0, 0,
                     stage.screen->w, stage.screen->h);
    if (stage.presented) stage.presented(stage.user, stage.screen);
    // Escape is read only here, after a frame is shown, so a scene stops at its next presented
    // frame and unwinds straight to play_scenes.
    if (stage.escape_pressed(stage.user)) throw ShowEscaped{};
}

void finish_frame(ShowState &show) {
    draw_scroller(show);
    draw_frame_overlay(show);
    wait_for_frame(show, kSlowFrameLimit);
    present_frame(show);
}

// The wait comes before the scroller and overlay are drawn rather than after, as it does in
// finish_frame.
void wait_then_finish_frame(ShowState &show, int limit, ScrollerStep step) {
    wait_for_frame(show, limit);
    draw_scroller(show, step);
    draw_frame_overlay(show);
    present_frame(show);
}

// Shown with no wait: it stays on the screen while the first scene gets ready.
void show_opening_frame(ShowState &show) {
    // Ten cells: the upper-case letter and the closing zero byte have no glyph and stay blank.
    static const char kCaption[10] = "saving :P";
    clear_to_color(show.frame_buffer, 0);
    draw_text(show.frame_buffer, show.pictures[kPackLit], kGlyphWidth, kGlyphHeight, kCaption,
              sizeof kCaption, 176, 224);
    present_frame(show);
}

ShowOutcome play_scenes(const Stage &stage, DATAFILE *pack, int first, int last,
                        SceneHook before_scene) {
    ShowState show(stage, pack);
    try {
        show_opening_frame(show);
        use_square_preset(show.quad_template);
        // The range is clamped to 1..kSceneCount, so first 0 and last 99 play all fourteen scenes,
        // and first greater than last plays none.
        for (int scene = std::max(first, 1); scene <= std::min(last, kSceneCount); ++scene) {
            // main uses this hook to write each scene's start time to its timeline.
            if (before_scene) before_scene(stage.user, scene, show);
            kScenes[scene - 1](show);
        }
    } catch (const ShowEscaped &) {
        return {false, 0, 0};
    }
    // The disc counts are read only after every scene has run; an escape returns zeros instead.
    return {true, static_cast<int>(show.disc.quad_count()),
            static_cast<int>(show.disc.sprite_count())};
}

ShowOutcome play_show(const Stage &stage, DATAFILE *pack) {
    return play_scenes(stage, pack, 1, kSceneCount);
}
