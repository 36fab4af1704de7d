// Whether the machine has a microphone: SDL's capture devices are counted every 25th update. The
// probe can be replaced (SDL's dummy and disk drivers always report one capture device).
#pragma once

#include "mox/Singleton.h"

#include <functional>

namespace mox {

class Headset : public NonCopyable {
public:
    static constexpr int kProbeInterval = 25;
    using Probe = std::function<bool()>;

    // probe: answers whether a capture device exists; empty for SDL's capture devices.
    explicit Headset(Probe probe = {});
    virtual ~Headset();

    // Starts SDL's audio for the probe (not for a replaced one); false when it cannot.
    virtual bool Init();
    virtual void Term();
    // Probes on every kProbeInterval-th update, until Term.
    virtual void Update();
    // False until the first probe.
    virtual bool IsPresent() { return m_present; }

    // A capture device is listed by SDL's audio (which must be started).
    static bool HasCaptureDevice();

private:
    Probe m_probe;
    bool m_audioStarted = false;
    bool m_present = false;
    bool m_terminated = false;
    int m_counter = 0;
};

}  // namespace mox
