#include "mox/InputDevice.h"

#include <cstring>

namespace mox {

std::uint8_t InputDevice::NextState(std::uint8_t state, bool now) {
    const bool before = (state & kStateDown) != 0;
    std::uint8_t next = 0;
    if (now && !before) next |= kStateWentDown;
    if (before && !now) next |= kStateWentUp;
    if (now) next |= kStateDown;
    return next;
}

void StateTableDevice::ApplyPoll(const bool (&down)[kStateCount]) {
    for (int i = 0; i < kStateCount; ++i) m_state[i] = NextState(m_state[i], down[i]);
}

void StateTableDevice::Clear() { std::memset(m_state, 0, sizeof m_state); }

}  // namespace mox
