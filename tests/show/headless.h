// The show without a display: a memory bitmap as the screen, a clock that advances by the frame
// period instead of waiting, Escape scripted by the test, and a record of what reached the screen.
#pragma once

#include "show/scenes.h"
#include "tests/support/show_pack.h"

#include <allegro.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Events, one character each, kept per scene (0 is the opening frame).
inline constexpr char kPresented = 'P';
inline constexpr char kWaitSlow = 'w'; // limit 49
inline constexpr char kWaitFast = 'f'; // limit 19
inline constexpr char kWaitOther = '?';
inline constexpr char kClockReset = 'R';
inline constexpr char kMusicStarted = 'M';

struct HeadlessStage {
    HeadlessStage();
    ~HeadlessStage();
    HeadlessStage(const HeadlessStage &) = delete;
    HeadlessStage &operator=(const HeadlessStage &) = delete;

    Stage stage();

    BITMAP *screen;
    // Escape reads true from this copy on (1 = the opening frame); 0 never.
    int escape_from_copy = 0;

    int scene = 0;
    const ShowState *state = nullptr; // from the first scene on
    std::array<std::string, kSceneCount + 1> events;
    std::vector<std::uint64_t> digests; // one per copy to the screen
    std::int64_t clock_ms = 0;          // advanced by limit + 1 per wait
    int copies = 0;

    std::function<void(HeadlessStage &)> on_copy;               // after each copy is recorded
    std::function<void(int scene, const ShowState &)> on_scene; // before each scene
};

// The scene hook for play_scenes, with the HeadlessStage as the stage's user.
void mark_scene(void *user, int scene, const ShowState &state);
