#include "mox/SteamP2P.h"

#include "mox/Logger.h"
#include "online/OnlineIds.h"
#include "online/PeerTransport.h"

#include <cstring>

namespace mox {

namespace {

constexpr char kTimeOutText[] =
    "k_EP2PSessionErrorTimeout: リモート "
    "ユーザーが応答しない。これは、物理的に接続されていない、または、リモート エンドが "
    "AcceptP2PSessionWithUser() を呼び出していない可能性が考えられます。";

}  // namespace

bool SteamP2P::SendPacket(CSteamID id, const void* data, std::uint32_t length, int sendType) {
    if (m_transport == nullptr || length > kMaxPacketSize || !online::OnlineIds::IsUser(id)) {
        return false;
    }
    const online::PeerTransport::Send result = m_transport->SendTo(
        m_ids.Address(id), static_cast<const std::uint8_t*>(data), length, sendType == kP2PSendUnreliable);
    return result == online::PeerTransport::Send::Sent || result == online::PeerTransport::Send::Queued;
}

void SteamP2P::SendPacketToPeerIndex(std::uint16_t index, const void* data, std::uint32_t length,
                                     int sendType) {
    const P2PPeerEntry entry = FindPeerByIndex(index);
    if (entry.index != kNoIndex && entry.id != kNilSteamID) {
        SendPacket(entry.id, data, length, sendType);
    }
}

void SteamP2P::CloseSession(CSteamID id) {
    if (m_transport != nullptr) {
        m_transport->Close(m_ids.Address(id));
    }
}

void SteamP2P::OnTimeOut(const std::string& peer) {
    P2PSessionConnectFail failure{m_ids.User(peer), kP2PErrorTimeout};
    Logger* log = Logger::GetInstance();
    log->OutputLog("mox::SteamP2P::OnP2PErrorCallback", "id: %llu",
                   static_cast<unsigned long long>(failure.remote));
    log->OutputLog("mox::SteamP2P::OnP2PErrorCallback", "%s", kTimeOutText);
    m_facade.NotifyEvent(kEventP2PConnectFail, &failure);
}

void SteamP2P::ReceivePackets() {
    if (m_transport == nullptr) {
        return;
    }
    std::uint8_t buffer[kMaxPacketSize];
    m_transport->Poll(
        [&](const std::string& from, const std::uint8_t* data, std::size_t length) {
            std::memcpy(buffer, data, length);
            P2PPacketRecord record{m_ids.User(from), buffer, static_cast<std::uint32_t>(length)};
            m_facade.NotifyEvent(kEventP2PPacket, &record);
        },
        [this](const std::string& peer) { OnTimeOut(peer); });
}

}  // namespace mox
