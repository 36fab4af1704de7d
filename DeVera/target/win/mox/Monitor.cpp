#include "mox/Monitor.h"

#include <SDL.h>

#include <algorithm>

namespace mox {

bool Monitor::EnumModes(int displayIndex) {
    m_modes.clear();
    const int count = SDL_GetNumDisplayModes(displayIndex);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        // SDL reports 32-bit X11 visuals as 24 bits per pixel: keep every four-byte format.
        if (SDL_GetDisplayMode(displayIndex, i, &mode) == 0 && SDL_BYTESPERPIXEL(mode.format) == 4) {
            AddMode(mode.w, mode.h);
        }
    }
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(displayIndex, &desktop) == 0) {
        SetDesktopSize(desktop.w, desktop.h);
    }
    return true;
}

void Monitor::AddMode(int width, int height) {
    if (!HasMode(width, height)) {
        m_modes.emplace_back(width, height);
    }
}

void Monitor::SetDesktopSize(int width, int height) {
    m_desktopWidth = width;
    m_desktopHeight = height;
}

bool Monitor::HasMode(int width, int height) const {
    return std::find(m_modes.begin(), m_modes.end(), Mode(width, height)) != m_modes.end();
}

bool Monitor::SetMode(int width, int height) { return ChangeMode(width, height, true); }

bool Monitor::RestoreMode() { return ChangeMode(m_desktopWidth, m_desktopHeight, false); }

Monitor::Mode Monitor::FindBestMode(int width, int height) const {
    Mode best(width, height);
    int bestScore = 0;
    for (const Mode& mode : m_modes) {
        const float sum = Ratio(static_cast<unsigned>(width), static_cast<unsigned>(mode.first)) +
                          Ratio(static_cast<unsigned>(height), static_cast<unsigned>(mode.second));
        const int score = static_cast<int>(sum * 100.0f);
        if (score > bestScore) {
            best = mode;
            bestScore = score;
        }
    }
    return best;
}

bool Monitor::ChangeMode(int width, int height, bool fullScreen) {
    if (m_window == nullptr) {
        return false;
    }
    if (!fullScreen) {
        return SDL_SetWindowFullscreen(m_window, 0) == 0;
    }
    SDL_DisplayMode mode{};
    mode.w = width;
    mode.h = height;
    return SDL_SetWindowDisplayMode(m_window, &mode) == 0 &&
           SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN) == 0;
}

float Monitor::Ratio(unsigned a, unsigned b) {
    const unsigned low = std::min(a, b);
    const unsigned high = std::max(a, b);
    return high == 0 ? 0.0f : static_cast<float>(low) / static_cast<float>(high);
}

}  // namespace mox
