#include "capture/capture.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

extern char **environ;

namespace {

// Where the music reaches ffmpeg: the descriptor after the standard three.
constexpr int kAudioFd = 3;
// Pictures waiting for ffmpeg: a few more than it reads before it turns to the music.
constexpr size_t kQueuedFrames = 8;
// Enough for one whole frame, so a frame costs ffmpeg's reader one wake-up, not ten.
constexpr int kPipeBytes = 1 << 20;

bool write_all(int fd, const void *data, size_t size) {
    const auto *p = static_cast<const unsigned char *>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// A pipe whose ends are above the descriptors the child is given, so that placing the read ends
// at 0 and 3 in the child never lands an end on itself (which would keep its close-on-exec).
bool high_pipe(int ends[2]) {
    int raw[2];
    if (pipe2(raw, O_CLOEXEC) != 0) return false;
    for (int i = 0; i < 2; ++i) {
        ends[i] = fcntl(raw[i], F_DUPFD_CLOEXEC, 10);
        close(raw[i]);
    }
    if (ends[0] >= 0 && ends[1] >= 0) return true;
    if (ends[0] >= 0) close(ends[0]);
    if (ends[1] >= 0) close(ends[1]);
    return false;
}

void close_fd(int &fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

std::string reason(const std::string &path, int error) {
    return "cannot write " + path + ": " + std::strerror(error);
}

} // namespace

// One of ffmpeg's inputs, written from a queue by a thread of its own. ffmpeg reads its inputs
// in an order of its own: while it opens one it reads nothing from the other, and it wants a few
// packets of music before the first pictures are through. Pictures queue up to a bound (they are
// large and come faster than they are encoded), the music without one (it is small); so the show
// goes on while ffmpeg reads the other pipe.
struct Encoder::PipeWriter {
    PipeWriter(int write_end, size_t queue_bound) : fd(write_end), bound(queue_bound) {
        // Ctrl-C is for the capture's main thread, which stops at the next frame.
        sigset_t block, old;
        sigemptyset(&block);
        sigaddset(&block, SIGINT);
        sigaddset(&block, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &block, &old);
        thread = std::thread([this] { run(); });
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
    }
    ~PipeWriter() { close_and_join(true); }

    // Blocks while the queue is full; false once the pipe has failed.
    bool push(const void *data, size_t size) {
        std::vector<unsigned char> block;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return failed || bound == 0 || queue.size() < bound; });
            if (failed) return false;
            if (!spare.empty()) {
                block = std::move(spare.back());
                spare.pop_back();
            }
        }
        const auto *bytes = static_cast<const unsigned char *>(data);
        block.assign(bytes, bytes + size);
        {
            std::lock_guard lock(mutex);
            queue.push_back(std::move(block));
        }
        changed.notify_all();
        return true;
    }

    // Writes what is queued (unless `discard`), closes the pipe and ends the thread.
    void close_and_join(bool discard) {
        {
            std::lock_guard lock(mutex);
            closing = true;
            if (discard) queue.clear();
        }
        changed.notify_all();
        if (thread.joinable()) thread.join();
        close_fd(fd);
    }

  private:
    void run() {
        for (;;) {
            std::vector<unsigned char> block;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return closing || !queue.empty(); });
                if (queue.empty()) break;
                block = std::move(queue.front());
                queue.pop_front();
            }
            changed.notify_all();
            const bool written = write_all(fd, block.data(), block.size());
            std::lock_guard lock(mutex);
            if (!written) {
                failed = true;
                queue.clear();
                break;
            }
            spare.push_back(std::move(block)); // large blocks are reused, not reallocated
        }
        changed.notify_all();
        close_fd(fd); // ffmpeg sees the end of this input
    }

    int fd;
    size_t bound; // 0: no bound
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::vector<unsigned char>> queue;
    std::vector<std::vector<unsigned char>> spare;
    bool closing = false;
    bool failed = false;
    std::thread thread;
};

Encoder::Encoder() = default;

std::string find_ffmpeg() {
    const char *path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        const std::string candidate = (dir.empty() ? "." : dir) + "/ffmpeg";
        struct stat info;
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

Encoder::~Encoder() {
    abandon();
}

std::string Encoder::start(const std::string &path, int scale, FrameSize size) {
    const std::string ffmpeg = find_ffmpeg();
    if (ffmpeg.empty())
        return "ffmpeg is not installed (none on PATH); on Debian: apt-get install ffmpeg";
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return reason(path, EISDIR);
    path_ = path;
    partial_ = path + ".part";
    // Made here so that a path that cannot be written fails before the show is played.
    const int probe = open(partial_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (probe < 0) return reason(path, errno);
    close(probe);

    int video[2], audio[2];
    if (!high_pipe(video)) {
        abandon();
        return "cannot make a pipe to ffmpeg: " + std::string(std::strerror(errno));
    }
    if (!high_pipe(audio)) {
        close(video[0]);
        close(video[1]);
        abandon();
        return "cannot make a pipe to ffmpeg: " + std::string(std::strerror(errno));
    }
    // A smaller pipe only costs speed.
    fcntl(video[1], F_SETPIPE_SZ, kPipeBytes);
    fcntl(audio[1], F_SETPIPE_SZ, kPipeBytes);

    // A larger size copies each pixel to a square of them.
    const std::string filter = scale > 1 ? "scale=iw*" + std::to_string(scale) + ":ih*" +
                                               std::to_string(scale) + ":flags=neighbor"
                                         : "null";
    // A high-definition frame comes scaled and converted (frame_yuv420), in BT.709.
    const std::string frame_size =
        size.hd() ? std::to_string(size.width) + "x" + std::to_string(size.height) : "640x480";
    const std::string matrix = size.hd() ? "bt709" : "smpte170m";
    std::vector<std::string> args = {
        ffmpeg, "-hide_banner", "-nostdin", "-loglevel", "error", "-y",
        // The pictures: nothing to probe, everything is said here.
        "-probesize", "32", "-f", "rawvideo", "-pixel_format", "yuv420p", "-video_size", frame_size,
        "-framerate", std::to_string(kCaptureFps), "-i", "pipe:0",
        // The music.
        "-probesize", "32", "-f", "s16le", "-ar", std::to_string(kModuleRate), "-ac", "2", "-i",
        "pipe:" + std::to_string(kAudioFd),
        // Tagged with the matrix the pictures were converted with, so that players do not guess.
        "-map", "0:v:0", "-map", "1:a:0", "-vf", filter, "-colorspace", matrix, "-color_primaries",
        matrix, "-color_trc", matrix, "-color_range", "tv"};
    if (size.hd()) {
        // What video sites and parties ask of an HD file: High profile at a level every HD
        // player decodes (4.2 is the lowest that holds 1080p at 50 frames a second), and a rate
        // above their floor (8 Mb/s at 1080p, 3 at 720p). Much of the show is still pictures
        // that a varying rate would spend far less on (3 Mb/s where 10 were asked), so the rate
        // is held constant, filled where the pictures need less. At such a rate ultrafast, with
        // the 8x8 transform and CABAC that make it High profile, loses less than superfast (65 dB
        // from the frames it was given, 47 at worst, on scene 3) for two thirds of the work.
        // One encoding thread: x264 holding a rate across threads that finish in their own time
        // gives different bytes on each run, and the release must be the same bytes each time.
        const std::string rate = size.height >= 1080 ? "9M" : "5M";
        args.insert(args.end(),
                    {"-c:v",       "libx264",   "-threads:v",   "1",
                     "-preset",    "ultrafast", "-x264-params", "8x8dct=1:cabac=1:nal-hrd=cbr",
                     "-profile:v", "high",      "-level:v",     "4.2",
                     "-b:v",       rate,        "-minrate",     rate,
                     "-maxrate",   rate,        "-bufsize",     rate,
                     "-c:a",       "aac",       "-b:a",         "192k"});
    } else {
        // superfast: the whole show in about 25 s on two cores, 40 MB; veryfast makes a file
        // half the size in half as long again.
        args.insert(args.end(), {"-c:v", "libx264", "-preset", "superfast", "-crf", "18", "-c:a",
                                 "aac", "-b:a", "192k"});
    }
    args.insert(
        args.end(),
        {// Bit-exact: no version strings or dates in the file, so equal shows give equal files.
         "-fflags", "+bitexact", "-flags:v", "+bitexact", "-flags:a", "+bitexact", "-map_metadata",
         "-1", "-movflags", "+faststart", "-f", "mp4", partial_});
    std::vector<char *> argv;
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, video[0], 0);
    posix_spawn_file_actions_adddup2(&actions, audio[0], kAudioFd);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A group of its own: Ctrl-C reaches the capture, which then stops ffmpeg and cleans up.
    posix_spawnattr_setpgroup(&attr, 0);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    pid_t pid;
    const int spawned = posix_spawn(&pid, ffmpeg.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(video[0]);
    close(audio[0]);
    if (spawned != 0) {
        close(video[1]);
        close(audio[1]);
        abandon();
        return "cannot start " + ffmpeg + ": " + std::strerror(spawned);
    }
    pid_ = pid;
    video_ = std::make_unique<PipeWriter>(video[1], kQueuedFrames);
    audio_ = std::make_unique<PipeWriter>(audio[1], 0);
    return "";
}

bool Encoder::write_video(const std::vector<std::uint8_t> &yuv420) {
    return video_ && video_->push(yuv420.data(), yuv420.size());
}

bool Encoder::write_audio(const std::int16_t *samples, int count) {
    return audio_ && audio_->push(samples, static_cast<size_t>(count) * 2 * sizeof *samples);
}

namespace {

std::string how_it_ended(int status) {
    if (WIFSIGNALED(status))
        return "ffmpeg was stopped by signal " + std::to_string(WTERMSIG(status));
    if (WEXITSTATUS(status) != 0)
        return "ffmpeg failed (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
    return "";
}

} // namespace

std::string Encoder::finish() {
    for (std::unique_ptr<PipeWriter> *writer : {&video_, &audio_}) {
        if (*writer) (*writer)->close_and_join(false);
        writer->reset();
    }
    if (pid_ < 0) return "ffmpeg is not running";
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    std::string error = how_it_ended(status);
    if (error.empty() && std::rename(partial_.c_str(), path_.c_str()) != 0)
        error = reason(path_, errno);
    if (!error.empty()) std::remove(partial_.c_str());
    partial_.clear();
    return error;
}

std::string Encoder::abandon(bool let_it_end) {
    std::string ended;
    if (pid_ > 0) {
        // After a failed write ffmpeg is on its way out already: a moment lets it say why.
        int status = 0;
        pid_t done = 0;
        for (int tries = 0; let_it_end && tries < 200 && done == 0; ++tries) {
            done = waitpid(pid_, &status, WNOHANG);
            if (done == 0) usleep(10000);
        }
        // Otherwise it is killed first, so that a write blocked on either pipe fails at once.
        if (done == 0) kill(pid_, SIGKILL);
        video_.reset();
        audio_.reset();
        if (done == 0)
            while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
        else
            ended = how_it_ended(status);
        pid_ = -1;
    }
    video_.reset();
    audio_.reset();
    if (!partial_.empty()) std::remove(partial_.c_str());
    partial_.clear();
    return ended;
}
