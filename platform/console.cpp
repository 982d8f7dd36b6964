#include "platform/console.h"

#include <allegro.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <initializer_list>

namespace {

termios saved_terminal;
volatile sig_atomic_t terminal_changed = 0;

void restore_terminal() {
    if (terminal_changed) tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
    terminal_changed = 0;
}

// A signal that ends the program while the terminal is raw gives the terminal back first.
void restore_and_reraise(int sig) {
    restore_terminal();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// One byte at a time, without echo, for as long as it lives.
struct RawTerminal {
    RawTerminal() {
        if (tcgetattr(STDIN_FILENO, &saved_terminal) != 0) return;
        termios raw = saved_terminal;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
            std::signal(sig, restore_and_reraise);
        if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) terminal_changed = 1;
    }
    ~RawTerminal() {
        restore_terminal();
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
            std::signal(sig, SIG_DFL);
    }
    RawTerminal(const RawTerminal &) = delete;
    RawTerminal &operator=(const RawTerminal &) = delete;
};

bool library_key() {
    if (keypressed()) {
        readkey();
        return true;
    }
    return false;
}

} // namespace

void wait_console_key() {
    if (!isatty(STDIN_FILENO)) {
        library_key();
        return;
    }
    RawTerminal raw;
    for (;;) {
        if (library_key()) return;
        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (poll(&in, 1, 10) > 0) {
            char byte;
            // A hung-up terminal (read gives 0 or fails) will never send a key either.
            (void)read(STDIN_FILENO, &byte, 1);
            return;
        }
    }
}
