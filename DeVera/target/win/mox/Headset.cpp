#include "mox/Headset.h"

#include <SDL2/SDL.h>

namespace mox {

Headset::Headset(Probe probe) : m_probe(std::move(probe)) {}

Headset::~Headset() { Term(); }

bool Headset::Init() {
    if (m_probe) return true;
    if (m_audioStarted) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        DebugTrace("Headset: audio could not be started: %s\n", SDL_GetError());
        return false;
    }
    m_audioStarted = true;
    m_probe = &Headset::HasCaptureDevice;
    return true;
}

void Headset::Term() {
    m_terminated = true;
    if (m_audioStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_audioStarted = false;
        m_probe = nullptr;
    }
}

void Headset::Update() {
    m_counter = (m_counter + 1) % kProbeInterval;
    if (m_counter != 0 || m_terminated || !m_probe) return;
    m_present = m_probe();
}

bool Headset::HasCaptureDevice() { return SDL_GetNumAudioDevices(1) > 0; }

}  // namespace mox
