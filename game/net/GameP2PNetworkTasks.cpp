/*
 * Carries peer messages between the shared message buffer and the online service. Outgoing records
 * leave when the sender's Update drains the send queue, while incoming ones are queued whenever
 * the service's dispatcher raises a packet event, from the receiver's construction to its
 * destruction. Both tasks hold the buffer and the service by reference, so these must outlive
 * them.
 */
#include "net/GameP2PNetworkTasks.h"

#include "net/NetMessageBuffer.h"

#include "mox/ISteam.h"

CGameP2PNetworkSender::CGameP2PNetworkSender(mox::ISteam& steam, SNetMessageBuffer& messages)
    : CQzTask("CGameP2PNetowrkSender"), m_steam(steam), m_messages(messages) {}

void CGameP2PNetworkSender::Update() {
    m_messages.UpdateResendSlots();
    const mox::CSteamID* own = m_steam.GetMySteamID();
    // With no own id this is 0, and only records addressed to 0 loop back.
    const mox::CSteamID ownId = own != nullptr ? *own : 0;
    m_messages.Send.Drain(
        [this, ownId](const SGamePeerAddress& to, const std::uint8_t* message, std::size_t length) {
            if (to.UserID == ownId || to.UserID == 0) {
                m_messages.Receive.Append(message, to);
            } else {
                m_steam.SendP2PPacketNoDelay(to.UserID, message, static_cast<std::uint32_t>(length));
            }
        });
}

CGameP2PNetworkReceiver::CGameP2PNetworkReceiver(mox::ISteam& steam, SNetMessageBuffer& messages)
    : CQzTask("CGameP2PNetworkReceiver"), m_steam(steam), m_messages(messages) {
    if (mox::SteamEventDispatcher* dispatcher = m_steam.GetEventDispatcher()) {
        // The handler captures this, and the listener registered with it is the key the destructor
        // detaches by.
        dispatcher->Attach(mox::kEventP2PPacket, this, [this](void* data) {
            const auto* packet = static_cast<const mox::P2PPacketRecord*>(data);
            if (packet != nullptr && packet->data != nullptr)
                m_messages.AppendReceived(packet->sender, packet->data, packet->length);
        });
    }
}

// Without the detach, a later packet event would call a handler whose receiver is gone.
CGameP2PNetworkReceiver::~CGameP2PNetworkReceiver() {
    if (mox::SteamEventDispatcher* dispatcher = m_steam.GetEventDispatcher())
        dispatcher->Detach(mox::kEventP2PPacket, this);
}
