// The show: its state, the opening frame, the scroller, the sequence and the fourteen scenes,
// played on whatever stage the platform gives it.
#pragma once

#include "platform/platform.h"

inline constexpr int kSceneCount = 14;

// How a show ended: `finished` is false when Escape stopped it. The disc mesh's counts are the
// two numbers the shutdown prints.
struct ShowOutcome {
    bool finished;
    int disc_quads;
    int disc_sprites;
};
// Builds the show's state from the pack, shows the opening frame and plays the fourteen scenes.
// Changes the pack's `dvarn` and `logo1` pictures in place.
ShowOutcome play_show(const Stage &stage, DATAFILE *pack);

// Called before scene `scene` (1 to 14) with the state it starts from; `user` is the stage's.
struct ShowState;
using SceneHook = void (*)(void *user, int scene, const ShowState &state);

// play_show with a choice of scenes: builds a fresh state, shows the opening frame and plays
// scenes first to last (a range from the middle starts them from the fresh state, not from what
// the earlier scenes would have left).
ShowOutcome play_scenes(const Stage &stage, DATAFILE *pack, int first, int last,
                        SceneHook before_scene = nullptr);
