#include "mox/Client.h"

#include "mox/DebugTrace.h"
#include "mox/GLContext.h"

#include <SDL.h>

#include <cstddef>
#include <iterator>

namespace mox {
namespace {

// Event type of the loop's end, registered at start-up.
Uint32 g_quitEvent = static_cast<Uint32>(-1);

}  // namespace

bool Client::StartUp() {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_DEFAULT);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        DebugTrace("SDL video could not start: %s\n", SDL_GetError());
        return false;
    }
    g_quitEvent = SDL_RegisterEvents(1);
    return true;
}

void Client::CleanUp() { SDL_Quit(); }

void Client::DisableTextInput() { SDL_StopTextInput(); }

bool Client::PeekMessage(Message& message) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        message = Message{};
        if (event.type == SDL_QUIT) {
            message.kind = MessageKind::Close;
        } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) {
            message.kind = MessageKind::Close;
            message.windowId = event.window.windowID;
        } else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) {
            message.kind = MessageKind::Char;
            message.windowId = event.key.windowID;
            message.param = kCharEscape;
        } else if (event.type == g_quitEvent) {
            message.kind = MessageKind::Quit;
        } else {
            continue;
        }
        return true;
    }
    // A poll pass ends at the events queued while it ran; the loop's end must not wait for the next pass.
    if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, g_quitEvent, g_quitEvent) > 0) {
        message = Message{};
        message.kind = MessageKind::Quit;
        return true;
    }
    return false;
}

void Client::PostClose(uint32_t windowId) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = windowId;
    SDL_PushEvent(&event);
}

bool Client::IsKeyDown(Key key) {
    static constexpr SDL_Scancode kScancodes[] = {
        SDL_SCANCODE_LEFT,   SDL_SCANCODE_RIGHT,  SDL_SCANCODE_UP,       SDL_SCANCODE_DOWN,
        SDL_SCANCODE_RETURN, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT,   SDL_SCANCODE_HOME,
        SDL_SCANCODE_END,    SDL_SCANCODE_PAGEUP, SDL_SCANCODE_PAGEDOWN,
    };
    static_assert(std::size(kScancodes) == static_cast<std::size_t>(Key::PageDown) + 1,
                  "one scancode per key");
    const auto index = static_cast<std::size_t>(key);
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    if (index >= std::size(kScancodes) || state == nullptr) return false;
    const SDL_Scancode code = kScancodes[index];
    return code < count && state[code] != 0;
}

void Client::PostQuit() {
    SDL_Event event{};
    event.type = g_quitEvent;
    SDL_PushEvent(&event);
}

Client::~Client() { Destroy(); }

SDL_Window* Client::Create(const char* title, int width, int height) {
    // On X11 the window's pixel format is fixed when it is created.
    GLContext::SetWindowAttributes();
    m_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (m_window == nullptr) {
        return nullptr;
    }
    GLContext::KeepDriverLoaded();
    m_monitor.AttachWindow(m_window);
    const int display = SDL_GetWindowDisplayIndex(m_window);
    m_monitor.EnumModes(display < 0 ? 0 : display);
    m_rect = GetCenteredRect(width, height);
    PlaceWindow(m_rect, width, height);
    m_clientWidth = width;
    m_clientHeight = height;
    return m_window;
}

Size Client::SetWindowed(bool windowed) {
    Size size{m_rect.Width(), m_rect.Height()};
    if (windowed == m_windowed) {
        return size;
    }
    m_windowed = windowed;
    if (windowed) {
        m_monitor.RestoreMode();
        SDL_SetWindowBordered(m_window, SDL_TRUE);
        m_rect = GetCenteredRect(size.width, size.height);
        PlaceWindow(m_rect, size.width, size.height);
        Show();
        return size;
    }
    const Monitor::Mode mode = m_monitor.FindBestMode(m_clientWidth, m_clientHeight);
    size = Size{mode.first, mode.second};
    SDL_SetWindowBordered(m_window, SDL_FALSE);
    m_monitor.SetMode(mode.first, mode.second);
    Show();
    return size;
}

void Client::Resize(int width, int height) {
    // As on the original platform the stored outer size is compared with the requested client size.
    if (m_rect.Width() == width && m_rect.Height() == height) {
        return;
    }
    m_clientWidth = width;
    m_clientHeight = height;
    if (m_windowed) {
        SDL_SetWindowBordered(m_window, SDL_TRUE);
        m_rect = GetCenteredRect(width, height);
        PlaceWindow(m_rect, width, height);
    } else {
        SDL_SetWindowBordered(m_window, SDL_FALSE);
        m_rect = GetCenteredRect(width, height);
        const Monitor::Mode mode = m_monitor.FindBestMode(width, height);
        SDL_SetWindowSize(m_window, mode.first, mode.second);
        m_monitor.SetMode(mode.first, mode.second);
    }
    Show();
}

void Client::Move(int x, int y) {
    const int width = m_rect.Width();
    const int height = m_rect.Height();
    m_rect = Rect{x, y, x + width, y + height};
}

Rect Client::GetCenteredRect(int width, int height) {
    const Size outer = GetFrameSize(width, height);
    Rect rect;
    rect.left = static_cast<int>(static_cast<float>(m_monitor.GetDesktopWidth()) * 0.5f -
                                 static_cast<float>(outer.width) * 0.5f);
    rect.top = static_cast<int>(static_cast<float>(m_monitor.GetDesktopHeight()) * 0.5f -
                                static_cast<float>(outer.height) * 0.5f);
    rect.right = rect.left + outer.width;
    rect.bottom = rect.top + outer.height;
    return rect;
}

Size Client::GetFrameSize(int width, int height) {
    int top = 0, left = 0, bottom = 0, right = 0;
    // Without a window manager (or before the window is mapped) the frame is unknown: outer = client.
    if (m_window == nullptr || SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right) != 0) {
        top = left = bottom = right = 0;
    }
    return Size{width + left + right, height + top + bottom};
}

void Client::Show() {
    if (m_window != nullptr) {
        SDL_ShowWindow(m_window);
    }
}

void Client::Destroy() {
    if (m_window != nullptr) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        m_monitor.AttachWindow(nullptr);
    }
}

uint32_t Client::GetWindowId() const { return m_window == nullptr ? 0 : SDL_GetWindowID(m_window); }

void Client::PlaceWindow(const Rect& outer, int clientWidth, int clientHeight) {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right) != 0) {
        top = left = 0;
    }
    SDL_SetWindowSize(m_window, clientWidth, clientHeight);
    SDL_SetWindowPosition(m_window, outer.left + left, outer.top + top);
}

}  // namespace mox
