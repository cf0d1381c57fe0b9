// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

// Times a program's window from outside, through the X server, so that every candidate of the
// benchmarks is measured the same way whatever toolkit it uses, and so that the tests of the real
// program see its repaints as the desktop does.
//
//   velmora-xprobe start INK TIMEOUT_S COMMAND [ARG...]
//       Starts COMMAND and waits for its first managed top-level window to be mapped, then for
//       pixels of colour INK (RRGGBB, or "any" for the first drawing of more than one colour) to
//       appear in it. Prints "pid", "window", "mapped_ms" and "painted_ms" lines, times counted
//       from the fork, then stays until COMMAND ends (so that whoever started the probe can stop
//       COMMAND by its pid and still have it reaped). Exits 1 if either does not happen in time
//       or COMMAND ends first.
//   velmora-xprobe ticks WINDOW SECONDS
//       Prints the start of each burst of drawing in WINDOW (hexadecimal id) for SECONDS, one
//       CLOCK_MONOTONIC time in milliseconds a line. A burst is drawing that follows 300 ms or
//       more without any.
//   velmora-xprobe repaints WINDOW SECONDS
//       Prints each repaint of WINDOW for SECONDS, one a line: the CLOCK_REALTIME time at which
//       the repaint's first DAMAGE event arrived, in seconds since the epoch with microseconds
//       (1797266700.002314), so that its phase against the wall clock's second can be read off.
//       DAMAGE events less than 50 ms after the previous one belong to the same repaint.
//
// Drawing is seen through the DAMAGE extension, so the probe costs the X server nothing between
// the program's own redraws.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <string>

namespace {

double nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Windows come and go while a program starts (toolkits make hidden helper windows); asking about
// one that has just gone is not a fault of the probe.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "velmora-xprobe: %s\n", what);
    std::exit(1);
}

// Waits for the next event until `deadline`; false on time-out.
bool nextEvent(Display* display, XEvent& event, double deadline) {
    while (XPending(display) == 0) {
        const double left = deadline - nowMs();
        if (left <= 0) {
            return false;
        }
        pollfd fd{XConnectionNumber(display), POLLIN, 0};
        const int timeout = left > 100 ? 100 : static_cast<int>(left) + 1;
        if (poll(&fd, 1, timeout) < 0 && errno != EINTR) {
            fail("lost the X connection");
        }
        if ((fd.revents & (POLLERR | POLLHUP)) != 0) {
            fail("lost the X connection");
        }
    }
    XNextEvent(display, &event);
    return true;
}

struct Ink {
    bool any = true;
    unsigned long red = 0, green = 0, blue = 0;
};

Ink parseInk(const char* text) {
    Ink ink;
    if (std::strcmp(text, "any") == 0) {
        return ink;
    }
    char* end = nullptr;
    const unsigned long rgb = std::strtoul(text, &end, 16);
    if (std::strlen(text) != 6 || end == nullptr || *end != '\0') {
        fail("INK must be RRGGBB in hexadecimal, or any");
    }
    ink.any = false;
    ink.red = (rgb >> 16) & 0xff;
    ink.green = (rgb >> 8) & 0xff;
    ink.blue = rgb & 0xff;
    return ink;
}

unsigned long channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1) == 0) {
        ++shift;
    }
    const unsigned long value = (pixel & mask) >> shift;
    const unsigned long top = mask >> shift;
    return value * 255 / top;
}

// Whether the window shows the ink now: some dozens of pixels of it (glyphs' insides are the
// pure colour; their anti-aliased edges are not), or with "any" more than one colour at all.
bool showsInk(Display* display, Window window, const Ink& ink) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 ||
        attributes.map_state != IsViewable) {
        return false;
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), ~0UL, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    constexpr int kEnoughPixels = 40;
    constexpr long kTolerance = 24;
    int matches = 0;
    const unsigned long first = XGetPixel(image, 0, 0);
    for (int y = 0; y < image->height && matches < kEnoughPixels; ++y) {
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            bool match = false;
            if (ink.any) {
                match = pixel != first;
            } else {
                const auto near = [](unsigned long a, unsigned long b) {
                    const long d = static_cast<long>(a) - static_cast<long>(b);
                    return d <= kTolerance && d >= -kTolerance;
                };
                match = near(channel(pixel, image->red_mask), ink.red) &&
                        near(channel(pixel, image->green_mask), ink.green) &&
                        near(channel(pixel, image->blue_mask), ink.blue);
            }
            if (match && ++matches >= kEnoughPixels) {
                break;
            }
        }
    }
    XDestroyImage(image);
    return matches >= kEnoughPixels;
}

bool isManagedClient(Display* display, Window window) {
    // Clients name their class; the window manager's frames and the toolkits' hidden helpers
    // that get mapped do not.
    XClassHint hint{};
    if (XGetClassHint(display, window, &hint) == 0) {
        return false;
    }
    XFree(hint.res_name);
    XFree(hint.res_class);
    return true;
}

int damageEventBase(Display* display) {
    int eventBase = 0;
    int errorBase = 0;
    if (XDamageQueryExtension(display, &eventBase, &errorBase) == 0) {
        fail("the X server has no DAMAGE extension");
    }
    return eventBase;
}

// A display connection told of every new top-level window, and closed on exec, so that the
// program started next has no share in it.
Display* openDisplayWatchingRoot() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        fail("cannot open the X display");
    }
    XSetErrorHandler(ignoreErrors);
    XSelectInput(display, XDefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    fcntl(XConnectionNumber(display), F_SETFD, FD_CLOEXEC);
    return display;
}

// Starts the command and prints its pid.
pid_t launch(char** command) {
    const pid_t child = fork();
    if (child < 0) {
        fail("cannot fork");
    }
    if (child == 0) {
        execvp(command[0], command);
        std::fprintf(stderr, "velmora-xprobe: cannot run %s: %s\n", command[0],
                     std::strerror(errno));
        _exit(127);
    }
    std::printf("pid %d\n", static_cast<int>(child));
    std::fflush(stdout);
    return child;
}

// Follows the events of a starting program up to its first managed top-level window's first
// drawing of the ink, printing when the window was mapped; times are in ms from `started`.
class FirstPaint {
public:
    FirstPaint(Display* display, const Ink& ink, double started)
        : display_(display),
          ink_(ink),
          started_(started),
          root_(XDefaultRootWindow(display)),
          damageBase_(damageEventBase(display)) {}

    bool mapped() const { return window_ != 0; }
    // The time of the first drawing of the ink, or a negative number until it is seen.
    double painted() const { return painted_; }

    void take(const XEvent& event, double at) {
        if (event.type == CreateNotify && event.xcreatewindow.parent == root_ &&
            event.xcreatewindow.override_redirect == False && !mapped()) {
            const Window w = event.xcreatewindow.window;
            watched_.insert(w);
            XSelectInput(display_, w, StructureNotifyMask);
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display_, w, &attributes) != 0 &&
                attributes.map_state == IsViewable && isManagedClient(display_, w)) {
                onMapped(w, at);
            }
        } else if (event.type == MapNotify && !mapped() && watched_.count(event.xmap.window) != 0 &&
                   isManagedClient(display_, event.xmap.window)) {
            onMapped(event.xmap.window, at);
        } else if (event.type == damageBase_ + XDamageNotify && damage_ != 0) {
            XDamageSubtract(display_, damage_, None, None);
            if (showsInk(display_, window_, ink_)) {
                painted_ = at - started_;
            }
        }
    }

private:
    void onMapped(Window w, double at) {
        window_ = w;
        std::printf("window 0x%lx\nmapped_ms %.1f\n", window_, at - started_);
        std::fflush(stdout);
        damage_ = XDamageCreate(display_, window_, XDamageReportNonEmpty);
        // Whatever was drawn before the damage object existed is caught by looking once now.
        if (showsInk(display_, window_, ink_)) {
            painted_ = nowMs() - started_;
        }
    }

    Display* display_;
    const Ink& ink_;
    double started_;
    Window root_;
    int damageBase_;
    std::set<Window> watched_;
    Window window_ = 0;
    Damage damage_ = 0;
    double painted_ = -1;
};

int start(const Ink& ink, double timeoutSeconds, char** command) {
    Display* display = openDisplayWatchingRoot();
    const double started = nowMs();
    FirstPaint first(display, ink, started);
    const pid_t child = launch(command);
    const double deadline = started + timeoutSeconds * 1e3;
    while (first.painted() < 0) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            fail("the program ended before it showed its window");
        }
        if (nowMs() >= deadline) {
            fail(first.mapped() ? "nothing was painted in time" : "no window was mapped in time");
        }
        // A short wait, so that a program that ends at once is told as such, not as a time-out.
        constexpr double kPollMs = 100;
        XEvent event{};
        if (nextEvent(display, event, std::min(deadline, nowMs() + kPollMs))) {
            first.take(event, nowMs());
        }
    }
    std::printf("painted_ms %.1f\n", first.painted());
    std::fflush(stdout);
    XCloseDisplay(display);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return 0;
}

double wallSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Prints the start of each burst of DAMAGE events on `window` for `seconds`: the monotonic time in
// milliseconds of a burst that follows `quietMs` without drawing, or with `wallClock` the
// CLOCK_REALTIME time in seconds since the epoch of a burst whose first event follows the last
// one by `quietMs` or more.
int bursts(Window window, double seconds, double quietMs, bool wallClock) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        fail("cannot open the X display");
    }
    const int damageBase = damageEventBase(display);
    XSelectInput(display, window, StructureNotifyMask);
    const Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
    XSync(display, False);
    if (wallClock) {
        // A new damage object reports the whole window as damaged at once: that is no repaint.
        XEvent event{};
        while (XCheckTypedEvent(display, damageBase + XDamageNotify, &event)) {
        }
        XDamageSubtract(display, damage, None, None);
        XSync(display, False);
    }
    const double deadline = nowMs() + seconds * 1e3;
    double last = -1e9;
    XEvent event{};
    while (nextEvent(display, event, deadline)) {
        if (event.type == DestroyNotify) {
            fail("the window went away");
        }
        if (event.type == damageBase + XDamageNotify) {
            const double at = nowMs();
            const double wall = wallSeconds();
            XDamageSubtract(display, reinterpret_cast<XDamageNotifyEvent&>(event).damage, None,
                            None);
            if (at - last >= quietMs) {
                if (wallClock) {
                    std::printf("%.6f\n", wall);
                } else {
                    std::printf("%.3f\n", at);
                }
                std::fflush(stdout);
            }
            last = at;
        }
    }
    XCloseDisplay(display);
    return 0;
}

double parsePositive(const char* text, const char* what) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(value > 0)) {
        std::fprintf(stderr, "velmora-xprobe: %s must be a positive number, not '%s'\n", what,
                     text);
        std::exit(2);
    }
    return value;
}

[[noreturn]] void usage() {
    std::fputs(
        "usage: velmora-xprobe start INK TIMEOUT_S COMMAND [ARG...]\n"
        "       velmora-xprobe ticks WINDOW SECONDS\n"
        "       velmora-xprobe repaints WINDOW SECONDS\n",
        stderr);
    std::exit(2);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc >= 5 && std::strcmp(argv[1], "start") == 0) {
        return start(parseInk(argv[2]), parsePositive(argv[3], "TIMEOUT_S"), argv + 4);
    }
    const bool repaints = argc == 4 && std::strcmp(argv[1], "repaints") == 0;
    if (argc == 4 && (repaints || std::strcmp(argv[1], "ticks") == 0)) {
        char* end = nullptr;
        const unsigned long window = std::strtoul(argv[2], &end, 16);
        if (end == argv[2] || *end != '\0' || window == 0) {
            std::fprintf(stderr, "velmora-xprobe: WINDOW must be a window id, not '%s'\n", argv[2]);
            return 2;
        }
        // A tick's repaint reaches the server as a few DAMAGE events within some milliseconds;
        // the next tick is most of a second away.
        constexpr double kBurstGapMs = 300;
        constexpr double kRepaintGapMs = 50;
        return bursts(window, parsePositive(argv[3], "SECONDS"),
                      repaints ? kRepaintGapMs : kBurstGapMs, repaints);
    }
    usage();
}
