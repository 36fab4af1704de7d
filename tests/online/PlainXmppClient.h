// A plain XMPP client for the online tests, outside any facade: logs on (trusting the server as it
// is), may join a room of its own, and sends what a test hands it.
#pragma once

#include <gloox/client.h>
#include <gloox/connectionlistener.h>
#include <gloox/disco.h>
#include <gloox/discohandler.h>
#include <gloox/message.h>
#include <gloox/mucroom.h>
#include <gloox/mucroomhandler.h>

#include <memory>
#include <string>
#include <vector>

namespace onlinetest {

class PlainXmppClient : public gloox::ConnectionListener,
                        public gloox::MUCRoomHandler,
                        public gloox::DiscoHandler {
public:
    // address: a full address (user@domain/resource).
    PlainXmppClient(int port, const std::string& address, const std::string& password)
        : m_client(gloox::JID(address), password, port) {
        m_client.setServer("127.0.0.1");
        m_client.registerConnectionListener(this);
        m_client.connect(false);
    }
    ~PlainXmppClient() override {
        m_room.reset();
        m_client.disconnect();
    }
    void Poll() { m_client.recv(0); }
    // Joins room (room@service/nick) once online.
    void JoinRoom(const std::string& room) { m_roomAddress = room; }
    // Asks for the rooms of the conference service; they arrive in rooms.
    void ListRooms() {
        rooms.clear();
        listed = false;
        m_client.disco()->getDiscoItems(gloox::JID("conference.localhost"), "", this, 0);
    }
    gloox::Client& Client() { return m_client; }
    gloox::MUCRoom& Room() { return *m_room; }

    bool online = false;
    bool joined = false;
    bool listed = false;
    std::vector<std::string> rooms;

    void onConnect() override {
        online = true;
        if (!m_roomAddress.empty()) {
            m_room = std::make_unique<gloox::MUCRoom>(&m_client, gloox::JID(m_roomAddress), this);
            m_room->join();
        }
    }
    void onDisconnect(gloox::ConnectionError) override { online = false; }
    bool onTLSConnect(const gloox::CertInfo&) override { return true; }
    void handleMUCParticipantPresence(gloox::MUCRoom*, const gloox::MUCRoomParticipant participant,
                                      const gloox::Presence&) override {
        joined = joined || (participant.flags & gloox::UserSelf) != 0;
    }
    void handleMUCMessage(gloox::MUCRoom*, const gloox::Message&, bool) override {}
    bool handleMUCRoomCreation(gloox::MUCRoom*) override { return true; }
    void handleMUCSubject(gloox::MUCRoom*, const std::string&, const std::string&) override {}
    void handleMUCInviteDecline(gloox::MUCRoom*, const gloox::JID&, const std::string&) override {}
    void handleMUCError(gloox::MUCRoom*, gloox::StanzaError) override {}
    void handleMUCInfo(gloox::MUCRoom*, int, const std::string&, const gloox::DataForm*) override {}
    void handleMUCItems(gloox::MUCRoom*, const gloox::Disco::ItemList&) override {}
    void handleDiscoInfo(const gloox::JID&, const gloox::Disco::Info&, int) override {}
    void handleDiscoItems(const gloox::JID&, const gloox::Disco::Items& items, int) override {
        for (const gloox::Disco::Item* item : items.items()) {
            rooms.push_back(item->jid().bare());
        }
        listed = true;
    }
    void handleDiscoError(const gloox::JID&, const gloox::Error*, int) override { listed = true; }

private:
    gloox::Client m_client;
    std::string m_roomAddress;
    std::unique_ptr<gloox::MUCRoom> m_room;
};

}  // namespace onlinetest
