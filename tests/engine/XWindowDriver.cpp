#include "XWindowDriver.h"

#include "EngineProcess.h"

#include <chrono>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/Xutil.h>

namespace {

// Requests on a window that is gone or not yet mapped fail; the test sees that through the engine.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

XWindowDriver::XWindowDriver() : m_display(XOpenDisplay(nullptr)) { XSetErrorHandler(&IgnoreError); }

XWindowDriver::~XWindowDriver() {
    if (m_display != nullptr) {
        XCloseDisplay(m_display);
    }
}

unsigned long XWindowDriver::FindWindow(pid_t pid) {
    const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", True);
    if (pidAtom == None) {
        return 0;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    unsigned long found = 0;
    if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count) == 0) {
        return 0;
    }
    for (unsigned i = 0; i < count && found == 0; ++i) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* value = nullptr;
        if (XGetWindowProperty(m_display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                               &items, &after, &value) == Success &&
            value != nullptr && items == 1 && format == 32) {
            if (static_cast<pid_t>(*reinterpret_cast<unsigned long*>(value)) == pid) {
                found = children[i];
            }
        }
        if (value != nullptr) {
            XFree(value);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

void XWindowDriver::RequestClose(unsigned long window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_display, window, False, NoEventMask, &event);
    XFlush(m_display);
}

bool XWindowDriver::GetSize(unsigned long window, int& width, int& height) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(m_display, window, &attributes) == 0) {
        return false;
    }
    width = attributes.width;
    height = attributes.height;
    return true;
}

void XWindowDriver::PressEscape(unsigned long window) {
    SendKey(window, XK_Escape, true);
    SendKey(window, XK_Escape, false);
}

void XWindowDriver::HoldKey(unsigned long window, unsigned long keysym) { SendKey(window, keysym, true); }

void XWindowDriver::ReleaseKey(unsigned long window, unsigned long keysym) { SendKey(window, keysym, false); }

void XWindowDriver::SendKey(unsigned long window, unsigned long keysym, bool press) {
    XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
    XEvent event{};
    event.xkey.type = press ? KeyPress : KeyRelease;
    event.xkey.display = m_display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(m_display);
    event.xkey.time = CurrentTime;
    event.xkey.same_screen = True;
    event.xkey.keycode = XKeysymToKeycode(m_display, keysym);
    XSendEvent(m_display, window, True, press ? KeyPressMask : KeyReleaseMask, &event);
    XFlush(m_display);
}

bool XWindowDriver::Capture(unsigned long window, std::vector<unsigned>& pixels, int& width, int& height) {
    if (!GetSize(window, width, height) || width <= 0 || height <= 0) {
        return false;
    }
    XImage* image = XGetImage(m_display, window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                static_cast<unsigned>(XGetPixel(image, x, y) & 0xFFFFFF);
        }
    }
    XDestroyImage(image);
    return true;
}

unsigned long WaitForWindow(XWindowDriver& x, EngineProcess& engine) {
    for (int i = 0; i < 3000 && engine.IsRunning(); ++i) {
        if (unsigned long window = x.FindWindow(engine.Pid())) {
            return window;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}
