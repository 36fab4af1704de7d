// A thread that runs one member function of its owner.
#pragma once

#include <thread>

namespace mox {

template <class Owner>
class Thread {
public:
    using Routine = void (Owner::*)();

    Thread() = default;
    ~Thread() { Join(); }
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    void Start(Owner* owner, Routine routine) {
        Join();
        m_thread = std::thread([owner, routine] { (owner->*routine)(); });
    }

    // Waits for the routine to return; nothing when no thread runs.
    void Join() {
        if (m_thread.joinable()) m_thread.join();
    }

    bool IsRunning() const { return m_thread.joinable(); }

private:
    std::thread m_thread;
};

}  // namespace mox
