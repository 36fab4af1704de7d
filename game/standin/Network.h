// Stand-in for the lobby-session server until online play stands: its invitation sequence and
// node pools.
#pragma once

#include <cstdint>

namespace Sample {

class IGameNetworkServer {
public:
    int GetInviteSeq() const { return m_inviteSeq; }
    void SetInviteSeq(int seq) { m_inviteSeq = seq; }
    void CreateSearchResultNodes() { m_searchNodes = 20; }
    void CreateFriendNodes() { m_friendNodes = 100; }

private:
    int m_inviteSeq = 0;
    int m_searchNodes = 0;
    int m_friendNodes = 0;
};

IGameNetworkServer* GetGameNetworkServer();

}  // namespace Sample
