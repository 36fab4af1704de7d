/*
 * Lets scripts drive the lobby-session server: prepare a record, give an order with it, then poll
 * for errors and results. The usual path is an Init call, which needs a login and refills the
 * server's own record, then script edits to that record, then an Order call that passes the same
 * record on and, on success, may update the session state in the network database. Search results
 * and friends are read through separate reader objects, which must first be bound to a position.
 * Server pointers are checked before use, so the classes also work while there is no server.
 */
#include "bind/SqLobbyServerClasses.h"

#include "bind/SQ_BindNetwork.h"
#include "bind/SqLobbyRecordClasses.h"
#include "bind/SqRecordFields.h"
#include "net/GameNetworkCtrl.h"
#include "net/GameVoiceChatManager.h"
#include "net/IGameNetworkServer.h"

#include <cstring>
#include <string>

namespace Sample {

namespace {

using Server = IGameNetworkServer;

// The create, search and connect records all start with this one number, so a change here reaches
// the three together.
constexpr std::uint16_t kGameVersion = 4102;
constexpr std::uint8_t kAnyFilter = 255;
constexpr std::uint8_t kSearchMemberNum = 3;
constexpr std::int32_t kSessionOrdered = 1;
constexpr std::int32_t kSessionClosing = 3;

struct SQ_Networker {
    Server* server = SqNetworkServer();
};
// The pointer is read once, when the object is constructed. An object made while there was no
// server keeps its null pointer even if a server is set later, and has to be created again.
struct SQ_NetworkServer {
    Server* server = SqNetworkServer();
};

SGameNetSession& Session() { return CGameNetworkDatabase::GetInstance()->Session; }

// The order with the last error cleared first; then, when it started, what follows it.
template <class Record, std::int32_t (Server::*Order)(Record*), Record Server::*Field>
int RunOrder(SQ_NetworkServer& h, void (*started)(Server&)) {
    if (h.server == nullptr) return Server::kFailed;
    // Cleared before the call, so that what GetLastServerError returns afterwards does not stem
    // from an earlier order. Without a server nothing is touched.
    h.server->LastServerError = 0;
    // The order gets the address of the server's own record, the one scripts edit through the
    // matching getter, so no copy is made and whatever the order writes into it is there for the
    // started step.
    const std::int32_t result = (h.server->*Order)(&(h.server->*Field));
    // A result other than kDone skips the follow-up, so a failed order does not move the session
    // state here. OrderSearchSession passes null because it has no follow-up.
    if (result == Server::kDone && started != nullptr) started(*h.server);
    return result;
}

void SessionOrdered(Server&) { Session().State = kSessionOrdered; }
void SessionClosing(Server&) { Session().State = kSessionClosing; }
// Runs after CreateSession has returned, so SessionID is read once the order has had its chance to
// fill it in. The copy matters because OrderDisconnectSession passes ConnectSessionObj while
// OrderDeleteSession passes CreateSessionObj; both then name the same session. ConnectStarted does
// the reverse for a joined session.
void CreateStarted(Server& s) {
    SessionOrdered(s);
    s.ConnectSessionObj.SessionID = s.CreateSessionObj.SessionID;
}
void ConnectStarted(Server& s) {
    SessionOrdered(s);
    s.CreateSessionObj.SessionID = s.ConnectSessionObj.SessionID;
}
void InitStarted(Server&) {
    CGameNetworkDatabase::GetInstance()->MySelf.InitState = SGameMySelfInfo::kInitOrdered;
}

// The own identity, once the network control and its database exist; null while not logged in.
const SGameMySelfInfo* LoggedInIdentity(Server& server) {
    CGameNetworkCtrl::GetInstance();
    const SGameMySelfInfo& own = CGameNetworkDatabase::GetInstance()->MySelf;
    return server.CheckNetworkLogin() ? &own : nullptr;
}

// Without a server or a login it returns false and leaves the record untouched. Otherwise it
// replaces the whole record, so script settings such as MemberMax must come after this call. The
// flags passed in, kQuickMatch or kLobbyMatch, are the starting value that the SQ_RoomCreateObj
// setters add to.
bool InitCreateObj(SQ_NetworkServer& h, std::uint16_t flags) {
    if (h.server == nullptr) return false;
    const SGameMySelfInfo* own = LoggedInIdentity(*h.server);
    if (own == nullptr) return false;
    SNetCreateSessionObj& record = h.server->CreateSessionObj;
    // This also drops the SessionID held in the record, so the call belongs before a new session,
    // not before an OrderDeleteSession that still needs the old id.
    record = SNetCreateSessionObj();
    record.SessionFlags = flags;
    record.HostID = own->OwnID;
    record.GameVersion = kGameVersion;
    record.Reserved0 = kAnyFilter;
    record.Reserved1 = 0;
    return true;
}

bool InitSearchObj(SQ_NetworkServer& h) {
    if (h.server == nullptr) return false;
    const SGameMySelfInfo* own = LoggedInIdentity(*h.server);
    if (own == nullptr) return false;
    // Reset after the login check, so a refused call keeps the old count.
    h.server->SearchResultCount = 0;
    SNetSearchSessionObj& record = h.server->SearchSessionObj;
    record = SNetSearchSessionObj();
    record.OwnID = own->OwnID;
    record.GameVersion = kGameVersion;
    record.MatchType = 0;
    // Six filters get 255; HostRTTFilter is left out of the list and starts at 0 instead. Scripts
    // then overwrite the ones they need through SQ_RoomSearchObj.
    for (std::uint8_t* filter :
         {&record.InRoomFilter, &record.PlayTypeFilter, &record.PlayFromatFilter, &record.UseEditTeamFilter,
          &record.UseEditCourseFilter, &record.PlayRuleFilter})
        *filter = kAnyFilter;
    record.MemberNum = kSearchMemberNum;
    record.Reserved0 = kAnyFilter;
    record.HostRTTFilter = 0;
    record.Reserved1 = 0;
    return true;
}

bool InitConnectObj(SQ_NetworkServer& h) {
    if (h.server == nullptr) return false;
    const SGameMySelfInfo* own = LoggedInIdentity(*h.server);
    if (own == nullptr) return false;
    SNetConnectSessionObj& record = h.server->ConnectSessionObj;
    record = SNetConnectSessionObj();
    record.OwnID = own->OwnID;
    // Copies a fixed number of bytes, so the source array must be at least as large as the
    // record's. The next line forces an end: if the array had 16 bytes, a 16-character name would
    // keep 15.
    std::memcpy(record.OwnName, own->OwnName, sizeof(record.OwnName));
    record.OwnName[sizeof(record.OwnName) - 1] = '\0';
    record.AppVer = kGameVersion;
    return true;
}

// A query of the server, or fallback without one.
template <class F, class R>
R Ask(SQ_NetworkServer& h, F f, R fallback) {
    // R is deduced from the fallback, so the fallback's type decides what the script receives: int
    // for kRefused or 0, bool for false. Without a server f is not called at all.
    return h.server != nullptr ? f(*h.server) : fallback;
}

// Without a server the checks answer false or 0 and the setters do nothing, but
// CheckVoiceChatEnable answers true either way because it does not look at the server.
void RegisterNetworker(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    using H = SQ_Networker;
    Sqrat::Class<H> networker(vm, "SQ_Networker");
    networker
        .Func("CheckNetworkLogin", [](H& h) { return h.server != nullptr && h.server->CheckNetworkLogin(); })
        .Func("GetInviteSeq", [](H& h) { return h.server != nullptr ? h.server->GetInviteSeq() : 0; })
        .Func("SetInviteSeq",
              [](H& h, int seq) {
                  if (h.server != nullptr) h.server->SetInviteSeq(seq);
              })
        .Func("ResetInviteSeq",
              [](H& h) {
                  if (h.server != nullptr) h.server->SetInviteSeq(0);
              })
        .Func("CheckVoiceChatEnable", [](H&) { return true; });
    root.Bind("SQ_Networker", networker);
}

// The record getters hand out pointers into the server, so a record a script holds is valid only
// as long as the server is. Orders given a record go through RunOrder, which also resets the last
// error; requests and queries without one go through Ask, which leaves that field alone.
void RegisterGameServer(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    using H = SQ_NetworkServer;
    // Being constexpr, it can be named inside the lambdas without a capture. Its int type also
    // gives the two returns of StartUpdateSeachResult the same type, which lambda return deduction
    // requires.
    constexpr int kRefused = Server::kFailed;
    Sqrat::Class<H> server(vm, "SQ_GameServer");
    server
        .Func("GetCreateSessionObj",
              [](H& h) { return h.server != nullptr ? &h.server->CreateSessionObj : nullptr; })
        .Func("GetSearchSessionObj",
              [](H& h) { return h.server != nullptr ? &h.server->SearchSessionObj : nullptr; })
        .Func("GetConnectSessionObj",
              [](H& h) { return h.server != nullptr ? &h.server->ConnectSessionObj : nullptr; })
        .Func("GetFriendRequestObj",
              [](H& h) { return h.server != nullptr ? &h.server->RequestFriendObj : nullptr; })
        .Func("ClearNetworkInitObject",
              [](H& h) {
                  if (h.server != nullptr) h.server->NetworkInitObj = SNetNetworkInitObj();
              })
        .Func("OrderNetworkInit",
              [](H& h) {
                  return RunOrder<SNetNetworkInitObj, &Server::NetworkInit, &Server::NetworkInitObj>(
                      h, &InitStarted);
              })
        .Func("OrderCreateSession",
              [](H& h) {
                  return RunOrder<SNetCreateSessionObj, &Server::CreateSession, &Server::CreateSessionObj>(
                      h, &CreateStarted);
              })
        .Func("OrderDeleteSession",
              [](H& h) {
                  return RunOrder<SNetCreateSessionObj, &Server::DeleteSession, &Server::CreateSessionObj>(
                      h, &SessionClosing);
              })
        .Func("OrderSearchSession",
              [](H& h) {
                  return RunOrder<SNetSearchSessionObj, &Server::SearchSession, &Server::SearchSessionObj>(
                      h, nullptr);
              })
        .Func("OrderConnectSession",
              [](H& h) {
                  return RunOrder<SNetConnectSessionObj, &Server::ConnectSession, &Server::ConnectSessionObj>(
                      h, &ConnectStarted);
              })
        .Func("OrderConnectInviteSession",
              [](H& h) {
                  return RunOrder<SNetConnectSessionObj, &Server::ConnectInviteSession,
                                  &Server::ConnectSessionObj>(h, &SessionOrdered);
              })
        .Func("OrderDisconnectSession",
              [](H& h) {
                  return RunOrder<SNetConnectSessionObj, &Server::DisconnectSession,
                                  &Server::ConnectSessionObj>(h, &SessionClosing);
              })
        .Func("OrderClearServerData",
              [](H& h) {
                  return Ask(
                      h, [](Server& s) { return s.ClearServerData(); }, kRefused);
              })
        .Func("ObserverClearServerData",
              [](H& h) {
                  return Ask(
                      h, [](Server& s) { return s.ObserverClearServerData(); }, kRefused);
              })
        .Func("ShowInviteInterface",
              [](H& h) {
                  return Ask(
                      h, [](Server& s) { return s.ShowInviteInterface(0); }, kRefused);
              })
        .Func("SendAddFriendRequest",
              [](H& h) {
                  return Ask(
                      h, [](Server& s) { return s.SendAddFriendRequest(); }, kRefused);
              })
        .Func("LoadFriendList",
              [](H& h) {
                  return Ask(
                      h, [](Server& s) { return s.LoadFriendList(); }, kRefused);
              })
        .Func("KickOutRoomMember",
              [](H& h, int slot) {
                  return Ask(
                      h, [slot](Server& s) { return s.KickOutRoomMember(slot); }, kRefused);
              })
        .Func("GetLastServerError",
              [](H& h) {
                  return Ask(
                      h, [](Server& s) { return s.LastServerError; }, 0);
              })
        .Func("ClearLastServerError",
              [](H& h) {
                  if (h.server != nullptr) h.server->LastServerError = 0;
              })
        .Func("GetSearchResultNum",
              [](H& h) {
                  return Ask(
                      h, [](Server& s) { return s.SearchResultCount; }, 0);
              })
        .Func("GetFriendListNum",
              [](H& h) {
                  return Ask(
                      h, [](Server& s) { return s.FriendCount; }, 0);
              })
        .Func("CreateFriendReqList",
              [](H& h) {
                  if (h.server != nullptr) h.server->CreateFriendReqList();
              })
        .Func("IsRoomCreater",
              [](H& h) {
                  return Ask(
                      h, [](Server& s) { return s.IsRoomCreater(); }, false);
              })
        .Func(
            "StartUpdateSeachResult",
            [](H& h, SQ_SearchUpdateObj* update) {
                // A null list is refused first, since the inner lambda reads the object's fields.
                // The count travels with the array: after two AddID calls on a new object the
                // server gets 2 and an array whose first two entries are set.
                if (update == nullptr) return kRefused;
                return Ask(
                    h,
                    [update](Server& s) { return s.StartUpdateSearchResult(update->UpdateNum, update->IDs); },
                    kRefused);
            })
        .Func("StartUpdateAllSeachResult",
              [](H& h) {
                  return Ask(
                      h, [](Server& s) { return s.StartUpdateAllSearchResult(); }, kRefused);
              })
        .Func("CheckUpdateSeachResult",
              [](H& h) {
                  return Ask(
                      h, [](Server& s) { return s.CheckUpdateSearchResult(); }, kRefused);
              })
        .Func("InitCreateObjForQuickRoom",
              [](H& h) { return InitCreateObj(h, SGameSessionInfo::kQuickMatch); })
        .Func("InitCreateObjForLobbyRoom",
              [](H& h) { return InitCreateObj(h, SGameSessionInfo::kLobbyMatch); })
        .Func("InitSearchObj", &InitSearchObj)
        .Func("InitConnectObj", &InitConnectObj);
    root.Bind("SQ_GameServer", server);
}

// A node reader: the node BindValue found (null until then, and for a position past the pool).
template <class Node>
struct SqNodeReader {
    // Holds a pointer, not a position, so the reader stays on the same node until BindValue runs
    // again. Unlike the SQ_GameServer wrapper, BindValue asks for the server on each call.
    Node* node = nullptr;
};
using SQ_NetSearchResult = SqNodeReader<CNetSearchResultNode>;
using SQ_NetFriend = SqNodeReader<CNetFriendNode>;

// The bound node's getter widened to an integer; 0 without a node.
template <class R, R (CNetSearchResultNode::*Getter)() const>
int ResultInt(SQ_NetSearchResult& r) {
    // A 0 can be a real value or a missing node; IsActive tells them apart. The return type is a
    // template argument because the getters differ between 8, 16 and 32 bits.
    return r.node != nullptr ? static_cast<int>((r.node->*Getter)()) : 0;
}
// 64-bit values reach the scripts as their low 32 bits.
template <std::uint64_t (CNetSearchResultNode::*Getter)() const>
int ResultLow32(SQ_NetSearchResult& r) {
    // For example, 0x0000000100000005 arrives as 5 and 0x00000000FFFFFFFF as -1, so two ids that
    // differ only in the upper half look equal to a script.
    return r.node != nullptr ? static_cast<int>(static_cast<std::uint32_t>((r.node->*Getter)())) : 0;
}
template <const char* (CNetSearchResultNode::*Getter)() const>
std::string ResultText(SQ_NetSearchResult& r) {
    // Returns a copy of the text. The getter must not return null, because the std::string is
    // constructed straight from its pointer.
    return r.node != nullptr ? std::string((r.node->*Getter)()) : std::string();
}

// GetHostRTT answers -1 without a node, where the getters built on ResultInt and ResultLow32
// answer 0, so a 0 from it does come from a node.
void RegisterSearchResult(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    using R = SQ_NetSearchResult;
    using N = CNetSearchResultNode;
    Sqrat::Class<R> result(vm, "SQ_NetSearchResult");
    result
        .Func("BindValue",
              [](R& r, int i) {
                  Server* server = SqNetworkServer();
                  r.node = server != nullptr ? server->GetSearchResultNode(i) : nullptr;
              })
        .Func("IsActive", [](R& r) { return r.node != nullptr; })
        .Func("GetSessionID", &ResultLow32<&N::GetSessionID>)
        .Func("GetSessionName", &ResultText<&N::GetSessionName>)
        .Func("GetHostID", &ResultLow32<&N::GetHostID>)
        .Func("GetHostName", &ResultText<&N::GetHostName>)
        .Func("GetHostArea", &ResultInt<std::int32_t, &N::GetHostArea>)
        .Func("GetHostAreaFilter", &ResultInt<std::int32_t, &N::GetHostAreaFilter>)
        .Func("GetHostRTTFilter", &ResultInt<std::int32_t, &N::GetHostRTTFilter>)
        .Func("GetGameVersion", &ResultInt<std::uint16_t, &N::GetGameVersion>)
        .Func("GetCatalogVersion", &ResultInt<std::int32_t, &N::GetCatalogVersion>)
        .Func("GetSessionFlag", &ResultInt<std::uint16_t, &N::GetSessionFlag>)
        .Func("GetMemberMax", &ResultInt<std::uint8_t, &N::GetMemberMax>)
        .Func("GetMemberNow", &ResultInt<std::uint8_t, &N::GetMemberNow>)
        .Func("GetPlayRule", &ResultInt<std::uint8_t, &N::GetPlayRule>)
        .Func("GetPlayFormat", &ResultInt<std::uint8_t, &N::GetPlayFormat>)
        .Func("GetUseEditTeam", &ResultInt<std::uint8_t, &N::GetUseEditTeam>)
        .Func("GetUseEditCourse", &ResultInt<std::uint8_t, &N::GetUseEditCourse>)
        .Func("GetValidVoiceChat", &ResultInt<std::uint8_t, &N::GetValidVoiceChat>)
        .Func("GetFriendOnly", &ResultInt<std::uint8_t, &N::GetFriendOnly>)
        .Func("GetGameInfo",
              [](R& r, int i) { return r.node != nullptr ? r.node->EditGameInfo(i) : nullptr; })
        .Func("GetHostRTT", [](R& r) { return r.node != nullptr ? r.node->GetHostRTT() : -1; });
    root.Bind("SQ_NetSearchResult", result);
}

void RegisterFriend(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    using F = SQ_NetFriend;
    Sqrat::Class<F> member(vm, "SQ_NetFriend");
    member
        .Func("BindValue",
              [](F& f, int i) {
                  Server* server = SqNetworkServer();
                  f.node = server != nullptr ? server->GetFriendNode(i) : nullptr;
              })
        .Func("IsActive", [](F& f) { return f.node != nullptr; })
        .Func("GetName",
              [](F& f) { return f.node != nullptr ? std::string(f.node->GetName()) : std::string(); })
        .Func("GetBattlerNo",
              [](F& f) { return f.node != nullptr ? static_cast<int>(f.node->GetBattlerNo()) : -1; });
    root.Bind("SQ_NetFriend", member);
}

struct SQ_VoiceChatManager {
    // Fetched once, at construction, through the network control. If there was no voice-chat
    // manager then, this object stays inert: the setter does nothing and the getter answers false.
    CGameVoiceChatManager* manager = CGameNetworkCtrl::GetInstance()->GetVoiceChat();
};

}  // namespace

void RegisterVoiceChatManagerClass(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    using V = SQ_VoiceChatManager;
    Sqrat::Class<V> voice(vm, "SQ_VoiceChatManager");
    voice
        .Func("SetHeadSetEnable",
              [](V& v, bool enable) {
                  if (v.manager != nullptr) v.manager->SetHeadSetEnable(enable);
              })
        .Func("GetHeadSetEnable", [](V& v) { return v.manager != nullptr && v.manager->GetHeadSetEnable(); });
    root.Bind("SQ_VoiceChatManager", voice);
}

void RegisterLobbyServerClasses(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    RegisterNetworker(vm, root);
    RegisterGameServer(vm, root);
}

void RegisterLobbyNodeClasses(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    RegisterSearchResult(vm, root);
    RegisterFriend(vm, root);
}

}  // namespace Sample
