// The fourteen scenes, in the order the show plays them, and the sequence that runs them
// (private to show/ and its tests).
#pragma once

#include "show/state.h"

void play_logo_still_opening(ShowState &show);    // 1: the music starts
void play_logo_zoom_in(ShowState &show);          // 2
void play_light_balls_growing(ShowState &show);   // 3
void play_tunnel_build(ShowState &show);          // 4
void play_star_flight(ShowState &show);           // 5
void play_dot_clouds(ShowState &show);            // 6
void play_fountain_approach(ShowState &show);     // 7
void play_fountain_motion(ShowState &show);       // 8
void play_bump_disc(ShowState &show);             // 9
void play_fountain_receding(ShowState &show);     // 10
void play_star_fly_through(ShowState &show);      // 11
void play_light_balls_shrinking(ShowState &show); // 12
void play_logo_zoom_out(ShowState &show);         // 13
void play_logo_still_closing(ShowState &show);    // 14

inline constexpr int kSceneCount = 14;

// Called before scene `scene` (1 to 14) with the state it starts from; `user` is the stage's.
using SceneHook = void (*)(void *user, int scene, const ShowState &state);

// play_show with a choice of scenes: builds a fresh state, shows the opening frame and plays
// scenes first to last (a range from the middle starts them from the fresh state, not from what
// the earlier scenes would have left).
ShowOutcome play_scenes(const Stage &stage, DATAFILE *pack, int first, int last,
                        SceneHook before_scene = nullptr);
