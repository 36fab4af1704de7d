// The OpenGL context of a window (SDL, compatibility profile), its swap and drawable size.
#pragma once

struct SDL_Window;

namespace mox {

class GLContext {
public:
    GLContext() = default;
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    // The pixel format asked of windows made after this call: RGBA 8 bits each, 24-bit depth,
    // no stencil, double buffered, no profile mask (compatibility).
    static void SetWindowAttributes();

    // Creates a context on window and makes it current; false (with the reason in
    // LastError) when SDL cannot.
    bool Create(SDL_Window* window);
    void Destroy();

    // Vertical-blank wait per swap; false when the driver refuses.
    bool SetSwapInterval(int interval);
    void Swap();
    // Size of the window's drawable in pixels.
    void GetDrawableSize(int* width, int* height) const;

    static const char* LastError();

    // Keeps the DRI driver that an OpenGL window or context loaded mapped until the process ends.
    // Closing the X display would unload it while its globals still point at its caches, which
    // exit-time leak checks then report without a module name. Called by everything here that
    // makes an OpenGL window or context.
    static void KeepDriverLoaded();

    // A hidden window with an OpenGL drawable, for programs that have no game window (tests);
    // starts SDL's video first. Null on failure.
    static SDL_Window* CreateHiddenWindow(int width, int height);
    static void DestroyWindow(SDL_Window* window);
    static void ResizeWindow(SDL_Window* window, int width, int height);

private:
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
};

}  // namespace mox
