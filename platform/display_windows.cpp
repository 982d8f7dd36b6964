// Full screen on Windows: the library's own window without its frame, covering the monitor. The
// library's full-screen DirectDraw driver would set a display mode, even the desktop's own one,
// which on a panel or a projector blanks the screen for a while and rearranges the user's other
// windows, and under Wine changes the X server's mode; a window without borders at the monitor's
// size is what Windows itself treats as full screen for a game today, and it keeps the library's
// windowed driver, its colour conversion and its behaviour in the background as they are.
//
// The library sizes its window to the screen bitmap's size when the mode is set, with the frame
// its style gives it; the window is made frameless (and hidden) first, so that a desktop-sized
// inside fits.
// The window is then restyled and moved here; the library learns its new size from the messages
// the move sends it.
#include "platform/display.h"

#include <winalleg.h>

namespace {

constexpr LONG kFramedStyle = WS_SYSMENU | WS_CAPTION | WS_MINIMIZEBOX; // the library's own
constexpr LONG kBareStyle = WS_POPUP;

RECT monitor_of(HWND window, int desktop_w, int desktop_h) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfo(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &info))
        return info.rcMonitor;
    return RECT{0, 0, desktop_w, desktop_h};
}

// No pointer over the picture: the library puts the arrow back on every WM_SETCURSOR.
int hide_pointer(HWND, UINT message, WPARAM, LPARAM lparam, int *result) {
    if (message == WM_SETCURSOR && LOWORD(lparam) == HTCLIENT) {
        SetCursor(nullptr);
        *result = TRUE;
        return 0;
    }
    return 1;
}

} // namespace

bool open_system_screen(int screen_w, int screen_h, int desktop_w, int desktop_h, FramePlace window,
                        bool full_screen) {
    HWND handle = win_get_window();
    // Hidden until it has its place: the library would show it at the screen bitmap's size first.
    ShowWindow(handle, SW_HIDE);
    SetWindowLong(handle, GWL_STYLE, kBareStyle);
    win_set_msg_pre_proc(hide_pointer);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, screen_w, screen_h, 0, 0) != 0) return false;
    set_system_full_screen(full_screen, desktop_w, desktop_h, window);
    return true;
}

void set_system_full_screen(bool full_screen, int desktop_w, int desktop_h, FramePlace window) {
    HWND handle = win_get_window();
    const RECT monitor = monitor_of(handle, desktop_w, desktop_h);
    RECT outside;
    if (full_screen) {
        SetWindowLong(handle, GWL_STYLE, kBareStyle | WS_VISIBLE);
        outside = monitor;
    } else {
        SetWindowLong(handle, GWL_STYLE, kFramedStyle | WS_VISIBLE);
        const LONG left = (monitor.left + monitor.right - window.w) / 2;
        const LONG top = (monitor.top + monitor.bottom - window.h) / 2;
        outside = RECT{left, top, left + window.w, top + window.h};
        AdjustWindowRect(&outside, kFramedStyle, FALSE);
    }
    SetWindowPos(handle, full_screen ? HWND_TOP : HWND_NOTOPMOST, outside.left, outside.top,
                 outside.right - outside.left, outside.bottom - outside.top,
                 SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    SetForegroundWindow(handle);
}

void begin_screen_write() {
    acquire_bitmap(screen);
}

// The library's windowed driver brings the rows marked through the bank switch to the window
// when the screen is released: each written row is marked, then released once.
void end_screen_write(FramePlace area) {
    for (int y = area.y; y < area.y + area.h; ++y)
        bmp_write_line(screen, y);
    release_bitmap(screen);
}
