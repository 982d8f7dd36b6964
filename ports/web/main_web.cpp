// The page's entry: start-up, a screen that waits for a click or a key (browsers let sound start
// only after a person's gesture), the show, and the exit status handed to the page.
#include "effects/effects.h"
#include "platform/platform.h"
#include "show/show.h"

#include <emscripten.h>

#include <cstdio>
#include <cstring>

// The browser platform's own copy of the screen to the canvas (the library's C).
extern "C" {
#include <allegro/platform/aintweb.h>
}

namespace {

// Set by the page when the visitor clicks it; a key does the same through the keyboard.
EM_JS(int, page_start_requested, (), { return Module.startRequested ? 1 : 0; });
EM_JS(void, page_waiting_for_start, (int waiting), {
    if (Module.onWaitingForStart) Module.onWaitingForStart(!!waiting);
});
// Each scene's start on the page's clock, as SHOW_TIMELINE gives it on Linux: what the page's
// tests hold against the tune.
EM_JS(void, page_scene_starts, (int scene), {
    if (Module.onScene)
        Module.onScene(scene, Module.webClock ? Module.webClock.now() : performance.now());
});

void note_scene(void *, int scene, const ShowState &) {
    // The opening frame, put on the screen without a sleep after it, reaches the page ahead of
    // the first scene's start: the page holds pictures for the sound only from the first scene,
    // which starts the music, on. (Later scenes' starts leave the copies to the sleeps, as
    // before: a picture the show replaces before it sleeps is never seen.)
    if (scene == 1) _web_show_screen();
    page_scene_starts(scene);
}

// The show's own look: its font on black under its frame picture.
void draw_start_screen(DATAFILE *pack) {
    static const char kWords[] = "click to start";
    BITMAP *lit = static_cast<BITMAP *>(pack[kPackLit].dat);
    BITMAP *frame = static_cast<BITMAP *>(pack[kPackFrame].dat);
    constexpr int kGlyphWidth = 12, kGlyphHeight = 16;
    const int count = static_cast<int>(std::strlen(kWords));
    clear_to_color(screen, 0);
    draw_text(screen, lit, kGlyphWidth, kGlyphHeight, kWords, count,
              (640 - count * kGlyphWidth) / 2, (480 - kGlyphHeight) / 2);
    draw_sprite(screen, frame, 0, 0);
}

// Returns false when Escape was pressed instead.
bool wait_for_start() {
    draw_start_screen(show_pack());
    clear_keybuf();
    page_waiting_for_start(1);
    bool start = false;
    while (!start) {
        rest(20);
        if (key[KEY_ESC]) break;
        // The page's own key and click handlers ask for the start.
        start = page_start_requested();
    }
    page_waiting_for_start(0);
    clear_keybuf();
    return start;
}

int run() {
    if (int status = show_startup()) return status;
    if (!wait_for_start()) return 1;
    const ShowOutcome outcome =
        play_scenes(screen_stage(), show_pack(), 1, kSceneCount, note_scene);
    if (!outcome.finished) return 1;
    show_shutdown(outcome.disc_quads, outcome.disc_sprites);
    return 0;
}

} // namespace

int main() {
    // A main that has slept never hands its status to the page by returning.
    emscripten_force_exit(run());
}
