/*
 * The X clipboard beyond the toolkit's text: owner changes counted from
 * the XFixes extension's selection events, and an image read by asking the
 * owner to convert the clipboard to "image/png" (else "image/jpeg") into a
 * property of a window of our own, in one piece or, for large data, in the
 * incremental transfer (INCR).  The connection is our own, so that the
 * toolkit's event handling never sees these events.
 */
#include "x11_clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>

#include <chrono>
#include <climits>
#include <mutex>

namespace vyl::app {

namespace {

constexpr size_t kMostImageBytes = size_t(64) * 1024 * 1024;
constexpr auto kOwnerWait = std::chrono::seconds(2);

struct Connection {
    Display *display = nullptr;
    Window window = 0;
    int fixes_events = -1; // the extension's first event code; -1 without it
    long changes = 0;
    Atom clipboard = 0, property = 0, incr = 0;
};

std::mutex s_clipboard_mutex;

Connection open_connection()
{
    Connection c;
    c.display = XOpenDisplay(nullptr);
    if (!c.display)
        return c;
    const Window root = DefaultRootWindow(c.display);
    c.window = XCreateSimpleWindow(c.display, root, 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(c.display, c.window, PropertyChangeMask);
    c.clipboard = XInternAtom(c.display, "CLIPBOARD", False);
    c.property = XInternAtom(c.display, "VYL_CLIPBOARD_IMAGE", False);
    c.incr = XInternAtom(c.display, "INCR", False);
    int errors = 0;
    if (XFixesQueryExtension(c.display, &c.fixes_events, &errors))
        XFixesSelectSelectionInput(c.display, root, c.clipboard, XFixesSetSelectionOwnerNotifyMask);
    else
        c.fixes_events = -1;
    XFlush(c.display);
    return c;
}

Connection &connection_locked()
{
    static Connection c = open_connection();
    return c;
}

/* Counts an owner change; true for any other event, which the caller
   looks at. */
bool take_event(Connection &c, XEvent &event)
{
    XNextEvent(c.display, &event);
    if (c.fixes_events >= 0 && event.type == c.fixes_events + XFixesSelectionNotify) {
        ++c.changes;
        return false;
    }
    return true;
}

void drain_locked(Connection &c)
{
    XEvent event;
    while (XPending(c.display))
        take_event(c, event);
}

/* The next event other than an owner change, waiting until the deadline;
   false when it passed. */
bool next_event(Connection &c, XEvent &event, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        while (XPending(c.display))
            if (take_event(c, event))
                return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd fd{ConnectionNumber(c.display), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), 50)));
    }
}

/* Reads and deletes the property: its type, and its bytes appended to out
   (8-bit data; 32-bit data, a list of atoms, as Xlib's longs). */
bool read_property(Connection &c, Atom &type, std::string &out)
{
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(c.display, c.window, c.property, 0, LONG_MAX / 4, True, AnyPropertyType, &type, &format,
                           &count, &after, &data) != Success)
        return false;
    const size_t unit = format == 32 ? sizeof(long) : format == 8 ? 1 : 0;
    if (type != c.incr && unit)
        out.append(reinterpret_cast<const char *>(data), count * unit);
    if (data)
        XFree(data);
    return unit || count == 0 || type == c.incr;
}

/* The incremental transfer: each new value of the property is a piece,
   until an empty one. */
bool read_incremental(Connection &c, std::string &out, std::chrono::steady_clock::time_point deadline)
{
    XEvent event;
    while (next_event(c, event, deadline)) {
        if (event.type != PropertyNotify || event.xproperty.atom != c.property ||
            event.xproperty.state != PropertyNewValue)
            continue;
        Atom type = 0;
        const size_t before = out.size();
        if (!read_property(c, type, out) || out.size() > kMostImageBytes)
            return false;
        if (out.size() == before)
            return true;
    }
    return false;
}

/* The clipboard converted to the target; empty when the owner cannot. */
std::string converted(Connection &c, Atom target)
{
    const auto deadline = std::chrono::steady_clock::now() + kOwnerWait;
    XDeleteProperty(c.display, c.window, c.property);
    XConvertSelection(c.display, c.clipboard, target, c.property, c.window, CurrentTime);
    XFlush(c.display);
    XEvent event;
    while (next_event(c, event, deadline)) {
        if (event.type != SelectionNotify || event.xselection.requestor != c.window)
            continue;
        if (event.xselection.property == None)
            return {};
        std::string bytes;
        Atom type = 0;
        if (!read_property(c, type, bytes))
            return {};
        if (type == c.incr && !read_incremental(c, bytes, deadline))
            return {};
        return bytes.size() <= kMostImageBytes ? bytes : std::string();
    }
    return {};
}

} // namespace

long clipboard_owner_changes()
{
    std::lock_guard<std::mutex> lock(s_clipboard_mutex);
    Connection &c = connection_locked();
    if (!c.display)
        return 0;
    drain_locked(c);
    return c.changes;
}

std::string clipboard_image_bytes()
{
    std::lock_guard<std::mutex> lock(s_clipboard_mutex);
    Connection &c = connection_locked();
    if (!c.display)
        return {};
    // Some owners answer any target with what they hold: only a kind the
    // owner lists among its targets is asked for.
    const std::string listed = converted(c, XInternAtom(c.display, "TARGETS", False));
    auto offers = [&](Atom kind) {
        for (size_t at = 0; at + sizeof(long) <= listed.size(); at += sizeof(long))
            if (static_cast<Atom>(*reinterpret_cast<const long *>(listed.data() + at)) == kind)
                return true;
        return false;
    };
    for (const char *name : {"image/png", "image/jpeg"}) {
        const Atom kind = XInternAtom(c.display, name, False);
        if (!offers(kind))
            continue;
        std::string bytes = converted(c, kind);
        if (!bytes.empty())
            return bytes;
    }
    return {};
}

} // namespace vyl::app
