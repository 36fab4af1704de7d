// The two tasks that move peer traffic between the message buffer and the online service. The
// sender runs the resend slots, then hands every queued record to the service (records for the own
// id or for 0 loop back into the receive queue) and empties the send queue. The receiver listens for
// arriving packets and appends each to the receive queue, which the network control drains.
#pragma once

#include "QzTask.h"
#include "mox/SteamEventDispatcher.h"

namespace mox {
class ISteam;
}
struct SNetMessageBuffer;

class CGameP2PNetworkSender : public QZW::CQzTask {
public:
    CGameP2PNetworkSender(mox::ISteam& steam, SNetMessageBuffer& messages);
    void Update() override;

private:
    mox::ISteam& m_steam;
    SNetMessageBuffer& m_messages;
};

class CGameP2PNetworkReceiver : public QZW::CQzTask, public mox::Listener {
public:
    CGameP2PNetworkReceiver(mox::ISteam& steam, SNetMessageBuffer& messages);
    ~CGameP2PNetworkReceiver() override;

private:
    mox::ISteam& m_steam;
    SNetMessageBuffer& m_messages;
};
