// Stand-in for the Steam service facade until the online subsystem stands: an offline service that
// starts, runs its callbacks, keeps the invited lobby and reports the network as not connected. For
// tests, QZ_STEAM_SHUTDOWN_AFTER=n makes the service report its shutdown (kEventShutdown) in its n-th update.
#pragma once

#include "mox/Singleton.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace mox {

// The codes of the Steam events on the dispatcher.
enum SteamEvent : int {
    kEventServersConnected = 0,
    kEventServersDisconnected = 1,
    kEventShutdown = 2,
    kEventLobbyCreated = 3,
    kEventLobbyList = 4,
    kEventLobbyEntered = 5,
    kEventLobbyDataUpdate = 6,
    kEventInviteAccepted = 7,
    kEventUnused = 8,
    kEventP2PPacket = 9,
    kEventP2PConnectFail = 10,
    kEventVoiceCaptured = 11,
};

// Base of everything that listens to Steam events.
class Listener {
public:
    virtual ~Listener() = default;
};

// Event code -> listener -> handler; Notify calls the handlers of a code in listener order.
class SteamEventDispatcher : public NonCopyable {
public:
    using Handler = std::function<void(void* data)>;

    void Attach(int code, Listener* listener, Handler handler);
    void Detach(int code, Listener* listener);
    void Notify(int code, void* data);

private:
    std::map<int, std::map<Listener*, Handler>> m_subscriptions;
};

class Steam : public Singleton<Steam> {
public:
    Steam() = default;
    ~Steam();

    // "" when the service started.
    std::string Init();
    void Shutdown();
    void Update();
    void SetInvitedLobby(uint64_t lobbyId) { m_invitedLobby = lobbyId; }
    uint64_t GetInvitedLobby() const { return m_invitedLobby; }
    bool IsConnected() const { return false; }
    SteamEventDispatcher* GetEventDispatcher() { return m_dispatcher; }

private:
    bool m_initialised = false;
    SteamEventDispatcher* m_dispatcher = nullptr;
    uint64_t m_invitedLobby = 0;
    long m_shutdownAfter = 0;
    long m_updates = 0;
};

}  // namespace mox
