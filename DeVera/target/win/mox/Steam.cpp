/*
 * Delivers numbered events to subscribed handlers and runs the service's life cycle from Init
 * through repeated Update calls to Shutdown. Init creates the dispatcher that Update notifies;
 * Shutdown deletes it together with its subscriptions.
 */
#include "mox/Steam.h"

#include <cstdlib>

namespace mox {

void SteamEventDispatcher::Attach(int code, Listener* listener, Handler handler) {
    // A listener has one handler per code; attaching again replaces it.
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
    // Iterating over a copy lets handlers attach or detach meanwhile; one detached during the
    // round is still called.
    const std::map<Listener*, Handler> subscribers = found->second;
    for (const auto& subscription : subscribers) {
        subscription.second(data);
    }
}

Steam::~Steam() { Shutdown(); }

std::string Steam::Init() {
    if (m_dispatcher == nullptr) {
        m_dispatcher = new SteamEventDispatcher();
    }
    const char* shutdownAfter = std::getenv("QZ_STEAM_SHUTDOWN_AFTER");
    m_shutdownAfter = shutdownAfter != nullptr ? std::strtol(shutdownAfter, nullptr, 10) : 0;
    m_initialised = true;
    return "";
}

void Steam::Shutdown() {
    m_initialised = false;
    delete m_dispatcher;
    m_dispatcher = nullptr;
}

void Steam::Update() {
    if (!m_initialised) {
        return;
    }
    ++m_updates;
    // Equality fires the event once: with 3, on the third counted update. Unset or non-numeric
    // text gives 0, which disables it.
    if (m_shutdownAfter > 0 && m_updates == m_shutdownAfter) {
        m_dispatcher->Notify(kEventShutdown, nullptr);
    }
}

}  // namespace mox
