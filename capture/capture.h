// show-capture: the show played on a nominal clock and written as a video with its music, as
// PNG stills or as a contact sheet.
#pragma once

#include "platform/platform.h"
#include "show/show.h"

#include <allegro.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The video's frame period: each frame shows the screen at one 20 ms instant of the nominal clock.
inline constexpr int kCaptureFrameMs = 20;
inline constexpr int kCaptureFps = 1000 / kCaptureFrameMs;
inline constexpr int kSamplesPerFrame = kModuleRate / kCaptureFps; // stereo sample frames
static_assert(kSamplesPerFrame * kCaptureFps == kModuleRate, "a whole number of samples a frame");

// --- What the user asked for -------------------------------------------------------------------

struct FrameSpan {
    std::int64_t first, last; // inclusive
    bool operator==(const FrameSpan &) const = default;
};

// A high-definition frame: the 4:3 picture at the frame's full height, its aspect kept, black
// pillars either side. Each source pixel becomes a block of whole device pixels, nearest
// neighbour, the wider and narrower blocks spread evenly (2 or 3 a pixel at 1080p, 1 or 2 at
// 720p); never blended.
struct FrameSize {
    int width = 0, height = 0; // 0: the picture's own 640x480 (times --scale)
    bool operator==(const FrameSize &) const = default;
    bool hd() const { return width > 0; }
    int picture_width() const { return height * 4 / 3; }
    int picture_left() const { return (width - picture_width()) / 2; }
};
// The named sizes --size takes.
inline constexpr FrameSize kSize1080p{1920, 1080}, kSize720p{1280, 720};

struct CaptureOptions {
    std::string video_path; // "" when no video is wanted
    int first_scene = 1, last_scene = kSceneCount;
    int scale = 1;  // whole factor, nearest neighbour
    FrameSize size; // a high-definition frame for the video and the stills, or none
    std::string png_dir;
    int png_every = 0;                 // 0: use png_frames
    std::vector<FrameSpan> png_frames; // show frame numbers
    std::string sheet_path;
    std::string timeline_path; // "scene N MS" lines and "end MS"
    std::string digests_path;  // "FRAME DIGEST" lines
    bool help = false;
};

// Reads the command line (argv[0] is skipped). Returns "" or a one-line reason.
std::string parse_capture_options(int argc, const char *const *argv, CaptureOptions &options);
// The text of --help.
std::string capture_usage();
// True when the frame is one of the PNG stills asked for.
bool wants_still(const CaptureOptions &options, std::int64_t frame);

// --- The nominal clock -------------------------------------------------------------------------

// One video frame: the picture the screen holds at the instant index x 20 ms of the show.
struct CapturedFrame {
    std::int64_t index; // show frame number, counted from the show's first instant
    int scene;          // the scene that presented the picture; 0 for the opening frame
    bool changed;       // something was presented since the previous video frame
    BITMAP *picture;
};

// The Stage's seams on a virtual clock: each wait advances the nominal time by the frame period
// (limit + 1 ms) at once, and every 20 ms instant that the wait passes becomes a frame, from the
// start of `first_scene` on. Escape is never pressed; `stop` ends the show as Escape would.
struct CaptureClock {
    BITMAP *screen = nullptr;
    int first_scene = 1;
    std::function<void(const CapturedFrame &)> on_frame;
    std::function<void(int scene)> on_scene; // before each scene, may stay empty
    bool stop = false;

    std::int64_t now_ms = 0;
    std::int64_t next_index = 0; // first instant not yet passed
    std::int64_t first_index = -1;
    std::int64_t frames = 0; // emitted so far
    std::int64_t music_ms = -1;
    int scene = 0;
    int picture_scene = 0;
    bool changed = true;
};

// The stage that plays the show on the clock; `clock` must outlive the show.
Stage capture_stage(CaptureClock &clock);
// Before each scene; frames are recorded from the start of clock.first_scene on.
void begin_scene(CaptureClock &clock, int scene);
// begin_scene as play_scenes' hook, with the clock as the stage's user.
void capture_scene_hook(void *user, int scene, const ShowState &state);
// After the last scene: the frame of the first instant that shows the last picture.
void finish_clock(CaptureClock &clock);

// Nominal length of each scene in milliseconds, for the progress estimate only.
std::int64_t nominal_scene_ms(int scene);

// --- The music ---------------------------------------------------------------------------------

// Position on the show's timeline, in stereo sample frames at kModuleRate.
constexpr std::int64_t sample_at_ms(std::int64_t ms) {
    return ms * kModuleRate / 1000;
}

// The tune, rendered by its own libxmp context from the module's bytes, played once.
class TuneTrack {
  public:
    TuneTrack(const unsigned char *bytes, long size);
    ~TuneTrack();
    TuneTrack(const TuneTrack &) = delete;
    TuneTrack &operator=(const TuneTrack &) = delete;

    bool ok() const { return context_ != nullptr; }
    // Samples [first, first + count) of the show's timeline (16-bit stereo, interleaved) with
    // the tune starting at sample `music_start` (-1: it has not started). Silence before and
    // after the tune.
    void render(std::int64_t first, int count, std::int64_t music_start, std::int16_t *out);

  private:
    void restart();
    void play(std::int16_t *out, int count);
    void *context_ = nullptr;
    std::int64_t played_ = 0; // sample frames of the tune rendered so far
    bool ended_ = false;
};

// --- Outputs -----------------------------------------------------------------------------------

// The picture as 8-bit RGB triples, channels widened by the library's own tables.
std::vector<unsigned char> picture_rgb(BITMAP *picture);
// The matrix from RGB to YUV: BT.601 for standard definition, BT.709 for high definition, as
// players assume for each.
enum class YuvMatrix { bt601, bt709 };
// The picture in planar 4:2:0 (Y, then U, then V), studio range, for the encoder; even width and
// height.
void picture_yuv420(BITMAP *picture, std::vector<std::uint8_t> &out,
                    YuvMatrix matrix = YuvMatrix::bt601);
// Where each device pixel of the picture area of a frame of `size` takes its source pixel from.
struct FrameMaps {
    FrameSize size;
    std::vector<int> columns; // one per column of the picture area
    std::vector<int> rows;    // one per row of the frame
};
FrameMaps frame_maps(FrameSize size, int picture_width, int picture_height);
// The picture scaled nearest-neighbour into `frame` (16-bit, of the maps' size) with black
// pillars.
void scale_to_frame(BITMAP *picture, BITMAP *frame, const FrameMaps &maps);
// The same frame in planar 4:2:0, BT.709, byte for byte what picture_yuv420 makes of
// scale_to_frame's picture, without making that picture: each source pixel is looked up once a
// row, and a row repeated below is copied.
void frame_yuv420(BITMAP *picture, const FrameMaps &maps, std::vector<std::uint8_t> &out);
// Writes the picture as an RGB PNG; "" or the reason.
std::string write_png(BITMAP *picture, const std::string &path);
// write_png to a temporary name beside `path`, renamed when complete.
std::string write_png_whole(BITMAP *picture, const std::string &path);
// "DIR/frame-000123.png"
std::string still_path(const std::string &dir, std::int64_t frame);

// First, middle and last frame of each scene, in small copies, labelled on one sheet.
class ContactSheet {
  public:
    ContactSheet(int first_scene, int last_scene);
    ~ContactSheet();
    ContactSheet(const ContactSheet &) = delete;
    ContactSheet &operator=(const ContactSheet &) = delete;

    void add(const CapturedFrame &frame);
    // Lays the sheet out; the caller owns nothing, the sheet keeps it.
    BITMAP *compose();

    struct Pick {
        std::int64_t first = -1, middle = -1, last = -1;
    };
    Pick picks(int scene) const;

  private:
    void close_run();
    int first_scene_, last_scene_;
    std::vector<Pick> picks_;                   // per scene of the range
    std::vector<std::vector<BITMAP *>> chosen_; // first, middle, last per scene
    // The scene whose frames are arriving: a small copy per picture, and per frame the copy it
    // shows, since its middle and last frames are known only when it ends.
    int run_scene_ = 0;
    std::int64_t run_first_ = 0;
    std::vector<BITMAP *> run_thumbs_;
    std::vector<int> run_frames_;
    BITMAP *sheet_ = nullptr;
};

// ffmpeg as a child: raw 4:2:0 frames on its standard input, the music on descriptor 3, an MP4
// (H.264 and AAC) written to a temporary name and renamed once ffmpeg has finished well.
class Encoder {
  public:
    Encoder();
    ~Encoder();
    Encoder(const Encoder &) = delete;
    Encoder &operator=(const Encoder &) = delete;

    // "" or a one-line reason; nothing is left behind on failure.
    std::string start(const std::string &path, int scale, FrameSize size = {});
    // Both return false once ffmpeg takes no more.
    bool write_video(const std::vector<std::uint8_t> &yuv420);
    bool write_audio(const std::int16_t *samples, int count);
    // Ends the streams and waits for ffmpeg; "" and the file in place, or the reason.
    std::string finish();
    // Stops ffmpeg and removes what it wrote. With `let_it_end`, ffmpeg (which has stopped
    // reading) gets a moment to end by itself; returns how it ended, "" when it was stopped.
    std::string abandon(bool let_it_end = false);

  private:
    struct PipeWriter;
    std::unique_ptr<PipeWriter> video_, audio_;
    int pid_ = -1;
    std::string path_, partial_;
};

// The ffmpeg found on PATH, or "".
std::string find_ffmpeg();

// --- Progress on the terminal ----------------------------------------------------------------

// "scene  5/14 [######------] frame   3120/13113   412 fps 0:21 left"
std::string progress_line(int scene, std::int64_t done, std::int64_t total, double fps);

struct ProgressBar {
    bool on = false; // standard output is a terminal
    std::int64_t total = 0;
    std::chrono::steady_clock::time_point start, last_draw;
};
ProgressBar start_progress(std::int64_t total_frames);
// Redraws the line at most ten times a second.
void show_progress(ProgressBar &bar, int scene, std::int64_t done);
// Clears the line.
void end_progress(ProgressBar &bar);

// --- The whole capture -------------------------------------------------------------------------

// The pack appended to show-capture, loaded without a display. Returns nullptr and sets `error`
// when it cannot.
DATAFILE *load_capture_pack(std::string &error);

// Runs a capture as the command line asked, with the pack `loader` gives (it is called once
// the outputs are known to be writable); the process's exit status, 2 when the pack is missing or
// damaged.
using PackLoader = DATAFILE *(*)(std::string &error);
int run_capture(const CaptureOptions &options, PackLoader loader = load_capture_pack);
