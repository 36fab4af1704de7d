// The subject of all online events: event code -> listener -> handler.
#pragma once

#include "mox/Singleton.h"

#include <functional>
#include <map>

namespace mox {

// Base of everything that listens to Steam events.
class Listener {
public:
    virtual ~Listener() = default;
};

// Notify calls the handlers of a code in listener order; a handler may attach or detach.
class SteamEventDispatcher : public NonCopyable {
public:
    using Handler = std::function<void(void* data)>;

    void Attach(int code, Listener* listener, Handler handler);
    void Detach(int code, Listener* listener);
    void Notify(int code, void* data);

private:
    std::map<int, std::map<Listener*, Handler>> m_subscriptions;
};

}  // namespace mox
