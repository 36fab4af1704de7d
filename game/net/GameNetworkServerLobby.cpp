#include "net/GameNetworkServer.h"

namespace Sample {
namespace Win {

std::int32_t CGameNetworkServer::NetworkInit(SNetNetworkInitObj*) {
    SetLobbyState(kStateInitOrdered);
    return kDone;
}
std::int32_t CGameNetworkServer::CreateSession(SNetCreateSessionObj*) { return kFailed; }
std::int32_t CGameNetworkServer::DeleteSession(SNetCreateSessionObj*) { return kDone; }
std::int32_t CGameNetworkServer::SearchSession(SNetSearchSessionObj*) { return kFailed; }
std::int32_t CGameNetworkServer::ConnectSession(SNetConnectSessionObj*) { return kFailed; }
std::int32_t CGameNetworkServer::ConnectInviteSession(SNetConnectSessionObj*) { return kFailed; }
std::int32_t CGameNetworkServer::DisconnectSession(SNetConnectSessionObj*) { return kDone; }
std::int32_t CGameNetworkServer::LeaveSession(std::int32_t) { return kDone; }
std::int32_t CGameNetworkServer::CheckNetworkInit(SNetNetworkInitObj*) { return kFailed; }
std::int32_t CGameNetworkServer::CheckCreateSession(SNetCreateSessionObj*) { return kPending; }
std::int32_t CGameNetworkServer::CheckDeleteSession(SNetCreateSessionObj*) { return kPending; }
std::int32_t CGameNetworkServer::CheckSearchSession(SNetSearchSessionObj*) { return kPending; }
std::int32_t CGameNetworkServer::CheckConnectSession(SNetConnectSessionObj*) { return kPending; }
std::int32_t CGameNetworkServer::CheckConnectInviteSession(SNetConnectSessionObj*) { return kPending; }
std::int32_t CGameNetworkServer::CheckDisconnectSession(SNetConnectSessionObj*) { return kPending; }
std::int32_t CGameNetworkServer::CheckKickOut(SNetConnectSessionObj*) { return kPending; }
std::int32_t CGameNetworkServer::KickOutRoomMember(std::int32_t) { return kFailed; }
bool CGameNetworkServer::IsKickedOutMember(int, std::uint64_t) { return false; }
void CGameNetworkServer::OnLobbyCreated() {}
void CGameNetworkServer::OnLobbyListReceived(const std::vector<std::uint16_t>&) {}
void CGameNetworkServer::OnJoindedLobby() {}
void CGameNetworkServer::OnConnectFail(std::uint64_t) {}

}  // namespace Win
}  // namespace Sample
