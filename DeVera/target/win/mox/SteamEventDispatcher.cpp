/*
 * Keeps one handler per event code and listener, and runs a code's handlers from a copy of its
 * map, so that changes made by a handler do not disturb the loop.
 */
#include "mox/SteamEventDispatcher.h"

namespace mox {

void SteamEventDispatcher::Attach(int code, Listener* listener, Handler handler) {
    // Attaching a listener again to the same code replaces its handler.
    m_subscriptions[code][listener] = handler;
}

void SteamEventDispatcher::Detach(int code, Listener* listener) {
    auto found = m_subscriptions.find(code);
    if (found == m_subscriptions.end()) {
        return;
    }
    found->second.erase(listener);
    if (found->second.empty()) {
        m_subscriptions.erase(found);
    }
}

void SteamEventDispatcher::Notify(int code, void* data) {
    auto found = m_subscriptions.find(code);
    if (found == m_subscriptions.end()) {
        return;
    }
    const std::map<Listener*, Handler> subscribers = found->second;
    for (const auto& subscription : subscribers) {
        subscription.second(data);
    }
}

}  // namespace mox
