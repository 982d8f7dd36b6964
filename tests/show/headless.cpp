/*
 * Builds a Stage whose callbacks log into a HeadlessStage. Each wait advances clock_ms and appends
 * an event letter, and each presented frame counts a copy and stores its digest. Escape reads as
 * pressed once copies reach escape_from_copy. Events go to the string of the current scene, which
 * mark_scene updates.
 */
#include "headless.h"

#include "geometry/pixels.h"
#include "platform/platform.h"

HeadlessStage::HeadlessStage() : screen(create_bitmap_ex(16, kScreenWidth, kScreenHeight)) {
    clear_to_color(screen, 0);
}

HeadlessStage::~HeadlessStage() {
    destroy_bitmap(screen);
}

namespace {

HeadlessStage &self(void *user) {
    return *static_cast<HeadlessStage *>(user);
}

char wait_event(int limit) {
    return limit == 49 ? kWaitSlow : limit == 19 ? kWaitFast : kWaitOther;
}

} // namespace

Stage HeadlessStage::stage() {
    Stage s;
    s.screen = screen;
    // Every callback recovers the HeadlessStage through user, so this object must outlive the
    // returned Stage.
    s.user = this;
    s.wait_frame = [](void *user, int limit) {
        HeadlessStage &h = self(user);
        h.clock_ms += limit + 1;
        h.events[h.scene] += wait_event(limit);
    };
    s.restart_frame_clock = [](void *user) { self(user).events[self(user).scene] += kClockReset; };
    s.start_music = [](void *user) { self(user).events[self(user).scene] += kMusicStarted; };
    s.presented = [](void *user, BITMAP *screen) {
        HeadlessStage &h = self(user);
        h.copies += 1;
        h.events[h.scene] += kPresented;
        h.digests.push_back(frame_digest(screen));
        if (h.on_copy) h.on_copy(h);
    };
    s.escape_pressed = [](void *user) {
        const HeadlessStage &h = self(user);
        // An escape_from_copy of zero or less never presses Escape.
        return h.escape_from_copy > 0 && h.copies >= h.escape_from_copy;
    };
    return s;
}

void mark_scene(void *user, int scene, const ShowState &state) {
    HeadlessStage &h = self(user);
    h.scene = scene;
    h.state = &state;
    if (h.on_scene) h.on_scene(scene, state);
}
