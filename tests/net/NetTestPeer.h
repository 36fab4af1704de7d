// A peer of online play for in-process tests: its own database, message buffer, key buffer and
// network control, and the delivery of its queued messages to other peers.
#pragma once

#include "net/GameNetworkCtrl.h"
#include "net/NetMessage.h"

#include <cstring>
#include <memory>
#include <vector>

namespace nettest {

inline SGamePeerAddress Address(std::uint64_t id) {
    SGamePeerAddress address;
    address.UserID = id;
    return address;
}

struct Peer {
    std::unique_ptr<CGameNetworkDatabase> database = std::make_unique<CGameNetworkDatabase>();
    SNetMessageBuffer messages;
    SGameNetKeyBuffer keys;
    CGameNetworkCtrl ctrl{*database, messages, keys};
    std::uint64_t id;

    Peer(std::uint64_t ownId, const char* name) : id(ownId) {
        database->MySelf.OwnID = ownId;
        std::strncpy(database->MySelf.OwnName, name, sizeof(database->MySelf.OwnName) - 1);
        messages.AllocBuffers(0x80000);
        messages.AllocResendSlots();
    }
    SGameNetSession& Session() { return database->Session; }
    SGameNetBattle& Battle() { return database->Battle; }
};

// The session as the lobby leaves it for a match, seen from own: ids[i] in slot i is the battler of
// side i, present with its id as its peer address; slot 0 is the host.
inline void FormBattlerSession(CGameNetworkDatabase& db, const std::vector<std::uint64_t>& ids,
                               std::uint64_t own) {
    db.MySelf.OwnID = own;
    for (std::size_t s = 0; s < ids.size() && s < std::size_t(SGameNetSession::kSlotCount); ++s) {
        CGameMemberSlot& slot = db.Session.Slot[s];
        slot.State = CGameMemberSlot::kStatePresent;
        slot.MemberID = ids[s];
        slot.PeerAddress.UserID = ids[s];
        slot.Flags =
            static_cast<std::uint16_t>(CGameMemberSlot::kFlagBattler | (CGameMemberSlot::kFlagSide0 << s) |
                                       (s == 0 ? CGameMemberSlot::kFlagHost : CGameMemberSlot::kFlagJoined));
        db.Session.Battler[s] = &slot;
        if (ids[s] == own) db.Session.MySelf = &slot;
    }
    db.Session.Host = &db.Session.Slot[0];
}

// The lockstep game's hash of a frame's four keys (as demo/lockstep/lockstep_game.nut computes it).
inline int LockstepHash(int frame, const std::uint16_t (&keys)[4]) {
    constexpr long long kModulus = 16777213;
    long long hash = frame % kModulus;
    for (std::uint16_t key : keys) hash = (hash * 127 + key) % kModulus;
    return static_cast<int>(hash);
}

struct Sent {
    std::uint64_t to;
    std::uint16_t kind;
    std::size_t length;
};

// Moves a peer's queued messages (resend slots first, as the sender task does) to the peers they
// are addressed to, or back to itself for its own id or 0; returns what went where.
inline std::vector<Sent> Deliver(Peer& from, const std::vector<Peer*>& peers) {
    std::vector<Sent> sent;
    from.messages.UpdateResendSlots();
    from.messages.Send.Drain(
        [&](const SGamePeerAddress& to, const std::uint8_t* message, std::size_t length) {
            sent.push_back({to.UserID, NetMessage::Kind(message), length});
            if (to.UserID == 0 || to.UserID == from.id) {
                from.messages.Receive.Append(message, to);
                return;
            }
            for (Peer* peer : peers) {
                if (peer->id == to.UserID) peer->messages.AppendReceived(from.id, message, length);
            }
        });
    return sent;
}

}  // namespace nettest
