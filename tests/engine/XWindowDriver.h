// Drives an engine window on the test's X display: finds it by process id, asks it to close (the
// window manager's delete request) and types keys into it.
#pragma once

#include <sys/types.h>
#include <vector>

class EngineProcess;

class XWindowDriver {
public:
    XWindowDriver();
    ~XWindowDriver();
    XWindowDriver(const XWindowDriver&) = delete;
    XWindowDriver& operator=(const XWindowDriver&) = delete;

    bool IsOpen() const { return m_display != nullptr; }
    // The top-level window of the process, 0 when it has none.
    unsigned long FindWindow(pid_t pid);
    void RequestClose(unsigned long window);
    // The window's size; false when it cannot be read.
    bool GetSize(unsigned long window, int& width, int& height);
    void PressEscape(unsigned long window);
    // A key (an X keysym, XK_...) goes down, and up, in the focused window.
    void HoldKey(unsigned long window, unsigned long keysym);
    void ReleaseKey(unsigned long window, unsigned long keysym);
    // The window's pixels as 0xRRGGBB, row by row; false when they cannot be read.
    bool Capture(unsigned long window, std::vector<unsigned>& pixels, int& width, int& height);

private:
    void SendKey(unsigned long window, unsigned long keysym, bool press);

    struct _XDisplay* m_display = nullptr;
};

// The engine's top-level window once it has one; 0 when the process ends first or after a minute.
unsigned long WaitForWindow(XWindowDriver& x, EngineProcess& engine);
