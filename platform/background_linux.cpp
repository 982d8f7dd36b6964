// The library's background thread on Linux runs the X window's input handler and the sound
// driver's update every 10 ms, but it finds out when by looking at the clock every millisecond:
// a thousand wake-ups a second, which cost the show more of a core than all its drawing. This is
// the same background manager (the same callbacks, the same 10 ms, the same interrupt lock) with
// a thread that sleeps to each 10 ms slot instead. It takes the library's place through the
// manager record the X system driver installs, before the library starts.
#include "platform/background.h"

#include <allegro.h>
#include <allegro/platform/aintunix.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using std::chrono::steady_clock;
constexpr auto kPeriod = std::chrono::milliseconds(10);

std::array<bg_func, 16> funcs{};
int max_func = 0; // highest used entry + 1

std::thread worker;
std::thread::id worker_id;
std::atomic<bool> alive{false};
std::mutex cli_mutex;
std::condition_variable cli_cond;
int cli_count = 0;

void run_callbacks() {
    std::unique_lock lock(cli_mutex);
    cli_cond.wait(lock, [] { return cli_count == 0; });
    for (int i = 0; i < max_func; ++i)
        if (funcs[i]) funcs[i](1);
}

void thread_main() {
    // Signals are the main thread's business, as in the library's own thread.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    auto next = steady_clock::now() + kPeriod;
    while (alive) {
        std::this_thread::sleep_until(next);
        run_callbacks();
        // A late wake does not bring a burst of calls to catch up; the library's thread makes up
        // at most one.
        next = std::max(next + kPeriod, steady_clock::now() + kPeriod / 2);
    }
}

void disable_interrupts() {
    std::lock_guard lock(cli_mutex);
    ++cli_count;
}

void enable_interrupts() {
    std::lock_guard lock(cli_mutex);
    if (--cli_count == 0) cli_cond.notify_one();
}

int interrupts_disabled() {
    return cli_count;
}

int init() {
    funcs.fill(nullptr);
    max_func = 0;
    cli_count = 0;
    alive = true;
    worker = std::thread(thread_main);
    worker_id = worker.get_id();
    return 0;
}

void exit_thread() {
    if (!worker.joinable()) return;
    alive = false;
    // The X driver's close handler can end the program from inside a callback, on this thread.
    if (std::this_thread::get_id() == worker_id)
        worker.detach();
    else
        worker.join();
}

int register_func(bg_func f) {
    disable_interrupts();
    int i = 0;
    while (i < static_cast<int>(funcs.size()) && funcs[i])
        ++i;
    const int result = i == static_cast<int>(funcs.size()) ? -1 : 0;
    if (result == 0) {
        funcs[i] = f;
        if (i == max_func) ++max_func;
    }
    enable_interrupts();
    return result;
}

int really_unregister(bg_func f) {
    int i = 0;
    while (i < max_func && funcs[i] != f)
        ++i;
    if (i == max_func) return -1;
    funcs[i] = nullptr;
    while (max_func > 0 && !funcs[max_func - 1])
        --max_func;
    return 0;
}

int unregister_func(bg_func f) {
    // From a callback (the close handler ending the program) the lock is already held.
    if (std::this_thread::get_id() == worker_id) return really_unregister(f);
    disable_interrupts();
    const int result = really_unregister(f);
    enable_interrupts();
    return result;
}

} // namespace

void use_sleeping_background_thread() {
    _bg_man_pthreads = bg_manager{1,
                                  init,
                                  exit_thread,
                                  register_func,
                                  unregister_func,
                                  enable_interrupts,
                                  disable_interrupts,
                                  interrupts_disabled};
}
