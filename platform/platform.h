// Everything of the show that touches the operating system: start-up and shutdown, the resource
// pack appended to the executable, the frame clock, the console, the module player, and the seam
// (`Stage`) through which one show runs on a real screen, on a virtual clock or in a page.
#pragma once

#include "geometry/screen.h"

#include <allegro.h>
#include <xmp.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// --- The resource pack -------------------------------------------------------------------------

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

// What the show requires of each picture; the pack script and the build read the same names from
// assets/pack.list, and a test holds the two together.
struct PackPicture {
    std::string_view name;
    int w, h;
};
inline constexpr std::array<PackPicture, kPackPictureCount> kPackPictures = {{
    {"bitmap", 28, 10},
    {"boll", 196, 196},
    {"dvarn", 50, 10},
    {"frame", kScreenWidth, kScreenHeight},
    {"lit", 636, 16},
    {"logo1", kScreenWidth, kScreenHeight},
    {"star", 8, 8},
    {"vb", 15, 15},
    {"zblo", 24, 24},
    {"zgron", 24, 24},
    {"zplatta", 255, 255},
    {"zrod", 24, 24},
}};
inline constexpr std::string_view kPackModuleName = "zz";
// The enum and the table are two spellings of one order: a picture moved in one and not the other
// stops the build here.
static_assert(
    kPackPictures[kPackBitmap].name == "bitmap" && kPackPictures[kPackBoll].name == "boll" &&
    kPackPictures[kPackDvarn].name == "dvarn" && kPackPictures[kPackFrame].name == "frame" &&
    kPackPictures[kPackLit].name == "lit" && kPackPictures[kPackLogo1].name == "logo1" &&
    kPackPictures[kPackStar].name == "star" && kPackPictures[kPackVb].name == "vb" &&
    kPackPictures[kPackZblo].name == "zblo" && kPackPictures[kPackZgron].name == "zgron" &&
    kPackPictures[kPackZplatta].name == "zplatta" && kPackPictures[kPackZrod].name == "zrod");

// The show's 16-bit pixels are 5-6-5 with red in bits 11 to 15; pictures take the layout that is
// current while the pack loads, so load_pack sets it first.
void use_show_pixel_layout();
// The resource pack appended to `file` (this executable when nullptr), the one way every program
// and test loads it: 16-bit colour in the show's pixel layout and the module type registered
// first, then our own reading of the pack, and only when that found nothing wrong the library's
// loader, then the pictures checked. Needs the library installed (a display or not). Returns
// nullptr with `error` one line naming the refusal; `playable_tune`, when given, says whether the
// pack held a playable tune, also when its pictures were refused. Without `with_player` (the
// player failed to install) the tune stays raw bytes and the show plays silent.
DATAFILE *load_pack(const char *file, std::string &error, bool *playable_tune = nullptr,
                    bool with_player = true);
// Names what is wrong with a loaded pack's pictures, or returns "" when all twelve are usable.
std::string check_pack_pictures(const DATAFILE *pack);
// A picture of a loaded pack.
inline BITMAP *pack_picture(DATAFILE *pack, PackObject index) {
    return static_cast<BITMAP *>(pack[index].dat);
}

// --- The module player -------------------------------------------------------------------------

// Datafile type of the pack's module object.
constexpr int kDatXm = ('X' << 24) | ('M' << 16) | (' ' << 8) | ' ';
constexpr int kModuleRate = 44100;
// The tune's channels, as the player is installed for them.
constexpr int kTuneChannels = 32;

// A playable module: the bytes of the XM file and libxmp's context holding it.
struct Module {
    std::vector<unsigned char> bytes;
    xmp_context context = nullptr;
};

// Registers the pack's module type with the datafile loader; returns 0, negative on failure.
int install_mod(int channels);
bool mod_installed();
// Starts the module from its beginning; it plays once when `loop` is false.
void play_mod(Module *module, bool loop);
// Stops the music and releases the stream and the timer callback.
void remove_mod();
// The clock_ms() instant at which the music last started through the stage is heard (-1 before).
std::int64_t music_heard_ms();
// How long after now the music just started will be heard, in ms: it waits (sleeping) until the
// mixer has taken the music's first samples, then adds what the sound device holds before them.
// 0 without music.
int music_delay_ms();
// Loads an XM file's bytes as a playable module (nullptr when libxmp refuses them).
Module *load_module(const void *bytes, long size);
void destroy_module(Module *module);
// The music of a loaded pack as a playable module, or nullptr.
Module *pack_module(const DATAFILE *pack);

// --- The frame clock ---------------------------------------------------------------------------

// The show's clock: milliseconds of the system's monotonic clock. A wait sleeps to its deadline
// on it; no timer callback has to count milliseconds for it.
std::int64_t clock_ms();

// Frame deadlines on a nominal grid of milliseconds. A frame lasts its period (limit + 1) or, when
// its own work takes longer, that long: a slow frame lengthens the show and nothing is skipped.
// Lateness in waking up is not work, so it is carried into the next deadline instead of being
// added to the show's length.
struct FrameGrid {
    std::int64_t release = 0; // nominal instant the last frame was let go
    std::int64_t woke = 0;    // instant the last wait actually returned
};
// The instant the next frame may go, for a wait entered at `now`.
std::int64_t frame_deadline(const FrameGrid &grid, int limit, std::int64_t now);
// Records that the wait for `deadline` returned at `now`.
void frame_released(FrameGrid &grid, std::int64_t deadline, std::int64_t now);
// Starts the grid afresh at `now`: the next frame lasts its period from here.
void restart_frame_clock(FrameGrid &grid, std::int64_t now);

// Sleeps until the frame's deadline (never spins).
void wait_frame(int limit);
// The show's own grid started afresh, where a scene sets the clock back before its first frame.
void restart_frame_clock();
bool escape_pressed();

// --- The seam ----------------------------------------------------------------------------------

// Where a frame reaches the screen, where the show waits for the clock and where it reads Escape.
// The real show uses the screen, the frame clock (sleeping to deadlines on the monotonic clock)
// and the key table; tests and the capture put a memory bitmap, a virtual clock and a scripted
// Escape in their place.
struct Stage {
    BITMAP *screen = nullptr;
    void (*wait_frame)(void *user, int limit) = nullptr;
    void (*restart_frame_clock)(void *user) = nullptr;
    bool (*escape_pressed)(void *user) = nullptr;
    void (*presented)(void *user, BITMAP *screen) = nullptr; // after each copy; may stay null
    // Scene 1 starts the music here; a stage that leaves it null plays the show silent.
    void (*start_music)(void *user) = nullptr;
    // Copies a finished frame to the screen; null copies it to `screen`, stretched by a whole
    // multiple when `screen` is bigger.
    void (*present)(void *user, BITMAP *frame) = nullptr;
    void *user = nullptr;
};
// The seams of the real show: the library's screen, the frame clock, the key table.
Stage screen_stage();

// --- The screen --------------------------------------------------------------------------------

// Where the 640x480 frame lands on the screen, in device pixels.
struct FramePlace {
    int x = 0, y = 0, w = kScreenWidth, h = kScreenHeight;
};
// Full screen: the largest picture of the frame's 4:3 that a screen_w x screen_h screen holds,
// centred, black pillars at the sides of a wide screen and bars above and below a narrow one.
FramePlace full_screen_place(int screen_w, int screen_h);
// The window: the frame `scale` times over, at the top left of the screen bitmap.
FramePlace window_place(int scale);
// For each of the `to` device pixels across (or down) a picture scaled nearest-neighbour, the
// source pixel of the `from` it shows: floor(i * from / to), which spreads the larger blocks
// evenly. The screen and the capture's large videos both scale by it.
std::vector<int> nearest_map(int from, int to);
// Nearest-neighbour scaling onto one place; its column table is built once per place.
struct FrameScaler {
    FramePlace place;
    std::vector<int> source_x; // the frame column each device column of the place shows
};
FrameScaler make_frame_scaler(FramePlace place);
// Copies the 640x480 `frame` into `target`'s rows inside the place, through `line`: device
// pixel (c, r) of the place shows frame pixel (c * 640 / w, r * 480 / h) rounded down, so every
// frame pixel is a block of the floor or the ceiling of the scale, spread evenly, never blended.
// Nothing outside the place is touched.
void scale_frame(const FrameScaler &scaler, const BITMAP *frame, BITMAP *target);
// The frame back from a target it was scaled into: the first device pixel of each block.
void unscale_frame(const FrameScaler &scaler, const BITMAP *target, BITMAP *frame);

// Alt+Enter switches between full screen and the window; the frame wait calls this once its
// deadline is set, so the switch takes time from the wait and the frame grid carries across it.
void switch_screen_if_asked();

// --- Start-up and shutdown ---------------------------------------------------------------------

// Start-up messages, ISO-8859-1 bytes.
extern const char kMessageNoSound[];
extern const char kMessageNoPlayer[];
extern const char kMessageNoModule[];

enum class ScreenMode { full_screen, window };
// Brings the library, the timer, keyboard, sound, module player and pack up, then covers the
// screen or opens the window (SHOW_SCALE in the environment asks for the window too; a screen
// that cannot be covered falls back to it, with a line on stderr). Returns 0, or the exit status
// when the show cannot run (the reason is on stderr). `install_player` installs the module
// player (a test passes one that fails).
int show_startup(ScreenMode mode = ScreenMode::window,
                 int (*install_player)(int channels) = install_mod);
// The pack loaded by show_startup.
DATAFILE *show_pack();
// The pack's music as a playable module, or nullptr when there is none.
Module *show_module();
// The whole multiple of the screen's 640x480 the window is opened at: SHOW_SCALE from the
// environment (1 to 3), or the largest that fits a desktop of `desktop_w` x `desktop_h` (0 when
// unknown).
int window_scale(const char *setting, int desktop_w, int desktop_h);

// After the last scene: music and screen off, pack released, then the two key waits around the
// disc mesh's counts.
void show_shutdown(int disc_quads, int disc_sprites);
