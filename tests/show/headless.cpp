#include "headless.h"

#include "platform/platform.h"

#include <stdexcept>

Pack load_show_pack() {
    install_mod(32);
    use_show_pixel_layout();
    Pack pack(load_datafile(SHOW_PACK_PATH));
    if (!pack) throw std::runtime_error("cannot load " SHOW_PACK_PATH);
    return pack;
}

BITMAP *pack_picture(const Pack &pack, PackObject index) {
    return static_cast<BITMAP *>(pack.get()[index].dat);
}

HeadlessStage::HeadlessStage() : screen(create_bitmap_ex(16, 640, 480)) {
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
    s.user = this;
    s.wait_frame = [](void *user, int limit) {
        HeadlessStage &h = self(user);
        h.clock_ms += limit + 1;
        h.events[h.scene] += wait_event(limit);
    };
    s.reset_clock = [](void *user) { self(user).events[self(user).scene] += kClockReset; };
    s.start_music = [](void *user) { self(user).events[self(user).scene] += kMusicStarted; };
    s.presented = [](void *user, BITMAP *screen) {
        HeadlessStage &h = self(user);
        h.copies += 1;
        h.events[h.scene] += kPresented;
        h.digests.push_back(digest(screen));
        if (h.on_copy) h.on_copy(h);
    };
    s.escape_pressed = [](void *user) {
        const HeadlessStage &h = self(user);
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

// FNV-1a over the pixels, a row at a time through the row pointers.
std::uint64_t digest(BITMAP *bitmap) {
    std::uint64_t hash = 14695981039346656037u;
    for (int y = 0; y < bitmap->h; ++y) {
        const auto *row = reinterpret_cast<const std::uint16_t *>(bitmap->line[y]);
        for (int x = 0; x < bitmap->w; ++x)
            hash = (hash ^ row[x]) * 1099511628211u;
    }
    return hash;
}
