/*
 * Runs a whole capture. run_capture checks every requested output, loads the pack, and then plays
 * the scenes on a capture clock that calls back once per frame and once per scene. Those callbacks
 * stream video, stills and digests, and collect the sheet and timeline, which are written after
 * the show. The callbacks share the clock, the error string and the buffers with the rest of
 * run_capture, and set clock.stop to end the show early. Exit status is 0 on success, 1 for a
 * failed output or an early stop, 2 for an unloadable pack and 130 for an interrupt.
 */
#include "capture/capture.h"
#include "geometry/pixels.h"
#include "geometry/screen.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// Written only by the signal handler and read between frames. sig_atomic_t keeps each write and
// read whole.
volatile sig_atomic_t interrupted = 0;

void on_interrupt(int) {
    interrupted = 1;
}

void say_error(const std::string &what) {
    std::fprintf(stderr, "show-capture: %s\n", what.c_str());
    std::fflush(stderr);
}

std::string prepare_still_dir(const std::string &dir) {
    // An existing folder is accepted. The stat test then rejects a path that exists as a file, and
    // access checks write permission.
    if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST)
        return "cannot write stills to " + dir + ": " + std::strerror(errno);
    struct stat info;
    if (stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return "cannot write stills to " + dir + ": not a folder";
    if (access(dir.c_str(), W_OK) != 0)
        return "cannot write stills to " + dir + ": " + std::strerror(errno);
    return "";
}

// The sheet is written last; a path that cannot take it should fail before the show is played.
std::string probe_writable(const std::string &path) {
    // This is the same ".part" name that write_whole and write_png_whole use later, so a missing
    // folder or a denied write shows up now.
    const std::string partial = path + ".part";
    FILE *f = std::fopen(partial.c_str(), "wb");
    if (!f) return "cannot write " + path + ": " + std::strerror(errno);
    std::fclose(f);
    std::remove(partial.c_str());
    return "";
}

// The text to a temporary name beside `path`, renamed when complete.
std::string write_whole(const std::string &path, const std::string &text) {
    const std::string partial = path + ".part";
    FILE *f = std::fopen(partial.c_str(), "wb");
    const bool written = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose runs whenever the file opened, even after a short write, so the handle is never
    // leaked. errno is kept from whichever step failed, before remove can change it.
    if ((f && std::fclose(f) != 0) || !written || std::rename(partial.c_str(), path.c_str()) != 0) {
        const int why = errno;
        std::remove(partial.c_str());
        return "cannot write " + path + ": " + std::strerror(why);
    }
    return "";
}

// Sums the nominal lengths of the chosen scenes and divides by the frame length; the +1 counts
// frame 0. With 1000 ms of scenes and 20 ms frames, this gives 51.
std::int64_t expected_frames(const CaptureOptions &options) {
    std::int64_t ms = 0;
    for (int scene = options.first_scene; scene <= options.last_scene; ++scene)
        ms += nominal_scene_ms(scene);
    return ms / kCaptureFrameMs + 1;
}

// These deleters let unique_ptr free the pack and the bitmaps on every return path below.
struct PackDeleter {
    void operator()(DATAFILE *pack) const { unload_datafile(pack); }
};
struct BitmapDeleter {
    void operator()(BITMAP *bitmap) const { destroy_bitmap(bitmap); }
};

} // namespace

DATAFILE *load_capture_pack(std::string &error) {
    // The library is started with no display driver; a failure message is read from allegro_error.
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0) {
        error = std::string("cannot start the library: ") + allegro_error;
        return nullptr;
    }
    return load_pack(nullptr, error);
}

int run_capture(const CaptureOptions &options, PackLoader loader) {
    signal(SIGPIPE, SIG_IGN); // a vanished ffmpeg shows as a failed write
    // The first Ctrl-C ends the capture cleanly at the next frame; a second one ends it at once.
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    // Every output is checked before the show is played, so a bad path costs no waiting.
    Encoder encoder;
    const bool video = !options.video_path.empty();
    if (video) {
        // The encoder is started before the pack loads, so a bad video path exits with 1 without
        // playing anything.
        if (std::string e = encoder.start(options.video_path, options.scale, options.size);
            !e.empty()) {
            say_error(e);
            return 1;
        }
    }
    if (!options.png_dir.empty()) {
        if (std::string e = prepare_still_dir(options.png_dir); !e.empty()) {
            say_error(e);
            return 1;
        }
    }
    for (const std::string *path :
         {&options.sheet_path, &options.timeline_path, &options.digests_path}) {
        if (path->empty()) continue;
        if (std::string e = probe_writable(*path); !e.empty()) {
            say_error(e);
            return 1;
        }
    }

    std::string error;
    // The loader returns the pack or null, with its message left in `error`.
    std::unique_ptr<DATAFILE, PackDeleter> pack(loader(error));
    if (!pack) {
        // The status the show ends with when its pack is missing or damaged.
        say_error(error);
        return 2;
    }
    std::optional<TuneTrack> tune;
    if (video) {
        if (const Module *module = pack_module(pack.get()))
            tune.emplace(module->bytes.data(), static_cast<long>(module->bytes.size()));
        // A missing or unplayable tune only warns; the capture carries on.
        if (!tune || !tune->ok()) say_error("the pack holds no playable tune: the video is silent");
    }

    std::unique_ptr<BITMAP, BitmapDeleter> screen(
        create_bitmap_ex(16, kScreenWidth, kScreenHeight));
    clear_to_color(screen.get(), 0);
    std::optional<ContactSheet> sheet;
    if (!options.sheet_path.empty()) sheet.emplace(options.first_scene, options.last_scene);
    ProgressBar progress = start_progress(expected_frames(options));

    CaptureClock clock;
    clock.screen = screen.get();
    clock.first_scene = options.first_scene;
    std::vector<std::int16_t> samples(static_cast<size_t>(kSamplesPerFrame) * 2);
    // -1 means no frame's audio is waiting. Otherwise it holds the index of the frame whose audio
    // follows the next picture.
    std::int64_t audio_pending = -1;
    std::vector<std::uint8_t> yuv; // converted again only when the screen has changed
    // A high-definition size: the video converted from the screen through the maps, and the
    // stills scaled into a frame of that size.
    const FrameMaps maps = frame_maps(options.size, kScreenWidth, kScreenHeight);
    std::unique_ptr<BITMAP, BitmapDeleter> framed(
        options.size.hd() && !options.png_dir.empty()
            ? create_bitmap_ex(16, options.size.width, options.size.height)
            : nullptr);
    // The music of a frame goes out with the next frame's picture: by then no start of the music
    // can still fall inside it.
    auto write_audio_of = [&](std::int64_t index) {
        // A negative music_ms is passed on as sample -1.
        const std::int64_t music = clock.music_ms < 0 ? -1 : sample_at_ms(clock.music_ms);
        if (tune)
            tune->render(index * kSamplesPerFrame, kSamplesPerFrame, music, samples.data());
        else
            std::fill(samples.begin(), samples.end(), 0);
        return encoder.write_audio(samples.data(), kSamplesPerFrame);
    };
    std::string digests;
    clock.on_frame = [&](const CapturedFrame &frame) {
        if (video) {
            // yuv is empty only before the first frame, so the first picture is always converted.
            // After that, an unchanged frame reuses the last conversion.
            if (frame.changed || yuv.empty()) {
                if (options.size.hd())
                    frame_yuv420(frame.picture, maps, yuv);
                else
                    picture_yuv420(frame.picture, yuv);
            }
            // This frame's picture goes out first, then the previous frame's audio, and then this
            // frame becomes the pending one.
            if (!encoder.write_video(yuv) ||
                (audio_pending >= 0 && !write_audio_of(audio_pending))) {
                error = "ffmpeg stopped taking the video";
                clock.stop = true;
                return;
            }
            audio_pending = frame.index;
        }
        if (wants_still(options, frame.index)) {
            BITMAP *still = frame.picture;
            // framed exists only for a high-definition size with stills requested.
            if (framed) {
                scale_to_frame(frame.picture, framed.get(), maps);
                still = framed.get();
            }
            if (std::string e = write_png_whole(still, still_path(options.png_dir, frame.index));
                !e.empty()) {
                error = e;
                clock.stop = true;
                return;
            }
        }
        if (sheet) sheet->add(frame);
        if (!options.digests_path.empty()) {
            char line[48];
            // One line per frame: its index, then its 64-bit digest as 16 hex digits.
            std::snprintf(line, sizeof line, "%lld %016llx\n", static_cast<long long>(frame.index),
                          static_cast<unsigned long long>(frame_digest(frame.picture)));
            digests += line;
        }
        show_progress(progress, clock.scene, clock.frames);
        if (interrupted) clock.stop = true;
    };
    std::string timeline;
    clock.on_scene = [&](int scene) {
        timeline += "scene " + std::to_string(scene) + " " + std::to_string(clock.now_ms) + "\n";
        show_progress(progress, scene, clock.frames);
        if (interrupted) clock.stop = true;
    };

    const ShowOutcome outcome =
        play_scenes(capture_stage(clock), pack.get(), 1, options.last_scene, capture_scene_hook);
    // finish_clock runs only for a show that played to its end with nothing stopping it.
    if (outcome.finished && !clock.stop) finish_clock(clock);
    // The last frame's audio is still pending after the show, so it is written here.
    if (video && !clock.stop && audio_pending >= 0 && !write_audio_of(audio_pending))
        error = "ffmpeg stopped taking the music";
    end_progress(progress);
    if (interrupted || !error.empty() || !outcome.finished) {
        // The encoder is abandoned on any failure. Its own message, if it has one, replaces the
        // earlier error.
        const std::string ffmpeg_ended = encoder.abandon(!interrupted);
        if (!ffmpeg_ended.empty()) error = ffmpeg_ended;
        if (interrupted) {
            say_error(video ? "interrupted: no video written" : "interrupted");
            // 130 is the usual shell status for a process ended by SIGINT (128 + 2).
            return 130;
        }
        say_error(error.empty() ? "the show stopped early" : error);
        return 1;
    }
    if (video) {
        if (std::string e = encoder.finish(); !e.empty()) {
            say_error(e);
            return 1;
        }
    }
    // The sheet is composed only after the video is finished. A failure here still exits with 1,
    // even though the video was already written.
    if (sheet) {
        if (std::string e = write_png_whole(sheet->compose(), options.sheet_path); !e.empty()) {
            say_error(e);
            return 1;
        }
    }
    if (!options.timeline_path.empty()) {
        // The timeline closes with an "end" line at the clock's final time.
        timeline += "end " + std::to_string(clock.now_ms) + "\n";
        if (std::string e = write_whole(options.timeline_path, timeline); !e.empty()) {
            say_error(e);
            return 1;
        }
    }
    if (!options.digests_path.empty()) {
        if (std::string e = write_whole(options.digests_path, digests); !e.empty()) {
            say_error(e);
            return 1;
        }
    }
    std::string written;
    for (const std::string *path : {&options.video_path, &options.png_dir, &options.sheet_path,
                                    &options.timeline_path, &options.digests_path})
        if (!path->empty()) written += (written.empty() ? "" : ", ") + *path;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - progress.start).count();
    // Show time is frames × kCaptureFrameMs / 1000, while the last figure is the real capture
    // rate.
    std::printf("show-capture: wrote %s: %lld frames, %.2f s of the show, in %.1f s (%.0f fps)\n",
                written.c_str(), static_cast<long long>(clock.frames),
                static_cast<double>(clock.frames) * kCaptureFrameMs / 1000.0, seconds,
                seconds > 0 ? static_cast<double>(clock.frames) / seconds : 0.0);
    return 0;
}
