#include "mox/SteamP2P.h"

namespace mox {

bool SteamP2P::SendPacket(CSteamID, const void*, std::uint32_t, int) { return false; }

void SteamP2P::SendPacketToPeerIndex(std::uint16_t index, const void* data, std::uint32_t length,
                                     int sendType) {
    const P2PPeerEntry entry = FindPeerByIndex(index);
    if (entry.index != kNoIndex && entry.id != kNilSteamID) {
        SendPacket(entry.id, data, length, sendType);
    }
}

}  // namespace mox
