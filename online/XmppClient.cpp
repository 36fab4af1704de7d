/*
 * Runs one account's XMPP session with gloox: log-on, a game room with shared data, room search,
 * contacts, introductions and two stored lists. Connect blocks until log-on ends; from then on
 * Poll drives everything, since gloox calls the Impl's handlers from inside recv. The handlers
 * update shared state and raise XmppEvents, while a lost or regained connection is only flagged
 * there and dealt with by Poll afterwards. Requests such as CreateRoom, JoinRoom and SearchRooms
 * return at once, and their outcome arrives as an event during a later Poll.
 */
#include "online/XmppClient.h"

#include "online/TcpProbe.h"

#include <gloox/client.h>
#include <gloox/connectionlistener.h>
#include <gloox/dataform.h>
#include <gloox/disco.h>
#include <gloox/discohandler.h>
#include <gloox/connectionbase.h>
#include <gloox/connectiontcpbase.h>
#include <gloox/connectiontcpclient.h>
#include <gloox/message.h>
#include <gloox/messagehandler.h>
#include <gloox/mucinvitationhandler.h>
#include <gloox/rosterlistener.h>
#include <gloox/rostermanager.h>
#include <gloox/mucroom.h>
#include <gloox/mucroomconfighandler.h>
#include <gloox/mucroomhandler.h>
#include <gloox/presence.h>
#include <gloox/privatexml.h>
#include <gloox/privatexmlhandler.h>
#include <gloox/tlsdefault.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>

namespace online {

namespace {

constexpr char kSystemCaFile[] = "/etc/ssl/certs/ca-certificates.crt";

using Clock = std::chrono::steady_clock;
// After a lost connection: the first try to log on again, the longest wait between tries, and how
// long one log-on may take once the server's port answers.
constexpr std::chrono::milliseconds kFirstRetry(500);
// ScheduleRetry doubles the wait after each use, so repeated failures wait 500, 1000, 2000, 4000
// and then 8000 ms each time.
constexpr std::chrono::milliseconds kLongestRetry(8000);
constexpr std::chrono::milliseconds kRelogOnTimeout(15000);

const char* ConnectionErrorText(gloox::ConnectionError error) {
    switch (error) {
        case gloox::ConnConnectionRefused: return "connection refused";
        case gloox::ConnDnsError: return "server name not resolved";
        case gloox::ConnTlsFailed: return "TLS failed or the certificate was refused";
        case gloox::ConnTlsNotAvailable: return "the server offers no TLS";
        case gloox::ConnAuthenticationFailed: return "log-on refused";
        case gloox::ConnNoSupportedAuth: return "no log-on method in common";
        case gloox::ConnStreamClosed:
        case gloox::ConnStreamError: return "stream closed by the server";
        case gloox::ConnIoError: return "input/output error";
        default: return "connection failed";
    }
}

// Both the resource this client logs on with and the one SendIntroduction writes to, so the two
// uses must stay the same for introductions to arrive.
constexpr char kGameResource[] = "game";
constexpr char kIntroductionSubject[] = "peer-introduction";
constexpr char kAchievementsTag[] = "achievements";
constexpr char kAchievementsNamespace[] = "urn:tobimaru:achievements";
constexpr char kPlayedWithTag[] = "played-with";
constexpr char kPlayedWithNamespace[] = "urn:tobimaru:played-with";
// The most recent players kept.
constexpr std::size_t kPlayedWithLimit = 100;
constexpr char kRoomConfigForm[] = "http://jabber.org/protocol/muc#roomconfig";
// The description is read under this name from room information but written as
// muc#roomconfig_roomdesc in the configuration form.
constexpr char kDescriptionField[] = "muc#roominfo_description";
constexpr char kOccupantsField[] = "muc#roominfo_occupants";
constexpr char kOwnerField[] = "muc#roominfo_owner";

// Room data in the description: "key=text" lines, with '%', '=' and line feeds escaped.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '%' || c == '=' || c == '\n') {
            // Room for '%', two hex digits and the terminator: '=' becomes %3D, '%' becomes %25
            // and a line feed %0A.
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", static_cast<unsigned char>(c));
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

// Undoes Escaped in one pass, so %253D gives the text %3D and not '='. A '%' without two hex
// digits after it is kept as it stands, which lets text from other writers through unchanged.
std::string Unescaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// A key "map" with the text "a=b" becomes the line "map=a%3Db"; the one raw '=' left in a line is
// the separator.
std::string EncodeData(const RoomData& data) {
    std::string text;
    for (const auto& [key, value] : data) {
        text += Escaped(key) + "=" + Escaped(value) + "\n";
    }
    return text;
}

// Splits at line feeds and then at the first '=' of each line. A line without '=' is skipped, a
// last line without a line feed still counts, and when a key comes twice the later text wins.
RoomData DecodeData(const std::string& text) {
    RoomData data;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) {
            data[Unescaped(line.substr(0, equals))] = Unescaped(line.substr(equals + 1));
        }
        start = end + 1;
    }
    return data;
}

// A missing form or field reads as empty text, which callers turn into no room data, 0 occupants
// or no owner.
std::string FieldValue(const gloox::DataForm* form, const char* name) {
    const gloox::DataFormField* field = form != nullptr ? form->field(name) : nullptr;
    return field != nullptr ? field->value() : std::string();
}

// Two random 32-bit numbers make 16 hex digits, so the name is 21 characters long and fits the
// buffer.
std::string RandomName() {
    std::random_device device;
    char name[32];
    std::snprintf(name, sizeof name, "game-%08x%08x", device(), device());
    return name;
}

// A list of names kept in the account's private storage, oldest first, at most limit (0: no
// limit): asked for at log-on, then known. A name added moves to the end; added while the stored
// list is not known or the connection is down, it is stored once the list has arrived again.
class PrivateList : public gloox::PrivateXMLHandler {
public:
    PrivateList(const char* tag, const char* xmlns, const char* item, std::size_t limit)
        : m_tag(tag), m_xmlns(xmlns), m_item(item), m_limit(limit) {}
    // Must come before the first Request or Store, which use the pointer unchecked; the storage
    // object stays owned by the Impl.
    void Attach(gloox::PrivateXML* storage) { m_storage = storage; }

    void Request() {
        m_requested = true;
        m_storage->requestXML(m_tag, m_xmlns, this);
    }
    // After the connection came back: what was asked for before is asked for again.
    void RequestAgain() {
        if (m_requested) {
            Request();
        }
    }
    bool Known() const { return m_known; }
    bool Has(const std::string& name) const {
        return std::find(m_names.begin(), m_names.end(), name) != m_names.end();
    }
    const std::vector<std::string>& Names() const { return m_names; }

    // The name goes into both lists: m_names shows it at once, and m_unstored remembers it until a
    // Store. Storing before the server's list is known would overwrite that list with only the
    // names added here.
    void Add(const std::string& name, bool connected) {
        Place(m_names, name);
        Place(m_unstored, name);
        if (connected && m_known) {
            Store();
        }
    }

    // Takes the server's list and puts the names not yet stored after it. With a, b, c on the
    // server and a waiting, the result is b, c, a, which is then written back. A null element
    // counts as an empty list, so the list becomes known for a new account too.
    void handlePrivateXML(const gloox::Tag* xml) override {
        std::vector<std::string> names;
        if (xml != nullptr) {
            for (const gloox::Tag* child : xml->findChildren(m_item)) {
                if (!child->findAttribute("name").empty()) {
                    Place(names, child->findAttribute("name"));
                }
            }
        }
        for (const std::string& name : m_unstored) {
            Place(names, name);
        }
        m_names = std::move(names);
        Trim();
        m_known = true;
        if (!m_unstored.empty()) {
            Store();
        }
    }
    void handlePrivateXMLResult(const std::string&, gloox::PrivateXMLHandler::PrivateXMLResult) override {}

private:
    // Removing the name before appending it keeps the list free of duplicates and ordered by last
    // use: b placed in a, b, c gives a, c, b.
    static void Place(std::vector<std::string>& names, const std::string& name) {
        names.erase(std::remove(names.begin(), names.end(), name), names.end());
        names.push_back(name);
    }
    // Drops from the front, where the oldest names are: with a limit of 100 and 103 names the
    // first three go.
    void Trim() {
        if (m_limit > 0 && m_names.size() > m_limit) {
            m_names.erase(m_names.begin(), m_names.end() - static_cast<std::ptrdiff_t>(m_limit));
        }
    }
    // Private storage replaces the whole element held under a tag and namespace, so all names are
    // written each time, not just the new ones.
    void Store() {
        Trim();
        auto* tag = new gloox::Tag(m_tag);
        tag->setXmlns(m_xmlns);
        for (const std::string& name : m_names) {
            // The constructor hangs the new tag under its parent, which owns and deletes it.
            new gloox::Tag(tag, m_item, "name", name);
        }
        m_storage->storeXML(tag, this);
        m_unstored.clear();
    }

    const char* m_tag;
    const char* m_xmlns;
    const char* m_item;
    std::size_t m_limit;
    gloox::PrivateXML* m_storage = nullptr;
    bool m_requested = false;
    bool m_known = false;
    std::vector<std::string> m_names;
    // Names added since the last Store. They survive a lost connection here and are merged when
    // the list arrives again.
    std::vector<std::string> m_unstored;
};

}  // namespace

struct XmppClient::Impl : public gloox::ConnectionListener,
                          public gloox::MUCRoomHandler,
                          public gloox::MUCRoomConfigHandler,
                          public gloox::DiscoHandler,
                          public gloox::MessageHandler,
                          public gloox::RosterListener {
    // Idle lasts until Connect. Connecting covers the first log-on and the later ones made by
    // Reconnect; Offline follows a failure, a loss or Disconnect.
    enum class State { Idle, Connecting, Online, Offline };
    // Nick finds the entry when later presence arrives; bare is the account address, which the
    // meeting rules compare.
    struct Member {
        std::string nick;
        std::string bare;
    };

    explicit Impl(const Account& account)
        : service("conference." + gloox::JID(account.address).server()),
          bare(gloox::JID(account.address).bare()),
          port(account.port),
          caFile(account.caFile.empty() ? kSystemCaFile : account.caFile),
          client(gloox::JID(account.address + "/" + kGameResource), account.password, account.port) {
        // The host to connect to may differ from the domain in the account address; the
        // certificate is checked against the domain.
        client.setServer(account.server);
        // Without TLS the log-on fails, so the password does not go over a plain connection.
        client.setTls(gloox::TLSRequired);
        InstallTls();
        client.registerConnectionListener(this);
        client.registerMessageHandler(this);
        // False asks for asynchronous answers: a subscription request is answered by
        // ackSubscriptionRequest, at once or later from AddContact, and not by the handler's
        // return value.
        client.rosterManager()->registerRosterListener(this, false);
        // Made in the body because client is declared after these members and is not yet
        // constructed when they are initialised.
        invitations = std::make_unique<Invitations>(*this);
        privateXml = std::make_unique<gloox::PrivateXML>(&client);
        achievements.Attach(privateXml.get());
        playedWith.Attach(privateXml.get());
        client.registerMUCInvitationHandler(invitations.get());
    }
    // Members are destroyed in reverse order of declaration, so client would go before room and
    // privateXml, which refer to it. Both are let go here while it still exists.
    ~Impl() override {
        room.reset();
        privateXml.reset();
        client.rosterManager()->removeRosterListener();
        client.removeMessageHandler(this);
        client.removeConnectionListener(this);
    }

    // The certificate must name the account's domain and chain to the trusted CAs. gloox's own TLS
    // object would check the connected host and never load the CA list on GnuTLS; a fresh one serves
    // each log-on (a used one has let its CA list go).
    void InstallTls() {
        auto* tls = new gloox::TLSDefault(&client, gloox::JID(bare).server());
        tls->init();
        tls->setCACerts({caFile});
        client.setEncryptionImpl(tls);
    }

    // Rooms.
    void ResetRoom() {
        if (room) {
            room->leave();
        }
        room.reset();
        roomAddress.clear();
        creating = false;
        entered = false;
        members.clear();
        owner.clear();
        roomData.clear();
        unsent.clear();
        guests.clear();
    }
    // Starts entering a room for both creating and joining; the answer comes through the room
    // handlers. Owners found by the last search can no longer be met from here on, but their
    // rooms' data stays in found, where it serves as first data on entry.
    void OpenRoom(const std::string& address) {
        ResetRoom();
        foundOwners.clear();
        roomAddress = address;
        // The nick is the account's bare address, so two accounts do not compete for the same nick
        // in a room.
        room = std::make_unique<gloox::MUCRoom>(&client, gloox::JID(address + "/" + bare), this, this);
        room->join();
    }
    // The writes since the last Poll go out as one change, so that nobody reads the room with only
    // some of them (a room half published).
    void SendRoomData() {
        if (unsent.empty() || !room || !entered) {
            return;
        }
        // The description is one field, so a change has to carry all keys. With map=1 and mode=2
        // known and mode=3 unsent, the text sent holds map=1 and mode=3.
        RoomData data = roomData;
        for (const auto& [key, text] : unsent) {
            data[key] = text;
        }
        unsent.clear();
        SubmitConfig({{"muc#roomconfig_roomdesc", EncodeData(data)}});
    }
    // Sends just the given fields as a room configuration submission. The form is handed over to
    // gloox, which deletes it, so it must not be used after the call.
    void SubmitConfig(const std::vector<std::pair<std::string, std::string>>& fields) {
        auto* form = new gloox::DataForm(gloox::TypeSubmit);
        form->addField(gloox::DataFormField::TypeHidden, "FORM_TYPE", kRoomConfigForm);
        for (const auto& [name, value] : fields) {
            form->addField(gloox::DataFormField::TypeNone, name, value);
        }
        room->setRoomConfig(form);
    }

    // Keeps members and owner in step with the room's presence. Nick or account pointers may be
    // null and then read as empty; an occupant whose account is not shown is not listed as a
    // member.
    void handleMUCParticipantPresence(gloox::MUCRoom*, const gloox::MUCRoomParticipant participant,
                                      const gloox::Presence& presence) override {
        const std::string nick = participant.nick != nullptr ? participant.nick->resource() : std::string();
        const std::string who = participant.jid != nullptr ? participant.jid->bare() : std::string();
        auto found =
            std::find_if(members.begin(), members.end(), [&nick](const Member& m) { return m.nick == nick; });
        if (presence.subtype() == gloox::Presence::Unavailable) {
            if (found != members.end()) {
                members.erase(found);
            }
            if (owner == who) {
                owner.clear();
            }
            return;
        }
        // Occupants send presence again when their status changes, so an entry is added only for a
        // nick not yet listed.
        if (found == members.end() && !who.empty()) {
            members.push_back(Member{nick, who});
        }
        // The owner is whoever last showed the owner affiliation. An account that shows a lower
        // one afterwards, or leaves, stops being the owner, and the field stays empty until
        // another owner appears.
        if (participant.affiliation == gloox::AffiliationOwner) {
            owner = who;
        } else if (owner == who) {
            owner.clear();
        }
        // The server sends a newcomer's own presence after that of the others, so members is
        // already filled when entry is reported. While creating, entry waits for the configuration
        // result instead, because the room is still locked until then.
        if ((participant.flags & gloox::UserSelf) != 0 && !entered && !creating) {
            entered = true;
            // Until the server answers the info request, the room's data is what the search read.
            const auto searched = this->found.find(roomAddress);
            if (searched != this->found.end()) {
                roomData = searched->second;
            }
            room->getRoomInfo();
            if (events != nullptr) {
                events->OnRoomEntered(roomAddress, true);
            }
        }
    }
    void handleMUCMessage(gloox::MUCRoom*, const gloox::Message& message, bool isPrivate) override {
        // A configuration change (status 104) arrives as an empty message from the room.
        if (!isPrivate && message.body().empty() && message.subject().empty() && room) {
            room->getRoomInfo();
        }
    }
    bool handleMUCRoomCreation(gloox::MUCRoom*) override {
        if (creating) {
            // These settings carry rules used elsewhere: a public room can be found by
            // SearchRooms, and whois "anyone" shows each member's account, without which the
            // member list and MayMeet would not work. As the room is not persistent, the server
            // removes it when the last occupant leaves.
            SubmitConfig({{"muc#roomconfig_persistentroom", "0"},
                          {"muc#roomconfig_publicroom", "1"},
                          {"muc#roomconfig_membersonly", "0"},
                          {"muc#roomconfig_whois", "anyone"},
                          {"muc#roomconfig_maxusers", std::to_string(maxMembers)},
                          {"muc#roomconfig_roomdesc", ""}});
        } else {
            // Joining must not make a room that was not there.
            room->cancelRoomCreation();
            // Copied because ResetRoom clears roomAddress and the event still has to name the
            // room.
            const std::string address = roomAddress;
            ResetRoom();
            if (events != nullptr) {
                events->OnRoomEntered(address, false);
            }
        }
        // True would accept the server's default settings at once; false leaves the new room to
        // the form or the cancellation above.
        return false;
    }
    void handleMUCSubject(gloox::MUCRoom*, const std::string&, const std::string&) override {}
    void handleMUCInviteDecline(gloox::MUCRoom*, const gloox::JID&, const std::string&) override {}
    // An error ends a request that is still pending, as a failed creation or a failed entry. Once
    // the room is entered, an error leaves it as it is.
    void handleMUCError(gloox::MUCRoom*, gloox::StanzaError) override {
        const std::string address = roomAddress;
        if (creating) {
            ResetRoom();
            if (events != nullptr) {
                events->OnRoomCreated(false, address);
            }
        } else if (!entered) {
            ResetRoom();
            if (events != nullptr) {
                events->OnRoomEntered(address, false);
            }
        }
    }
    // Answers getRoomInfo. If the owner took the server's text, an answer sent before its latest
    // write would bring back the older value. The event is raised for the owner as well.
    void handleMUCInfo(gloox::MUCRoom*, int, const std::string&, const gloox::DataForm* form) override {
        // The owner's own writes are the data; the others read what the server holds.
        if (owner != bare) {
            roomData = DecodeData(FieldValue(form, kDescriptionField));
        }
        if (events != nullptr) {
            events->OnRoomDataChanged(roomAddress, "");
        }
    }
    void handleMUCItems(gloox::MUCRoom*, const gloox::Disco::ItemList&) override {}
    void handleMUCConfigList(gloox::MUCRoom*, const gloox::MUCListItemList&, gloox::MUCOperation) override {}
    void handleMUCConfigForm(gloox::MUCRoom*, const gloox::DataForm&) override {}
    void handleMUCRequest(gloox::MUCRoom*, const gloox::DataForm&) override {}
    // SendRoomData's changes are answered here too; with creating already false they are passed
    // over. For a new room, success is what marks it as entered.
    void handleMUCConfigResult(gloox::MUCRoom*, bool success, gloox::MUCOperation) override {
        if (!creating) {
            return;
        }
        creating = false;
        const std::string address = roomAddress;
        if (success) {
            entered = true;
        } else {
            ResetRoom();
        }
        if (events != nullptr) {
            events->OnRoomCreated(success, address);
        }
    }

    // Takes in introductions and ignores other messages. The sender is judged by bare address, and
    // the message's thread says for which room it wants to meet.
    void handleMessage(const gloox::Message& message, gloox::MessageSession*) override {
        const std::string from = message.from().bare();
        if (message.subject() != kIntroductionSubject || !introductions || from.empty()) {
            return;
        }
        // A searcher introduces itself for the room this end owns; it may meet us while we do.
        if (!MayMeet(from) && entered && owner == bare && message.thread() == roomAddress) {
            guests.insert(from);
        }
        // Asked again on purpose: a sender just added to guests passes now, while anyone else
        // without a meeting room is dropped.
        if (MayMeet(from)) {
            introductions(from, message.body());
        }
    }

    // Peers meet only in a room: its members, the owners of the rooms the last search found, and
    // those who introduced themselves for the room this end owns.
    bool IsMember(const std::string& who) const {
        return std::any_of(members.begin(), members.end(), [&who](const Member& m) { return m.bare == who; });
    }
    // The account itself is excluded, though it is listed among the members. Guests count only
    // while this end is in a room and owns it, so losing ownership withdraws their admission
    // without clearing the set.
    bool MayMeet(const std::string& who) const {
        return who != bare && (IsMember(who) || foundOwners.count(who) != 0 ||
                               (guests.count(who) != 0 && entered && owner == bare));
    }
    // The room in which this end meets who ("" for none).
    std::string MeetingRoom(const std::string& who) const {
        // The current room comes before a searched one. For a searcher outside any room that found
        // A's room1, the answer is room1; A's end compares that name with its own room before it
        // takes the searcher as a guest.
        if (IsMember(who) || (entered && guests.count(who) != 0)) {
            return roomAddress;
        }
        auto found = foundOwners.find(who);
        return found != foundOwners.end() ? found->second : std::string();
    }

    // Contacts and invitations.
    struct Invitations : public gloox::MUCInvitationHandler {
        explicit Invitations(Impl& owner) : gloox::MUCInvitationHandler(&owner.client), impl(owner) {}
        void handleMUCInvitation(const gloox::JID& roomJid, const gloox::JID& from, const std::string&,
                                 const std::string&, const std::string&, bool, const std::string&) override {
            // Invitations from accounts without a subscription in both directions are dropped
            // without an event.
            if (impl.IsMutual(from.bare()) && impl.events != nullptr) {
                impl.events->OnInvitation(roomJid.bare(), from.bare());
            }
        }
        Impl& impl;
    };
    // False for an account not on the roster, and so for everyone until the roster has arrived.
    bool IsMutual(const std::string& contact) {
        const gloox::RosterItem* item = client.rosterManager()->getRosterItem(gloox::JID(contact));
        return item != nullptr && item->subscription() == gloox::S10nBoth;
    }
    void handleItemAdded(const gloox::JID&) override {}
    void handleItemSubscribed(const gloox::JID&) override {}
    void handleItemRemoved(const gloox::JID&) override {}
    void handleItemUpdated(const gloox::JID&) override {}
    void handleItemUnsubscribed(const gloox::JID&) override {}
    void handleRoster(const gloox::Roster&) override {}
    void handleRosterPresence(const gloox::RosterItem&, const std::string&, gloox::Presence::PresenceType,
                              const std::string&) override {}
    void handleSelfPresence(const gloox::RosterItem&, const std::string&, gloox::Presence::PresenceType,
                            const std::string&) override {}
    // Granted only to accounts this end asked for itself; the others wait until it does.
    bool handleSubscriptionRequest(const gloox::JID& jid, const std::string&) override {
        if (asked.count(jid.bare()) != 0) {
            client.rosterManager()->ackSubscriptionRequest(jid, true);
        } else {
            // Kept until AddContact names the account; until then the request gets no answer.
            requests.insert(jid.bare());
        }
        return false;
    }
    bool handleUnsubscriptionRequest(const gloox::JID&, const std::string&) override { return false; }
    void handleNonrosterPresence(const gloox::Presence&) override {}
    void handleRosterError(const gloox::IQ&) override {}

    // The search.
    void FinishSearch() {
        searching = false;
        ++searchGeneration;
        for (const RoomInfo& info : results) {
            found[info.address] = info.data;
            if (!info.owner.empty()) {
                // An account that owns several found rooms is linked to the last one read.
                foundOwners[info.owner] = info.address;
            }
        }
        // The event gets its own copy, since a receiver may call SearchRooms, which clears
        // results.
        const std::vector<RoomInfo> list = results;
        results.clear();
        if (events != nullptr) {
            events->OnRoomList(list);
        }
    }
    // The context tells the requests apart: in generation 3 the room list carries 6 and each
    // room's information 7, while generation 4 uses 8 and 9. Answers to an earlier search
    // therefore match neither.
    void handleDiscoItems(const gloox::JID&, const gloox::Disco::Items& items, int context) override {
        if (!searching || context != searchGeneration * 2) {
            return;
        }
        for (const gloox::Disco::Item* item : items.items()) {
            // No more than searchLimit rooms are asked about, in the order the server lists them.
            if (pending >= searchLimit) {
                break;
            }
            ++pending;
            client.disco()->getDiscoInfo(item->jid(), "", this, searchGeneration * 2 + 1);
        }
        // With no room asked about, no further answer would come to end the search before its
        // deadline.
        if (pending == 0) {
            FinishSearch();
        }
    }
    void handleDiscoInfo(const gloox::JID& from, const gloox::Disco::Info& info, int context) override {
        if (!searching || context != searchGeneration * 2 + 1) {
            return;
        }
        // A room that shows none of these fields is still listed, with no data, 0 occupants and no
        // owner.
        RoomInfo room{from.bare(), DecodeData(FieldValue(info.form(), kDescriptionField)),
                      std::atoi(FieldValue(info.form(), kOccupantsField).c_str()),
                      gloox::JID(FieldValue(info.form(), kOwnerField)).bare()};
        results.push_back(room);
        if (--pending == 0) {
            FinishSearch();
        }
    }
    void handleDiscoError(const gloox::JID&, const gloox::Error*, int context) override {
        if (!searching) {
            return;
        }
        // A failed room list ends the search. A failed room only lowers the count, and ends the
        // search if it was the last one awaited; the short circuit keeps pending untouched for
        // other contexts.
        if (context == searchGeneration * 2 || (context == searchGeneration * 2 + 1 && --pending == 0)) {
            FinishSearch();
        }
    }

    std::unique_ptr<Invitations> invitations;
    std::unique_ptr<gloox::PrivateXML> privateXml;
    PrivateList achievements{kAchievementsTag, kAchievementsNamespace, "unlocked", 0};
    PrivateList playedWith{kPlayedWithTag, kPlayedWithNamespace, "player", kPlayedWithLimit};
    // Accounts that AddContact asked to subscribe to; their own requests are granted on arrival.
    std::set<std::string> asked;
    std::set<std::string> requests;
    std::set<std::string> guests;
    // Owners of the rooms the last search found, with their room.
    std::map<std::string, std::string> foundOwners;
    // Not owned, and null until SetEvents, so each use tests it first.
    XmppEvents* events = nullptr;
    std::function<void(const std::string&, const std::string&)> introductions;
    const std::string service;
    std::unique_ptr<gloox::MUCRoom> room;
    std::string roomAddress;
    // Set from CreateRoom until the configuration is answered. It is not set together with
    // entered; with a room and neither flag, a join is pending.
    bool creating = false;
    bool entered = false;
    int maxMembers = 0;
    std::vector<Member> members;
    // Bare address of the owner seen in the room, empty when none is known.
    std::string owner;
    RoomData roomData;
    RoomData unsent;  // the room data written since the last Poll
    // Data by room address from the last finished search; Data falls back on it for rooms not
    // entered.
    std::map<std::string, RoomData> found;
    bool searching = false;
    int searchGeneration = 0;
    int searchLimit = 0;
    // Rooms asked about whose information has not come back yet.
    int pending = 0;
    std::chrono::steady_clock::time_point searchDeadline;
    std::vector<RoomInfo> results;

    // The connection and its restoration.
    void onConnect() override {
        restored = restored || everOnline;
        everOnline = true;
        state = State::Online;
    }
    // Called by gloox, or by Connect and Poll when recv reports an error that changed no state. It
    // only sets flags; taking the room down is left to Poll, after recv has returned. A state
    // already Offline means this end closed the connection, so refused and failure are kept.
    void onDisconnect(gloox::ConnectionError error) override {
        dropped = dropped || state == State::Online;
        // Another log-on of this account took the session over: logging on again would take it back.
        if (error == gloox::ConnStreamError && client.streamError() == gloox::StreamErrorConflict) {
            closing = true;
        }
        if (state != State::Offline) {
            refused = error == gloox::ConnAuthenticationFailed;
            // The first reason stands: the certificate text set by onTLSConnect is more exact than
            // the general TLS failure that follows it.
            if (failure.empty()) {
                failure = ConnectionErrorText(error);
            }
        }
        state = State::Offline;
    }
    // Returning false makes gloox end the connection.
    bool onTLSConnect(const gloox::CertInfo& info) override {
        if (info.status != gloox::CertOk) {
            failure = "the server's certificate is not trusted (status " + std::to_string(info.status) + ")";
            return false;
        }
        return true;
    }

    // A room asked for while the connection is down cannot come: its request fails.
    void FailRoomRequest() {
        if (!room || entered) {
            return;
        }
        const std::string address = roomAddress;
        // Read before ResetRoom, which clears it; it decides which of the two events is raised.
        const bool wasCreating = creating;
        ResetRoom();
        if (events != nullptr && wasCreating) {
            events->OnRoomCreated(false, address);
        } else if (events != nullptr) {
            events->OnRoomEntered(address, false);
        }
    }
    // The connection was lost: the room is gone with it.
    void OnDropped() {
        dropped = false;
        FailRoomRequest();
        ResetRoom();
        retry = kFirstRetry;
        ScheduleRetry();
    }
    // Stopping the probe brings it back to Idle, the state in which Reconnect waits for nextTry.
    // The wait is used first and doubled afterwards, so the first one is 500 ms.
    void ScheduleRetry() {
        probe.Stop();
        attempting = false;
        nextTry = Clock::now() + retry;
        retry = std::min(retry * 2, kLongestRetry);
    }
    // One step of logging on again: wait, see whether the server's port answers (never blocking),
    // then log on as at the start.
    void Reconnect() {
        // A log-on is running and Poll's recv moves it forward; this part only watches for its
        // end. On success the state is Online and Poll no longer comes here.
        if (attempting) {
            if (state == State::Connecting && Clock::now() >= relogOnDeadline) {
                // Set before disconnect so that onDisconnect sees a connection this end closed and
                // records no failure.
                state = State::Offline;
                client.disconnect();
            }
            // Covers a log-on that ran out of time, one that failed in recv and one whose connect
            // failed at once.
            if (state == State::Offline) {
                ScheduleRetry();
            }
            return;
        }
        switch (probe.Check()) {
            case TcpProbe::State::Pending: return;
            case TcpProbe::State::Failed: ScheduleRetry(); return;
            case TcpProbe::State::Open:
                // The probe's own connection is closed by now; it only showed that the port
                // accepts, so that the connect below should not hold up the frame for long.
                attempting = true;
                state = State::Connecting;
                relogOnDeadline = Clock::now() + kRelogOnTimeout;
                // To the address the first log-on reached, with no name look-up.
                client.setConnectionImpl(
                    new gloox::ConnectionTCPClient(&client, client.logInstance(), serverAddress, port));
                InstallTls();
                if (!client.connect(false)) {
                    state = State::Offline;
                }
                return;
            case TcpProbe::State::Idle:
                // Idle is the waiting phase: nothing is tried before nextTry. A probe that starts
                // is looked at from the next Poll on.
                if (Clock::now() >= nextTry && probe.Start(serverAddress, port) == TcpProbe::State::Failed) {
                    ScheduleRetry();
                }
                return;
        }
    }
    // Clearing attempting lets a later loss begin with a wait again. Asking for the lists again
    // also stores the names added during the outage, as their arrival merges and writes them. The
    // room is not entered again.
    void OnRestored() {
        restored = false;
        attempting = false;
        failure.clear();
        achievements.RequestAgain();
        playedWith.RequestAgain();
    }

    const std::string bare;
    const int port;
    const std::string caFile;
    gloox::Client client;
    State state = State::Idle;
    bool refused = false;
    std::string failure;
    bool everOnline = false;
    bool dropped = false;
    bool restored = false;
    // Stops logging on again. Set by Disconnect or when another log-on takes the session over, and
    // not cleared afterwards.
    bool closing = false;
    bool attempting = false;
    // The server's numeric address, learned at the first log-on (no name look-up later).
    std::string serverAddress;
    TcpProbe probe;
    std::chrono::milliseconds retry = kFirstRetry;
    Clock::time_point nextTry;
    Clock::time_point relogOnDeadline;
};

XmppClient::XmppClient(const Account& account) : m_impl(std::make_unique<Impl>(account)) {}

// Leaves the room and closes the stream while the Impl is still whole.
XmppClient::~XmppClient() { Disconnect(); }

// Blocks the caller for up to about timeoutMs once the connection is open. Refused means the
// server rejected the log-on details; every other failure is Unreachable, with the reason in
// Failure.
XmppClient::LogOn XmppClient::Connect(int timeoutMs) {
    Impl& impl = *m_impl;
    impl.state = Impl::State::Connecting;
    impl.failure.clear();
    impl.refused = false;
    // False makes connect return after opening the connection, leaving the log-on itself to the
    // recv calls below.
    if (!impl.client.connect(false)) {
        // A failed connect may already have gone through onDisconnect, whose text is more exact
        // and is kept.
        if (impl.failure.empty()) {
            impl.failure = "no connection to the server";
        }
        impl.state = Impl::State::Offline;
        return impl.refused ? LogOn::Refused : LogOn::Unreachable;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (impl.state == Impl::State::Connecting) {
        if (std::chrono::steady_clock::now() >= deadline) {
            impl.failure = "no log-on within " + std::to_string(timeoutMs) + " ms";
            Disconnect();
            return LogOn::Unreachable;
        }
        // The time is in microseconds, so the deadline is looked at about every 20 ms. The
        // handlers called in here change the state and so end the loop.
        const gloox::ConnectionError error = impl.client.recv(20000);
        // Some errors are only returned; the state test keeps one already handled by onDisconnect
        // from being handled twice.
        if (error != gloox::ConnNoError && impl.state == Impl::State::Connecting) {
            impl.onDisconnect(error);
        }
    }
    if (impl.state == Impl::State::Online) {
        const auto* tcp = dynamic_cast<const gloox::ConnectionTCPBase*>(impl.client.connectionImpl());
        // Without a TCP socket the address is empty, and Poll then makes no attempt to log on
        // again after a loss.
        impl.serverAddress = TcpProbe::PeerAddress(tcp != nullptr ? tcp->socket() : -1);
        return LogOn::Ok;
    }
    return impl.refused ? LogOn::Refused : LogOn::Unreachable;
}

// The order matters: room data written since the last call goes out first, then arrivals are read,
// and only then are a loss or a return handled, outside gloox's callbacks. It does not wait for
// data.
void XmppClient::Poll() {
    Impl& impl = *m_impl;
    if (impl.state == Impl::State::Online) {
        impl.SendRoomData();
    }
    if (impl.state == Impl::State::Online || impl.state == Impl::State::Connecting) {
        const Impl::State before = impl.state;
        const gloox::ConnectionError error = impl.client.recv(0);
        if (error != gloox::ConnNoError && impl.state == before) {
            impl.onDisconnect(error);
        }
    }
    if (impl.dropped) {
        impl.OnDropped();
    }
    if (impl.restored) {
        impl.OnRestored();
    }
    if (impl.state != Impl::State::Online) {
        // Runs in each Poll without a connection, so a room asked for during an outage fails in
        // the next one.
        impl.FailRoomRequest();
        // Logging on again needs an earlier success, no deliberate end and a known server address.
        if (impl.everOnline && !impl.closing && !impl.serverAddress.empty()) {
            impl.Reconnect();
        }
    }
    // Checked in any connection state, so a search started or cut off while offline still ends
    // with OnRoomList.
    if (impl.searching && std::chrono::steady_clock::now() >= impl.searchDeadline) {
        impl.FinishSearch();
    }
}

void XmppClient::SetEvents(XmppEvents* events) { m_impl->events = events; }

// creating must be set after OpenRoom, whose ResetRoom clears it. That is early enough, because
// the server's answer is read in a later Poll.
void XmppClient::CreateRoom(int maxMembers) {
    Impl& impl = *m_impl;
    impl.OpenRoom(RandomName() + "@" + impl.service);
    impl.creating = true;
    impl.maxMembers = maxMembers;
}

// Replaces a search still running, whose answers no longer match the new generation and which gets
// no event of its own. Earlier results are dropped at once, so their owners can no longer be met
// on that ground.
void XmppClient::SearchRooms(int maxRooms, int timeoutMs) {
    Impl& impl = *m_impl;
    ++impl.searchGeneration;
    impl.searching = true;
    impl.searchLimit = maxRooms;
    impl.pending = 0;
    impl.results.clear();
    impl.found.clear();
    impl.foundOwners.clear();
    impl.searchDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    impl.client.disco()->getDiscoItems(gloox::JID(impl.service), "", &impl, impl.searchGeneration * 2);
}

// Takes a room address with or without a nick; the part after the slash is dropped.
void XmppClient::JoinRoom(const std::string& room) { m_impl->OpenRoom(gloox::JID(room).bare()); }

void XmppClient::LeaveRoom() { m_impl->ResetRoom(); }

// Empty while a room is still being created or joined.
std::string XmppClient::CurrentRoom() const { return m_impl->entered ? m_impl->roomAddress : std::string(); }

// In order of arrival, with this account among them once its own presence has come.
std::vector<std::string> XmppClient::Members() const {
    std::vector<std::string> bares;
    for (const Impl::Member& member : m_impl->members) {
        bares.push_back(member.bare);
    }
    return bares;
}

std::string XmppClient::Owner() const { return m_impl->owner; }

// Ignored outside an entered room. Two writes to one key before a Poll leave only the later. The
// owner reads its write back at once through Data; another member sees it when the server's room
// information returns.
void XmppClient::SetRoomData(const std::string& key, const std::string& text) {
    Impl& impl = *m_impl;
    if (!impl.room || !impl.entered) {
        return;
    }
    impl.unsent[key] = text;
    if (impl.owner == impl.bare) {
        impl.roomData[key] = text;
    }
}

// The entered room's current data comes first; another room gives what the last search read, or
// nothing if it was not found.
RoomData XmppClient::Data(const std::string& room) const {
    if (m_impl->entered && room == m_impl->roomAddress) {
        return m_impl->roomData;
    }
    auto found = m_impl->found.find(room);
    return found != m_impl->found.end() ? found->second : RoomData();
}

const std::string& XmppClient::ConferenceService() const { return m_impl->service; }

void XmppClient::RequestAchievements() {
    if (IsConnected()) {
        m_impl->achievements.Request();
    }
}

bool XmppClient::AchievementsKnown() const { return m_impl->achievements.Known(); }

bool XmppClient::HasAchievement(const std::string& name) const { return m_impl->achievements.Has(name); }

// Taken only once the list is known. It stays known through an outage, so a name earned then is
// kept and stored after the return.
void XmppClient::StoreAchievement(const std::string& name) {
    if (AchievementsKnown() && !name.empty()) {
        m_impl->achievements.Add(name, IsConnected());
    }
}

// Unlike achievements, players are taken before the list is known and merged when it arrives. The
// resource is cut off, so one account counts once, and the own account is left out.
void XmppClient::RecordPlayedWith(const std::string& player) {
    const std::string bare = gloox::JID(player).bare();
    if (bare.empty() || bare == m_impl->bare) {
        return;
    }
    m_impl->playedWith.Add(bare, IsConnected());
}

std::vector<std::string> XmppClient::PlayedWith() const { return m_impl->playedWith.Names(); }

void XmppClient::RequestPlayedWith() {
    if (IsConnected()) {
        m_impl->playedWith.Request();
    }
}

// asked is filled first, so a request from the other side that comes later is granted on arrival;
// one that came earlier waits in requests and is granted here. When the other end has accepted as
// well, the contact is mutual.
void XmppClient::AddContact(const std::string& contact) {
    Impl& impl = *m_impl;
    const std::string bare = gloox::JID(contact).bare();
    if (!IsConnected() || bare.empty() || bare == impl.bare) {
        return;
    }
    impl.asked.insert(bare);
    impl.client.rosterManager()->subscribe(gloox::JID(bare));
    if (impl.requests.erase(bare) != 0) {
        impl.client.rosterManager()->ackSubscriptionRequest(gloox::JID(bare), true);
    }
}

bool XmppClient::IsMutualContact(const std::string& contact) const { return m_impl->IsMutual(contact); }

// Only contacts subscribed in both directions and online now are invited; the receiving end
// applies the same mutual test before it raises OnInvitation.
void XmppClient::InviteContacts() {
    Impl& impl = *m_impl;
    if (!impl.room || !impl.entered) {
        return;
    }
    for (const auto& [address, item] : *impl.client.rosterManager()->roster()) {
        if (item->subscription() == gloox::S10nBoth && item->online()) {
            impl.room->invite(gloox::JID(address), "");
        }
    }
}

std::string XmppClient::LocalAddress() const {
    const gloox::ConnectionBase* connection = m_impl->client.connectionImpl();
    return connection != nullptr ? connection->localInterface() : std::string();
}

bool XmppClient::MayMeet(const std::string& peer) const { return m_impl->MayMeet(peer); }

// Goes to the game resource of the account, not to its other sessions. Nothing is sent while
// offline or when the two share no meeting room.
void XmppClient::SendIntroduction(const std::string& to, const std::string& text) {
    const std::string room = m_impl->MeetingRoom(to);
    if (!IsConnected() || room.empty()) {
        return;
    }
    // The thread names the room the two meet in.
    gloox::Message message(gloox::Message::Normal, gloox::JID(to + "/" + kGameResource), text,
                           kIntroductionSubject, room);
    m_impl->client.send(message);
}

// Introductions that arrive while no handler is set are dropped, not kept for later.
void XmppClient::SetIntroductionHandler(std::function<void(const std::string&, const std::string&)> handler) {
    m_impl->introductions = std::move(handler);
}

// closing comes first so that Poll does not log on again. The room is left while the stream is
// still open, and the state turns Offline before disconnect so that onDisconnect does not take
// this for a loss. A second call, such as the destructor's, finds nothing left to close.
void XmppClient::Disconnect() {
    m_impl->closing = true;
    m_impl->probe.Stop();
    m_impl->ResetRoom();
    if (m_impl->state == Impl::State::Online || m_impl->state == Impl::State::Connecting) {
        m_impl->state = Impl::State::Offline;
        m_impl->client.disconnect();
    }
}

bool XmppClient::IsConnected() const { return m_impl->state == Impl::State::Online; }

const std::string& XmppClient::BareAddress() const { return m_impl->bare; }

const std::string& XmppClient::Failure() const { return m_impl->failure; }

}  // namespace online
