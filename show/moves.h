// Moves that several scenes share: the zoomed picture, the swing toward a centre and the flight
// through the star field (private to show/ and its tests).
#pragma once

#include "show/state.h"

#include <cstdint>

// --- Zoom ----------------------------------------------------------------------------------------

// The size a full-screen picture is drawn at. Each step scales it by 1.024, the product or
// quotient formed in double precision and kept in single precision.
struct Zoom {
    float w, h;
};
void zoom_in(Zoom &zoom);
void zoom_out(Zoom &zoom);
// The 640x480 `picture` centred on the screen at the zoom's size, truncated. The source
// rectangle is one column and one row short of the picture, so the zoom never samples its last
// column or row.
void draw_zoomed(ShowState &show, BITMAP *picture, Zoom zoom);

// --- Swing ---------------------------------------------------------------------------------------

// One axis of a swing about `centre`: the velocity turns toward it by 0.1 a frame (not at all
// when the position is exactly on it), then the position moves by the velocity. No damping, so
// the swing never dies down.
void pull_toward(float &position, float &velocity, float centre);

// --- Star flight ---------------------------------------------------------------------------------

// The depth window the flights draw their stars, tunnel and dots in.
struct DepthWindow {
    std::int32_t near, far;
};
inline constexpr DepthWindow kFlightWindow = {-400, 1500};
void render_in_flight(ShowState &show, const Mesh &mesh);

inline constexpr int kStarCount = 150;
// The resting field is two copies of the same stars this far apart in depth: putting the stars
// back after they have flown this far continues the motion without a jump.
inline constexpr int kFieldDepth = 15000;
inline constexpr int kFlightSpeed = 90; // depth units per frame, toward the viewer

// Appends kStarCount stars at random places of one field depth to `mesh`.
void add_random_stars(ShowState &show, Mesh &mesh);
// Brings the stars one frame nearer; once they have flown a field depth (the countdown has run
// out) they go back to the resting field, unless `may_restore` is false.
void fly_stars(ShowState &show, bool may_restore);
// The flight's frame number and countdown move on by one frame.
void count_flight_frame(ShowState &show);
