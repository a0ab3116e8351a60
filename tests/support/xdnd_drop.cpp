// xdnd_drop WINDOW PATH...: drops files on an X window the way a file manager does, through the
// XDND protocol: the files' file:// URLs as text/uri-list, dropped in the middle of WINDOW (or of
// the window below it that takes drops). Exits with 0 when the window took the drop, 1 when it
// refused it, 2 when something else went wrong; a window that does not answer within a minute is
// a hang, not a measure of speed.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/select.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The one connection the helpers below share; main opens it before it calls them.
Display* display = nullptr;

Atom atom(const char* name) {
    return XInternAtom(display, name, False);
}

// The window that says it takes XDND drops: WINDOW itself or one of its children, depth first.
Window aware_window(Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    // A window without the property also gives Success, with a count of zero. One item is enough,
    // since its presence is what counts here; its value is not looked at.
    if (XGetWindowProperty(display, window, atom("XdndAware"), 0, 1, False, AnyPropertyType, &type,
                           &format, &count, &left, &data) == Success &&
        data) {
        XFree(data);
        if (count > 0) {
            return window;
        }
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    Window found = None;
    if (XQueryTree(display, window, &root, &parent, &children, &n)) {
        // XQueryTree lists children from the bottom of the stack up, so counting down tries the
        // topmost first. With no children, i-- > 0 fails at once.
        for (unsigned int i = n; i-- > 0 && found == None;) {
            found = aware_window(children[i]);
        }
        if (children) {
            XFree(children);
        }
    }
    return found;
}

void send(Window target, const char* message, long l0, long l1, long l2, long l3, long l4) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = atom(message);
    // Format 32 means five longs in data.l, also where a long has 64 bits.
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    // With an empty event mask the event goes to the client that created the window. The flush
    // matters for XdndLeave, after which main returns without closing the display.
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

// The next event, or false after a minute without one.
bool next_event(XEvent& event) {
    // XPending is asked first because events may already sit in Xlib's queue, where select cannot
    // see them. It is asked again after select, since the bytes that came may not make a whole
    // event.
    while (!XPending(display)) {
        const int fd = ConnectionNumber(display);
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(fd, &ready);
        // Set anew on each round, because select on Linux changes the time it is given.
        timeval limit{60, 0};
        if (select(fd + 1, &ready, nullptr, nullptr, &limit) <= 0) {
            return false;
        }
    }
    XNextEvent(display, &event);
    return true;
}

std::string file_url(const char* path) {
    std::string url = "file://";
    for (const char* c = path; *c; ++c) {
        // As a plain char, a byte of 0x80 or more could be negative, which isalnum does not allow
        // and which would print as more than two hex digits.
        const auto byte = static_cast<unsigned char>(*c);
        if (std::isalnum(byte) || std::strchr("/-._~", byte)) {
            url += *c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            url += escaped;
        }
    }
    return url;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: xdnd_drop WINDOW PATH...\n", stderr);
        return 2;
    }
    display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("xdnd_drop: no display\n", stderr);
        return 2;
    }
    // Base 0 takes the window's number in decimal or, with 0x, in hexadecimal.
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const Window target = aware_window(window);
    if (target == None) {
        std::fputs("xdnd_drop: the window takes no drops\n", stderr);
        return 1;
    }
    std::string uris;
    for (int i = 2; i < argc; ++i) {
        // In text/uri-list each entry ends with CR and LF, the last one included.
        uris += file_url(argv[i]) + "\r\n";
    }
    const Window root = DefaultRootWindow(display);
    // This window is never mapped. It names the drag's source in the messages and owns the
    // selection from which the target fetches the URLs.
    const Window source = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, source, PropertyChangeMask);
    const Atom uri_list = atom("text/uri-list");
    // Ownership is taken before the first message, so that the target can ask for the data as soon
    // as it hears of the drag.
    XSetSelectionOwner(display, atom("XdndSelection"), source, CurrentTime);

    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    int x = 0;
    int y = 0;
    Window child = 0;
    // XDND positions are relative to the root window, so the middle of WINDOW is translated.
    XTranslateCoordinates(display, window, root, attributes.width / 2, attributes.height / 2, &x,
                          &y, &child);

    // The top byte of the second value is the protocol version, 5. Its lowest bit is clear, which
    // says that the types are all in the message itself: here one, then two empty places.
    send(target, "XdndEnter", static_cast<long>(source), 5L << 24, static_cast<long>(uri_list), 0,
         0);
    // The position packs x above y in 16 bits each: x 100 and y 50 give 0x00640032.
    send(target, "XdndPosition", static_cast<long>(source), 0, (x << 16) | y, CurrentTime,
         static_cast<long>(atom("XdndActionCopy")));
    bool accepted = false;
    bool dropped = false;
    XEvent event;
    while (next_event(event)) {
        if (event.type == ClientMessage && event.xclient.message_type == atom("XdndStatus")) {
            // Bit 0 of the status says whether the target would take a drop at this place.
            accepted = event.xclient.data.l[1] & 1;
            if (!accepted) {
                send(target, "XdndLeave", static_cast<long>(source), 0, 0, 0, 0);
                return 1;
            }
            // A target may send more than one status; the drop is sent for the first that accepts.
            if (!dropped) {
                send(target, "XdndDrop", static_cast<long>(source), 0, CurrentTime, 0, 0);
                dropped = true;
            }
        } else if (event.type == SelectionRequest) {
            const XSelectionRequestEvent& request = event.xselectionrequest;
            XEvent reply{};
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = request.requestor;
            reply.xselection.selection = request.selection;
            reply.xselection.target = request.target;
            reply.xselection.time = request.time;
            // None tells the requestor that the conversion was refused. It stays so for a target
            // type other than the URL list.
            reply.xselection.property = None;
            if (request.target == uri_list) {
                // The property is filled before the notification goes out, since the requestor
                // reads it on that event.
                XChangeProperty(display, request.requestor, request.property, uri_list, 8,
                                PropModeReplace,
                                reinterpret_cast<const unsigned char*>(uris.data()),
                                static_cast<int>(uris.size()));
                reply.xselection.property = request.property;
            }
            XSendEvent(display, request.requestor, False, NoEventMask, &reply);
            XFlush(display);
        } else if (event.type == ClientMessage &&
                   event.xclient.message_type == atom("XdndFinished")) {
            XCloseDisplay(display);
            return 0;
        }
    }
    std::fputs("xdnd_drop: the window did not finish the drop\n", stderr);
    return 2;
}
