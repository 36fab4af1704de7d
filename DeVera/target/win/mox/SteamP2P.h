// Packets between players and the peer table (16-bit index and round trip per peer). Without a
// connection (the offline service) nothing is sent and nothing arrives.
#pragma once

#include "mox/ISteam.h"
#include "mox/Singleton.h"
#include "mox/SteamTables.h"

namespace mox {

// Send types.
enum P2PSend : int { kP2PSendUnreliable = 0, kP2PSendUnreliableNoDelay = 1 };

class SteamP2P : public NonCopyable {
public:
    explicit SteamP2P(ISteam& facade) : m_facade(facade) {}
    virtual ~SteamP2P() = default;

    virtual bool Init() { return true; }
    virtual void Term() {}
    virtual void ReceivePackets() {}
    virtual void ClearPeers() { m_table.Clear(); }
    virtual P2PPeerEntry AddPeer(CSteamID id) { return m_table.Add(id); }
    virtual P2PPeerEntry FindPeerByIndex(std::uint16_t index) { return m_table.FindByIndex(index); }
    virtual P2PPeerEntry FindPeer(CSteamID id) { return m_table.Find(id); }
    virtual void SetPeerPing(CSteamID id, std::uint16_t milliseconds) { m_table.SetPing(id, milliseconds); }
    virtual P2PPeerEntry GetNullPeer() { return P2PPeerEntry(); }
    virtual void CloseSession(CSteamID) {}
    // false when the packet is not sent (too long, no connection, unknown peer).
    virtual bool SendPacket(CSteamID id, const void* data, std::uint32_t length, int sendType);
    virtual void SendPacketToPeerIndex(std::uint16_t index, const void* data, std::uint32_t length,
                                       int sendType);

protected:
    ISteam& m_facade;

private:
    P2PPeerTable m_table;
};

}  // namespace mox
