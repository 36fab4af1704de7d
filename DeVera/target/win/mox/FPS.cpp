#include "mox/FPS.h"

#include "mox/Time.h"

namespace mox {

void FPS::Reset() {
    m_fps = 0;
    m_baseTime = 0;
    m_period = 0;
    m_accumulator = 0;
    m_counter = 0;
}

void FPS::Init(uint32_t framesPerSecond) {
    Reset();
    SetFps(framesPerSecond);
}

void FPS::SetFps(uint32_t framesPerSecond) {
    m_fps = framesPerSecond;
    if (framesPerSecond == 0) {
        return;
    }
    m_accumulator = 0;
    m_counter = 0;
    m_period = 65536000u / framesPerSecond;
}

void FPS::Wait() {
    if (m_fps == 0) {
        return;
    }
    m_accumulator = (m_accumulator & 0xFFFFu) + m_period;
    const int32_t whole = static_cast<int32_t>(m_accumulator >> 16);
    const uint32_t now = Now();
    // Signed: after an early wake-up the base lies up to one period ahead of now, which is not a late
    // frame. A base further ahead than that is stale (the first call after Reset) and resyncs too.
    const int32_t elapsed = static_cast<int32_t>(now - m_baseTime);
    if (elapsed >= whole || elapsed < -whole) {
        m_baseTime = now;
        m_counter = 0;
        return;
    }
    const int32_t rest = whole - elapsed - 1;
    if (rest > 0) {
        Sleep(static_cast<uint32_t>(rest));
    }
    m_baseTime += static_cast<uint32_t>(whole);
}

void FPS::Sleep(uint32_t milliseconds) { Time::SleepMs(milliseconds); }

uint32_t FPS::Now() { return Time::GetTickMs(); }

}  // namespace mox
