// Packets between players and the peer table (16-bit index and round trip per peer). Without a
// connection (the offline service) nothing is sent and nothing arrives.
#pragma once

#include "mox/ISteam.h"
#include "mox/Singleton.h"
#include "mox/SteamTables.h"

#include <string>

namespace online {
class OnlineIds;
class PeerTransport;
}  // namespace online

namespace mox {

// Send types.
enum P2PSend : int { kP2PSendUnreliable = 0, kP2PSendUnreliableNoDelay = 1 };

class SteamP2P : public NonCopyable {
public:
    // transport: null for the offline service.
    SteamP2P(ISteam& facade, online::PeerTransport* transport, online::OnlineIds& ids)
        : m_facade(facade), m_transport(transport), m_ids(ids) {}
    virtual ~SteamP2P() = default;

    virtual bool Init() { return true; }
    virtual void Term() {}
    // Raises event 9 for every packet that arrived and event 10 for every connection that timed out.
    virtual void ReceivePackets();
    virtual void ClearPeers() { m_table.Clear(); }
    virtual P2PPeerEntry AddPeer(CSteamID id) { return m_table.Add(id); }
    virtual P2PPeerEntry FindPeerByIndex(std::uint16_t index) { return m_table.FindByIndex(index); }
    virtual P2PPeerEntry FindPeer(CSteamID id) { return m_table.Find(id); }
    virtual void SetPeerPing(CSteamID id, std::uint16_t milliseconds) { m_table.SetPing(id, milliseconds); }
    virtual P2PPeerEntry GetNullPeer() { return P2PPeerEntry(); }
    virtual void CloseSession(CSteamID id);
    // false when the packet is not sent (too long, no connection, unknown peer).
    virtual bool SendPacket(CSteamID id, const void* data, std::uint32_t length, int sendType);
    virtual void SendPacketToPeerIndex(std::uint16_t index, const void* data, std::uint32_t length,
                                       int sendType);

protected:
    ISteam& m_facade;

private:
    void OnTimeOut(const std::string& peer);

    online::PeerTransport* m_transport;
    online::OnlineIds& m_ids;
    P2PPeerTable m_table;
};

}  // namespace mox
