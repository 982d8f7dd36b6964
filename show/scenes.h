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
void play_bump_panel(ShowState &show);            // 9
void play_fountain_receding(ShowState &show);     // 10
void play_star_fly_through(ShowState &show);      // 11
void play_light_balls_shrinking(ShowState &show); // 12
void play_logo_zoom_out(ShowState &show);         // 13
void play_logo_still_closing(ShowState &show);    // 14
