#pragma once

#include "mox/Monitor.h"

#include <cstdint>

struct SDL_Window;

namespace mox {

// Outer window rectangle in desktop coordinates.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

struct Size {
    int width = 0, height = 0;
};

// A window message taken from the event queue. Close: the user, the system or the program asks the
// window to close; Char: a character typed in the window (Escape only, text input stays off);
// Quit: the end of the message loop.
enum class MessageKind { None, Close, Char, Quit };

// The param of a Char message for Escape.
inline constexpr int kCharEscape = 27;

struct Message {
    MessageKind kind = MessageKind::None;
    uint32_t windowId = 0;  // 0: no particular window
    int param = 0;
};

// Keys the program asks about by name (the debug keys of the script host).
enum class Key { Left, Right, Up, Down, Return, LeftShift, RightShift, Home, End, PageUp, PageDown };

// The game's top-level window: creation hidden and centred, client size, windowed and full-screen mode.
class Client {
public:
    Client() = default;
    virtual ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Creates the window (OpenGL capable, hidden, centred); null on failure.
    virtual SDL_Window* Create(const char* title, int width, int height);
    virtual bool IsFullScreen() const { return !m_windowed; }
    // Returns the outer size the window had before the switch (in full screen: the mode's size).
    virtual Size SetWindowed(bool windowed);
    virtual void Resize(int width, int height);
    virtual void Move(int x, int y);
    virtual Rect GetCenteredRect(int width, int height);
    virtual Size GetFrameSize(int width, int height);

    void Show();
    void Destroy();

    // Video and event start-up of the process (X11 unless SDL_VIDEODRIVER says otherwise), and its end.
    static bool StartUp();
    static void CleanUp();
    // Text input (and with it the input method) off for the game window.
    static void DisableTextInput();
    // Takes the next message without waiting; false when none waits.
    static bool PeekMessage(Message& message);
    // Queues a close request for the window, or the end of the message loop.
    static void PostClose(uint32_t windowId);
    static void PostQuit();
    // True while the key is down. SDL's keyboard state: it sees keys only while a window of the
    // program has the focus, and changes when messages are taken.
    static bool IsKeyDown(Key key);

    // The SDL window, for the renderer's GL context and for dialogs (null before Create).
    SDL_Window* GetSDLWindow() const { return m_window; }
    uint32_t GetWindowId() const;
    int GetClientWidth() const { return m_clientWidth; }
    int GetClientHeight() const { return m_clientHeight; }
    Monitor& GetMonitor() { return m_monitor; }

private:
    void PlaceWindow(const Rect& outer, int clientWidth, int clientHeight);

    bool m_windowed = true;
    SDL_Window* m_window = nullptr;
    Monitor m_monitor;
    Rect m_rect;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
};

}  // namespace mox
