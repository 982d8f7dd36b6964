/*
 * Turns the command line into CaptureOptions and later answers, frame by frame, whether a still is
 * wanted. parse_capture_options walks the arguments once, filling options as it goes, then checks
 * the combinations. It returns an empty string on success and the first error found otherwise, so
 * options may be half filled when it fails. read_int and read_frame_list do the strict number
 * parsing for it. wants_still reads the parsed options and is meant to be asked only after parsing
 * has succeeded.
 */
#include "capture/capture.h"

#include <charconv>
#include <string_view>

namespace {

constexpr int kMaxScale = 4;

// The whole text must be one number: "12x" fails because from_chars stops short of the end, "+5"
// fails because from_chars takes no plus sign, and a value too large for int64 fails with an error
// code.
bool read_int(std::string_view text, std::int64_t &value) {
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

// "0,250,1000-1010": numbers and inclusive ranges of show frames.
bool read_frame_list(std::string_view text, std::vector<FrameSpan> &spans) {
    // Each pass takes the item before the next comma and keeps the rest, so "0,250" yields two
    // spans.
    while (!text.empty()) {
        const size_t comma = text.find(',');
        std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        // A trailing comma such as "0,250," leaves nothing after it and is refused; an empty
        // middle item ("0,,5") fails later in read_int.
        if (comma != std::string_view::npos && text.empty()) return false;
        FrameSpan span;
        // The search starts at 1, so a leading minus is read as a sign: "-5" parses as -5 and is
        // refused at the range check, while "1000-1010" splits at 4 into 1000 and 1010.
        const size_t dash = item.find('-', 1);
        if (dash == std::string_view::npos) {
            if (!read_int(item, span.first)) return false;
            span.last = span.first;
        } else if (!read_int(item.substr(0, dash), span.first) ||
                   !read_int(item.substr(dash + 1), span.last)) {
            return false;
        }
        // Negative frames and reversed ranges such as "10-5" are refused; "7-7" is one frame.
        if (span.first < 0 || span.last < span.first) return false;
        spans.push_back(span);
    }
    // Spans are appended, so a repeated --frames adds to the earlier list; an empty list such as
    // "--frames=" is refused here.
    return !spans.empty();
}

} // namespace

std::string capture_usage() {
    return "Usage: show-capture [OPTIONS] [OUT.mp4]\n"
           "Plays the invitation on its nominal clock, with no display and no waiting, and writes\n"
           "it as a video with its music (640x480, 50 frames a second, H.264 and AAC through\n"
           "ffmpeg), as PNG stills, or as a contact sheet.\n"
           "\n"
           "  OUT.mp4          the video, written whole or not at all\n"
           "  --from N         first scene, 1 to 14 (default 1)\n"
           "  --to N           last scene, 1 to 14 (default 14)\n"
           "  --scale N        the video at N times 640x480 (1 to 4), nearest neighbour\n"
           "  --size WxH       the video and the stills at 1920x1080 or 1280x720: the picture at\n"
           "                   full height (1440x1080, 960x720), nearest neighbour, black\n"
           "                   pillars, BT.709 colours\n"
           "  --png DIR        PNG stills into DIR, named frame-000123.png, of the frames chosen\n"
           "                   by one of:\n"
           "    --every N      every frame whose number is a multiple of N\n"
           "    --frames LIST  frame numbers and ranges, e.g. 0,250,1000-1010\n"
           "  --sheet FILE     one PNG with the first, middle and last frame of each scene\n"
           "  --timeline FILE  the instant each scene starts, in ms of the show's clock\n"
           "  --digests FILE   one line a frame: its number and a 64-bit digest of its pixels\n"
           "  -h, --help       this text\n"
           "\n"
           "Frames are numbered from 0 at the show's first instant, one every 20 ms, whatever the\n"
           "range: frame 500 is the picture on the screen 10 s into the show. A range that starts\n"
           "later plays the earlier scenes unseen, so its frames and music are the whole show's.\n"
           "A progress bar shows while standard output is a terminal.\n"
           "Exit status: 0 done, 1 failed, 2 wrong usage, 130 interrupted.\n";
}

std::string parse_capture_options(int argc, const char *const *argv, CaptureOptions &options) {
    bool every_given = false;
    bool frames_given = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view value;
        bool has_value = false;
        // Only "--" options may carry "=value"; "-h=x" stays whole and is reported as unknown.
        if (arg.starts_with("--")) {
            if (const size_t eq = arg.find('='); eq != std::string_view::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                has_value = true;
            }
        }
        const std::string name(arg);
        // Uses the "=value" part if there was one, otherwise consumes the next argument and
        // advances i past it, even if that argument starts with a dash.
        auto take_value = [&]() -> bool {
            if (has_value) return true;
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };
        auto scene_number = [&](int &scene) -> std::string {
            if (!take_value()) return name + " needs a scene number";
            std::int64_t n;
            if (!read_int(value, n) || n < 1 || n > kSceneCount)
                return name + " " + std::string(value) + ": scenes are numbered 1 to 14";
            scene = static_cast<int>(n);
            return "";
        };
        // Help is only noted, so an invalid argument anywhere on the line still produces an error
        // before help is printed.
        if (name == "-h" || name == "--help") {
            options.help = true;
        } else if (name == "--from") {
            if (std::string e = scene_number(options.first_scene); !e.empty()) return e;
        } else if (name == "--to") {
            if (std::string e = scene_number(options.last_scene); !e.empty()) return e;
        } else if (name == "--scale") {
            std::int64_t n;
            if (!take_value() || !read_int(value, n) || n < 1 || n > kMaxScale)
                return "--scale takes a whole factor from 1 to 4";
            options.scale = static_cast<int>(n);
        } else if (name == "--size") {
            if (!take_value()) return "--size needs 1920x1080 or 1280x720";
            if (value == "1920x1080")
                options.size = kSize1080p;
            else if (value == "1280x720")
                options.size = kSize720p;
            else
                return "--size " + std::string(value) + ": the sizes are 1920x1080 and 1280x720";
        } else if (name == "--png") {
            if (!take_value() || value.empty()) return "--png needs a folder";
            options.png_dir = value;
        } else if (name == "--every") {
            std::int64_t n;
            if (!take_value() || !read_int(value, n) || n < 1 || n > 1000000)
                return "--every takes a whole number of frames, at least 1";
            options.png_every = static_cast<int>(n);
            every_given = true;
        } else if (name == "--frames") {
            if (!take_value() || !read_frame_list(value, options.png_frames))
                return "--frames takes frame numbers and ranges such as 0,250,1000-1010";
            frames_given = true;
        } else if (name == "--sheet") {
            if (!take_value() || value.empty()) return "--sheet needs a file name";
            options.sheet_path = value;
        } else if (name == "--digests") {
            if (!take_value() || value.empty()) return "--digests needs a file name";
            options.digests_path = value;
        } else if (name == "--timeline") {
            if (!take_value() || value.empty()) return "--timeline needs a file name";
            options.timeline_path = value;
        } else if (arg.starts_with("-") && arg.size() > 1) {
            return "unknown option " + name + " (see --help)";
        } else if (!options.video_path.empty()) {
            return "one video at a time: both " + options.video_path + " and " + name + " given";
        } else {
            options.video_path = name;
        }
    }
    // With help asked for, the combinations are not checked, so "--png DIR -h" still prints the
    // usage.
    if (options.help) return "";
    // Scenes are checked one at a time, so only here can "--from 9 --to 3" be caught.
    if (options.first_scene > options.last_scene)
        return "--from " + std::to_string(options.first_scene) + " comes after --to " +
               std::to_string(options.last_scene);
    // Before this point both options may have been accepted; this check lets only one way of
    // choosing stills through.
    if (every_given && frames_given) return "--every and --frames exclude each other";
    if ((every_given || frames_given) && options.png_dir.empty())
        return "--every and --frames choose stills for --png DIR";
    if (!options.png_dir.empty() && !every_given && !frames_given)
        return "--png needs --every N or --frames LIST to choose its stills";
    // Scale is kept only for the video, and at 1 it changes nothing, so only other values are
    // checked.
    if (options.scale != 1 && options.video_path.empty()) return "--scale sizes the video only";
    if (options.scale != 1 && options.size.hd()) return "--scale and --size exclude each other";
    if (options.size.hd() && options.video_path.empty() && options.png_dir.empty())
        return "--size sizes the video and the stills only";
    // Each output on its own is enough, --digests included; with none of them the run would
    // produce nothing.
    if (options.video_path.empty() && options.png_dir.empty() && options.sheet_path.empty() &&
        options.timeline_path.empty() && options.digests_path.empty())
        return "nothing to write: give OUT.mp4, --png DIR, --sheet FILE or --timeline FILE (see "
               "--help)";
    return "";
}

// Frame numbers count from the show's first instant, not from --from, so a range starting later
// still gets whole-show numbers.
bool wants_still(const CaptureOptions &options, std::int64_t frame) {
    if (options.png_dir.empty()) return false;
    // --every takes precedence over the list: with every 250, frames 0, 250 and 500 are wanted and
    // 499 is not.
    if (options.png_every > 0) return frame % options.png_every == 0;
    // Spans are inclusive at both ends and may overlap; the first one that holds the frame
    // answers.
    for (const FrameSpan &span : options.png_frames)
        if (frame >= span.first && frame <= span.last) return true;
    return false;
}
