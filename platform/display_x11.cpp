// Full screen on X, on the library's own window. The library's X driver has a full-screen mode
// of its own, but it changes the video mode (XF86VidMode) and grabs the keyboard and pointer;
// here the library opens its ordinary managed window at the desktop's size and this file asks
// the window manager to show it full screen, the way desktops expect of a window today (the
// _NET_WM_STATE_FULLSCREEN state, which compositors also honour under Xwayland). With no window
// manager that knows the state, the window covers the screen by itself: placed at the top left
// at the screen's size, above the others.
//
// The library keeps two windows: a managed top-level one (wm_window) and the one it draws into,
// inside it (window). Both are resized here, under the library's X lock, and the driver's idea of
// the visible size (screen_width and screen_height, to which it clips its updates) follows.
#include "platform/display.h"

#include <X11/Xatom.h>
#include <xalleg.h>

// The library's screen update: converts the rows of an area of the screen bitmap to the X image
// and puts them in the window. Exported by the library (its src/x/xwin.h) and called by its own
// drawing wrappers after each drawing call on the screen; the scaled copy writes the rows itself
// and then calls it once.
extern "C" void _xwin_update_screen(int x, int y, int w, int h);

namespace {

Atom atom(const char *name) {
    return XInternAtom(_xwin.display, name, False);
}

// A window manager following the desktop conventions names its check window on the root (and on
// that window itself) and lists the full-screen state among those it supports.
bool wm_knows_full_screen() {
    Display *display = _xwin.display;
    const Window root = DefaultRootWindow(display);
    auto window_property = [&](Window on, const char *name) -> Window {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char *data = nullptr;
        Window value = None;
        if (XGetWindowProperty(display, on, atom(name), 0, 1, False, XA_WINDOW, &type, &format,
                               &count, &after, &data) == Success &&
            data && count == 1 && format == 32)
            value = *reinterpret_cast<Window *>(data);
        if (data) XFree(data);
        return value;
    };
    const Window check = window_property(root, "_NET_SUPPORTING_WM_CHECK");
    if (check == None || window_property(check, "_NET_SUPPORTING_WM_CHECK") != check) return false;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, root, atom("_NET_SUPPORTED"), 0, 4096, False, XA_ATOM, &type,
                           &format, &count, &after, &data) == Success &&
        data && format == 32) {
        const Atom wanted = atom("_NET_WM_STATE_FULLSCREEN");
        const auto *atoms = reinterpret_cast<Atom *>(data);
        for (unsigned long i = 0; i < count && !found; ++i)
            found = atoms[i] == wanted;
    }
    if (data) XFree(data);
    return found;
}

// The size the window manager may give the window: exactly w x h, as the library asks.
void fix_size(int w, int h) {
    XSizeHints *hints = XAllocSizeHints();
    if (!hints) return;
    hints->flags = PMinSize | PMaxSize | PBaseSize;
    hints->min_width = hints->max_width = hints->base_width = w;
    hints->min_height = hints->max_height = hints->base_height = h;
    XSetWMNormalHints(_xwin.display, _xwin.wm_window, hints);
    XFree(hints);
}

// Asks a running window manager to add or remove the full-screen state of a mapped window.
void ask_full_screen(bool on) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = _xwin.wm_window;
    event.xclient.message_type = atom("_NET_WM_STATE");
    event.xclient.format = 32;
    event.xclient.data.l[0] = on ? 1 : 0; // _NET_WM_STATE_ADD or _REMOVE
    event.xclient.data.l[1] = static_cast<long>(atom("_NET_WM_STATE_FULLSCREEN"));
    event.xclient.data.l[3] = 1; // from an application
    XSendEvent(_xwin.display, DefaultRootWindow(_xwin.display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

void set_visible_size(int w, int h) {
    XResizeWindow(_xwin.display, _xwin.window, static_cast<unsigned>(w), static_cast<unsigned>(h));
    _xwin.window_width = _xwin.screen_width = w;
    _xwin.window_height = _xwin.screen_height = h;
}

} // namespace

bool open_system_screen(int screen_w, int screen_h, int desktop_w, int desktop_h, FramePlace window,
                        bool full_screen) {
    if (full_screen) {
        // Read by the window manager when the library maps the window, so that it appears full
        // screen at once; without one it is only a property.
        XLOCK();
        Atom state = atom("_NET_WM_STATE_FULLSCREEN");
        XChangeProperty(_xwin.display, _xwin.wm_window, atom("_NET_WM_STATE"), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<unsigned char *>(&state), 1);
        XUNLOCK();
    }
    const int w = full_screen ? desktop_w : window.w, h = full_screen ? desktop_h : window.h;
    if (set_gfx_mode(GFX_XWINDOWS, w, h, screen_w, screen_h) != 0) return false;
    if (full_screen) set_system_full_screen(true, desktop_w, desktop_h, window);
    return true;
}

void set_system_full_screen(bool full_screen, int desktop_w, int desktop_h, FramePlace window) {
    XLOCK();
    Display *display = _xwin.display;
    const bool managed = wm_knows_full_screen();
    if (full_screen) {
        fix_size(desktop_w, desktop_h);
        set_visible_size(desktop_w, desktop_h);
        if (managed) {
            XResizeWindow(display, _xwin.wm_window, static_cast<unsigned>(desktop_w),
                          static_cast<unsigned>(desktop_h));
            ask_full_screen(true);
        } else {
            XMoveResizeWindow(display, _xwin.wm_window, 0, 0, static_cast<unsigned>(desktop_w),
                              static_cast<unsigned>(desktop_h));
            XRaiseWindow(display, _xwin.wm_window);
        }
    } else {
        if (managed) ask_full_screen(false);
        fix_size(window.w, window.h);
        set_visible_size(window.w, window.h);
        XMoveResizeWindow(display, _xwin.wm_window, (desktop_w - window.w) / 2,
                          (desktop_h - window.h) / 2, static_cast<unsigned>(window.w),
                          static_cast<unsigned>(window.h));
    }
    XFlush(display);
    XUNLOCK();
}

void begin_screen_write() {
    acquire_bitmap(screen);
}

void end_screen_write(FramePlace area) {
    release_bitmap(screen);
    _xwin_update_screen(area.x, area.y, area.w, area.h);
}
