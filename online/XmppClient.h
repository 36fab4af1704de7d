// The XMPP side of the online client: one account's connection to its server, driven from the
// caller's thread. Connect waits for the log-on; after it, Poll reads what has arrived without
// blocking, and every handler runs inside Poll.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace online {

struct Account {
    std::string server;  // host name or address to connect to
    int port = 5222;
    std::string address;   // the bare account address, user@domain
    std::string password;  // never logged
    int udpPort = 0;
    std::string caFile;  // the certificates the server's must chain to; "" for the system's
};

// A room's data: key -> text, kept in the room description.
using RoomData = std::map<std::string, std::string>;

struct RoomInfo {
    std::string address;  // room@service
    RoomData data;
    int members = 0;
    std::string owner;  // bare address; "" when the server names none
};

// What the server reports, delivered inside Poll.
class XmppEvents {
public:
    virtual ~XmppEvents() = default;
    virtual void OnRoomCreated(bool ok, const std::string& room) = 0;
    virtual void OnRoomList(const std::vector<RoomInfo>& rooms) = 0;
    virtual void OnRoomEntered(const std::string& room, bool ok) = 0;
    // member: the bare address whose change it was ("" for the room's data).
    virtual void OnRoomDataChanged(const std::string& room, const std::string& member) = 0;
    // An invitation to a room from a contact with a mutual subscription (others are dropped).
    virtual void OnInvitation(const std::string& room, const std::string& from) = 0;
};

class XmppClient {
public:
    enum class LogOn { Ok, Unreachable, Refused };

    explicit XmppClient(const Account& account);
    ~XmppClient();
    XmppClient(const XmppClient&) = delete;
    XmppClient& operator=(const XmppClient&) = delete;

    // Connects, checks the server's certificate and logs on, waiting at most timeoutMs.
    LogOn Connect(int timeoutMs);
    // One read of what has arrived, without waiting.
    void Poll();
    void Disconnect();
    bool IsConnected() const;
    void SetEvents(XmppEvents* events);

    // Rooms on the server's conference service ("conference." + the account's domain). One room at
    // a time: creating or joining leaves the one before.
    void CreateRoom(int maxMembers);
    // At most maxRooms rooms with their information; the list arrives within about timeoutMs.
    void SearchRooms(int maxRooms, int timeoutMs);
    void JoinRoom(const std::string& room);
    void LeaveRoom();
    // The room joined ("" for none), its members (bare addresses, in join order) and owner.
    std::string CurrentRoom() const;
    std::vector<std::string> Members() const;
    std::string Owner() const;
    // Changes the key of the room data; the next Poll sends every change made since the last one
    // together, so the others see them as one. Only the owner's is accepted by the server, and the
    // owner reads it back at once.
    void SetRoomData(const std::string& key, const std::string& text);
    // The data of the room joined or of a room found by the last search.
    RoomData Data(const std::string& room) const;
    const std::string& ConferenceService() const;

    // Contacts: asks for the account's presence subscription and grants it its own; a mutual
    // subscription needs both ends to ask.
    void AddContact(const std::string& contact);
    bool IsMutualContact(const std::string& contact) const;
    // Invites every online mutual contact into the room joined.
    void InviteContacts();

    // Achievements, by name, in the account's private storage: requested once, then known.
    void RequestAchievements();
    bool AchievementsKnown() const;
    bool HasAchievement(const std::string& name) const;
    // Adds the name and stores the whole set.
    void StoreAchievement(const std::string& name);

    // The players this account played with, in the account's private storage, most recent last
    // (at most 100): asked for by RequestPlayedWith, known once it has arrived. A player recorded
    // before then, or while the connection is down, is stored once the list is back.
    void RequestPlayedWith();
    void RecordPlayedWith(const std::string& player);
    std::vector<std::string> PlayedWith() const;

    // The address of this end of the server connection (where peers on the way can reach us).
    std::string LocalAddress() const;
    // Whether this end and the account meet in a room: the account is a member of the room joined,
    // the owner of a room the last search found, or a searcher that introduced itself for the room
    // this end owns.
    bool MayMeet(const std::string& peer) const;
    // Peer introductions: a text to the account's game session (only to an account met in a room),
    // and the texts others sent, each with the sender's bare address as the server vouches for it
    // (only from accounts met in a room).
    void SendIntroduction(const std::string& to, const std::string& text);
    void SetIntroductionHandler(
        std::function<void(const std::string& from, const std::string& text)> handler);
    const std::string& BareAddress() const;
    // What the last failure was, for the log.
    const std::string& Failure() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace online
