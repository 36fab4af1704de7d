#pragma once

#include <utility>
#include <vector>

struct SDL_Window;

namespace mox {

// Display modes of the window's display and the full-screen mode switch.
class Monitor {
public:
    using Mode = std::pair<int, int>;  // width, height

    Monitor() = default;
    virtual ~Monitor() = default;
    Monitor(const Monitor&) = delete;
    Monitor& operator=(const Monitor&) = delete;

    // Lists the display's true-colour modes (no duplicate sizes) and the desktop size.
    virtual bool EnumModes(int displayIndex);
    virtual bool HasMode(int width, int height) const;
    // Full screen in that mode on the attached window; RestoreMode goes back to the desktop.
    virtual bool SetMode(int width, int height);
    virtual bool RestoreMode();
    virtual Mode FindBestMode(int width, int height) const;
    virtual bool ChangeMode(int width, int height, bool fullScreen);
    static float Ratio(unsigned a, unsigned b);

    void AttachWindow(SDL_Window* window) { m_window = window; }
    void AddMode(int width, int height);
    void SetDesktopSize(int width, int height);
    int GetDesktopWidth() const { return m_desktopWidth; }
    int GetDesktopHeight() const { return m_desktopHeight; }

private:
    std::vector<Mode> m_modes;
    int m_desktopWidth = 0;
    int m_desktopHeight = 0;
    SDL_Window* m_window = nullptr;
};

}  // namespace mox
