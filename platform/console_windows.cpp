// The key waits on Windows: the console the show was started from, through the C run time's
// console calls (there is no terminal to put into raw mode).
#include "platform/console.h"

#include <allegro.h>
#include <conio.h>
#include <io.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

bool library_key() {
    if (keypressed()) {
        readkey();
        return true;
    }
    return false;
}

bool console_key() {
    if (!_kbhit()) return false;
    // Arrows and function keys arrive as two codes, a prefix then the key: both are one press.
    const int code = _getch();
    if (code == 0 || code == 0xE0) _getch();
    return true;
}

} // namespace

void wait_console_key() {
    if (!_isatty(_fileno(stdin))) {
        library_key();
        return;
    }
    // The console has no call that waits for a key and for the library's keyboard at once: look at
    // both every 10 ms, as the Linux wait polls its terminal.
    while (!library_key() && !console_key())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}
