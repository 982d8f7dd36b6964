// The show's spine: start-up, the frame clock, the resource pack, the seams that let one show
// run on a real screen and in tests, and the shutdown.
#pragma once

#include <allegro.h>

#include <atomic>
#include <string>

// Objects of the resource pack, by index: the pack is reached by position, never searched by name.
enum PackObject : int {
    kPackBitmap = 0,
    kPackBoll,
    kPackDvarn,
    kPackFrame,
    kPackLit,
    kPackLogo1,
    kPackStar,
    kPackVb,
    kPackZblo,
    kPackZgron,
    kPackZplatta,
    kPackZrod,
    kPackZz,
    kPackPictureCount = kPackZz,
};

// The millisecond tick counter, advanced by the library's timer thread.
extern std::atomic<int> frame_timer;
void tick_handler();
// Busy-waits while the counter is at most `limit`, then restarts it from 0.
void wait_frame(int limit);
void reset_frame_timer();
bool escape_pressed();

// Where a frame reaches the screen, where the show waits for the clock and where it reads Escape.
// The real show uses the screen, the tick counter and the key table; tests and the capture put a
// memory bitmap, a virtual clock and a scripted Escape in their place.
struct Stage {
    BITMAP *screen = nullptr;
    void (*wait_frame)(void *user, int limit) = nullptr;
    void (*reset_clock)(void *user) = nullptr;
    bool (*escape_pressed)(void *user) = nullptr;
    void (*presented)(void *user, BITMAP *screen) = nullptr; // after each copy; may stay null
    // Scene 1 starts the music here; a stage that leaves it null plays the show silent.
    void (*start_music)(void *user) = nullptr;
    void *user = nullptr;
};
// The seams of the real show: the library's screen, the tick counter, the key table.
Stage screen_stage();

// Start-up messages, ISO-8859-1 bytes.
extern const char kMessageNoSound[];
extern const char kMessageNoPlayer[];
extern const char kMessageNoModule[];

// Brings the library, the timer, keyboard, sound, module player and pack up, then enters the
// graphics mode. Returns 0, or the exit status when the show cannot run (the reason is on stderr).
int show_startup();
// The pack appended to this executable, loaded by the library once our own reading found nothing
// wrong with it. nullptr otherwise, with `damage` naming what is wrong, or "" when there is no
// pack at all (no trailer, or a chunk that does not fill the bytes before it).
DATAFILE *load_appended_pack(std::string &damage);
// The pack loaded by show_startup.
DATAFILE *show_pack();
// The pack's music as a playable module, or nullptr when there is none.
struct Module;
Module *show_module();
// The music of a loaded pack as a playable module, or nullptr.
Module *pack_module(const DATAFILE *pack);
// The show's 16-bit pixels are 5-6-5 with red in bits 11 to 15; pictures take the layout that is
// current while the pack loads, so this comes first.
void use_show_pixel_layout();
// Names what is wrong with a loaded pack's pictures, or returns "" when all twelve are usable.
std::string check_pack_pictures(const DATAFILE *pack);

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

// After the last scene: music and screen off, pack released, then the two key waits around the
// disc mesh's counts.
void show_shutdown(int disc_quads, int disc_sprites);
