// Hostile and malformed peer messages against a host and a member in a session: every kind cut
// short and over-long, every kind from a stranger, the host's kinds from a member, the members'
// kinds arriving on a member, and key messages for the wrong side or with too many keys. None of
// them may change the state of the receiver.
#include "FieldCodec.h"
#include "NetTestPeer.h"
#include "net/IGameNetworkServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nettest::Address;
using nettest::Peer;

// The ids match slots 0, 1 and 2 in the order Session adds them. kOther has no Peer of its own and
// exists only as a slot and an address; kStranger is in no slot.
constexpr std::uint64_t kHost = 100;
constexpr std::uint64_t kMember = 101;
constexpr std::uint64_t kOther = 102;
constexpr std::uint64_t kStranger = 999;

// The receiver's shared state as bytes: the session word and every slot's blocks and local
// fields (silence counters left out: any traffic from a member resets them), the battle block,
// the key history's edges and the resend slots.
std::vector<std::uint8_t> Snapshot(Peer& peer) {
    std::vector<std::uint8_t> bytes;
    // Appends raw bytes without separators. Two snapshots are comparable because the same fields
    // are added in the same order with the same sizes.
    const auto add = [&bytes](const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    };
    SGameNetSession& s = peer.Session();
    add(&s.State, sizeof(s.State));
    add(&s.MemberCount, 1);
    add(&s.Flags, sizeof(s.Flags));
    add(&s.StartCount, sizeof(s.StartCount));
    add(&s.TagType, sizeof(s.TagType));
    add(&s.ForceStart, 1);
    for (const CGameMemberSlot& slot : s.Slot) {
        // Zeroed so that bytes the encoders might leave alone cannot differ between two snapshots.
        std::uint8_t block[CGameMemberSlot::kIdentitySize + CGameMemberSlot::kStateSize] = {};
        slot.EncodeIdentity(block, CGameMemberSlot::kIdentitySize);
        slot.EncodeState(block + CGameMemberSlot::kIdentitySize, CGameMemberSlot::kStateSize);
        add(block, sizeof(block));
        add(&slot.State, sizeof(slot.State));
        add(&slot.NextSequence, 1);
        add(&slot.OpponentLinked, 1);
        add(&slot.FailedSendBatterInfo, 1);
        add(&slot.PeerAddress.UserID, 8);
    }
    // Roles are pointers into Slot and are stored as slot indexes, with -1 for null. A message
    // that moved Host from slot 0 to slot 1 would change the stored 0 to 1.
    for (const CGameMemberSlot* role :
         {s.MySelf, s.Host, s.Battler[0], s.Battler[1], s.Battler[2], s.Battler[3]}) {
        const std::intptr_t index = role != nullptr ? role - s.Slot : -1;
        add(&index, sizeof(index));
    }
    SGameNetBattle& b = peer.Battle();
    // The battle records go through the field encoder instead of being copied as memory, so
    // padding between members does not enter the comparison.
    for (const SGameBattleInfo& info : b.BattleInfo) {
        std::uint8_t record[120];
        Sample::EncodeFields(info, record, sizeof(record));
        add(record, sizeof(record));
    }
    for (const SGameBattlerInfo& info : b.BattlerInfo) {
        std::uint8_t record[298];
        Sample::EncodeFields(info, record, sizeof(record));
        add(record, sizeof(record));
    }
    std::uint8_t process[10];
    Sample::EncodeFields(b.ProcessParam, process, sizeof(process));
    add(process, sizeof(process));
    add(b.KeyData.InBuffer, sizeof(b.KeyData.InBuffer));
    // Only the entry at Head is taken from each ring, which is enough to show that a history has
    // moved on.
    for (const SGameKeyRing& ring : b.KeyData.Ring) {
        add(&ring.Head->Frame, 2);
        add(&ring.Head->Key, 2);
    }
    // The period of each resend slot shows whether a forged answer has ended or altered the
    // pending request that Session sets up.
    for (int i = 0; i < SNetMessageBuffer::kSlotCount; ++i) {
        const SNetResendSlot* slot = peer.messages.GetResendSlot(i);
        add(&slot->Period, sizeof(slot->Period));
    }
    return bytes;
}

// A host with two joined members in the room, each member with the others' addresses, the
// exchange of keys started, and a pending request of the first member to the host.
struct Session {
    Peer host{kHost, "host"};
    Peer member{kMember, "member"};

    // The order matters: the host's slots are filled before the answer is encoded from them, and
    // the member's session exists before its keys and its request are set up.
    Session() {
        host.ctrl.SetupHostSession(SGameSessionInfo());
        host.ctrl.AddSessionMember("member", kMember, Address(kMember));
        host.ctrl.AddSessionMember("other", kOther, Address(kOther));
        Sample::SNetConnectSessionObj answer;
        answer.HostAddress = Address(kHost);
        for (int i = 0; i < 4; ++i) {
            host.Session().Slot[i].EncodeIdentity(answer.Identities + i * CGameMemberSlot::kIdentitySize,
                                                  CGameMemberSlot::kIdentitySize);
            host.Session().Slot[i].EncodeState(answer.States + i * CGameMemberSlot::kStateSize,
                                               CGameMemberSlot::kStateSize);
        }
        member.ctrl.SetupJoinedSession(answer);
        // The answer is given only the host's address, so the other member's is filled in here.
        // Without it, messages from kOther would come from an address the member does not hold,
        // which is the stranger's case and not a test of roles.
        member.Session().Slot[2].PeerAddress = Address(kOther);
        host.ctrl.InitKeyData(3);
        member.ctrl.InitKeyData(3);
        member.ctrl.SendBattlerInfo(1);
        // Removes the request just queued, so that whatever is in Send later was caused by a
        // delivered message. The resend slot is a separate record and is part of the snapshot.
        member.messages.Send.Empty();
        host.ctrl.StatusWord = member.ctrl.StatusWord = 0;
    }
};

// Header and buffer agree for lengths of 4 and more, so in the length tests the length itself is
// wrong for the kind, not the header about the buffer. The buffer never gets shorter than 4 bytes,
// which leaves room for the header.
std::vector<std::uint8_t> Message(std::uint16_t kind, std::size_t length, std::uint8_t fill) {
    std::vector<std::uint8_t> message(std::max<std::size_t>(length, 4), fill);
    NetMessage::WriteHeader(message.data(), static_cast<std::uint16_t>(length), kind);
    return message;
}

// The length a well-formed message of kind has (for keys: twenty keys).
std::size_t GoodLength(std::uint16_t kind) {
    // Ten bytes come before the keys and each key takes two, so twenty keys make 10 + 2 * 20 = 50.
    // Kinds without a fixed length get 8 bytes.
    if (kind == Msg_KeyData) return 50;
    const std::size_t fixed = NetMessage::FixedLength(kind);
    return fixed != 0 ? fixed : 8;
}

struct Delivery {
    std::string what;
    std::vector<std::uint8_t> message;
    std::uint64_t sender;
};

// Deliveries go one after another to the same receiver. The snapshot is taken anew before each, so
// one message that does change something fails under its own name and not under all that follow.
void ExpectUnchanged(Peer& receiver, const std::vector<Delivery>& deliveries) {
    for (const Delivery& d : deliveries) {
        const std::vector<std::uint8_t> before = Snapshot(receiver);
        receiver.messages.AppendReceived(d.sender, d.message.data(), d.message.size());
        // Appending only queues the message; it is handled when the queue is drained.
        receiver.ctrl.DrainReceivedMessages();
        EXPECT_EQ(Snapshot(receiver), before) << d.what;
    }
}

TEST(HostileMessages, CutShortOrOverLong) {
    for (bool onHost : {true, false}) {
        Session session;
        Peer& receiver = onHost ? session.host : session.member;
        // The sender is a real peer in the session, so a message cannot be refused merely for
        // coming from a stranger.
        const std::uint64_t sender = onHost ? kMember : kHost;
        std::vector<Delivery> deliveries;
        // The range is walked without gaps, so numbers that may belong to no kind are sent too.
        for (std::uint16_t kind = 0; kind <= 40; ++kind) {
            const std::size_t good = GoodLength(kind);
            for (const std::size_t length : {good - 1, good + 1, std::size_t(4)}) {
                // For keys the lengths are 49, 51 and 4. For a kind whose good length is 4, the
                // candidates are 3, 5 and 4, and only 5 is left: 3 cannot hold a header and 4 is
                // correct.
                if (length == good || length < 4) continue;
                std::vector<std::uint8_t> message = Message(kind, length, 0x5A);
                // Byte 8 is the key count. Twenty keys need 50 bytes, so 49 and 51 are each off by
                // one; the fill would claim 90 keys. The four-byte message has no byte 8.
                if (kind == Msg_KeyData && message.size() > 8) message[8] = 20;
                deliveries.push_back(
                    {"kind " + std::to_string(kind) + " length " + std::to_string(length), message, sender});
            }
        }
        SCOPED_TRACE(onHost ? "on the host" : "on a member");
        ExpectUnchanged(receiver, deliveries);
    }
}

TEST(HostileMessages, EveryKindFromAStranger) {
    for (bool onHost : {true, false}) {
        Session session;
        std::vector<Delivery> deliveries;
        for (std::uint16_t kind = 0; kind <= 40; ++kind) {
            for (const std::uint8_t fill : {std::uint8_t(0), std::uint8_t(1), std::uint8_t(0xFF)}) {
                std::vector<std::uint8_t> message = Message(kind, GoodLength(kind), fill);
                // Keeps the count in step with the 50 bytes. With fill 0 the message would claim
                // no keys and could be refused for its length before the sender mattered.
                if (kind == Msg_KeyData && message.size() > 8) message[8] = 20;
                deliveries.push_back(
                    {"kind " + std::to_string(kind) + " fill " + std::to_string(fill), message, kStranger});
            }
        }
        SCOPED_TRACE(onHost ? "on the host" : "on a member");
        ExpectUnchanged(onHost ? session.host : session.member, deliveries);
    }
}

TEST(HostileMessages, RolesAreChecked) {
    Session session;
    // The host's kinds from another member, and the members' requests arriving on a member.
    std::vector<Delivery> deliveries;
    // All of these have the right length and come from a known member, so only the roles of sender
    // and receiver can be the reason for refusing them.
    for (const std::uint16_t kind : {Msg_SessionData,
                                     Msg_SessionBattlerData,
                                     Msg_SessionSelectData,
                                     Msg_SessionPlayData,
                                     Msg_BattlerInfo_Res,
                                     Msg_ForceStart,
                                     Msg_DisisionSelectCharRes,
                                     Msg_GotoCharaSelect,
                                     Msg_GotoBattle,
                                     Msg_BattleStart,
                                     Msg_ArrivalResultEnd_Res,
                                     Msg_BattlerInfo,
                                     Msg_EasyMessage,
                                     Msg_DisisionSelectChar,
                                     Msg_BattleOK,
                                     Msg_BattleNext,
                                     Msg_PlayReady,
                                     Msg_ArrivalResultEnd,
                                     Msg_GotoScene_Res,
                                     Msg_MemberStatus}) {
        std::vector<std::uint8_t> message = Message(kind, GoodLength(kind), 0x01);
        deliveries.push_back({"kind " + std::to_string(kind) + " from another member", message, kOther});
    }
    ExpectUnchanged(session.member, deliveries);

    // On the host: a member's record or decision for a side that is not its own.
    std::vector<std::uint8_t> record = Message(Msg_BattlerInfo, 304, 0x07);
    record[4] = 2;  // the member plays side 1
    std::vector<std::uint8_t> decision = Message(Msg_DisisionSelectChar, 6, 0);
    // Side 0 is the host's, while the sender plays side 1.
    decision[4] = 0;
    decision[5] = 3;
    // Set before ExpectUnchanged takes its first snapshot, so this change is not blamed on a
    // message.
    session.host.Session().MySelf->Sequence = 2;
    ExpectUnchanged(session.host, {{"battler record for side 2", record, kMember},
                                   {"decision for the host's side", decision, kMember}});
}

TEST(HostileMessages, KeysOnlyFromTheSidesOwnMember) {
    Session session;
    std::vector<Delivery> deliveries;
    // Builds a well-formed key message: the frame low byte first in bytes 4 and 5, the player in
    // byte 7, the count in byte 8, and the keys from byte 10. Four keys make 18 bytes.
    const auto keys = [](int player, std::uint16_t frame, std::size_t count) {
        std::vector<std::uint8_t> m = Message(Msg_KeyData, 10 + 2 * count, 0x33);
        m[4] = static_cast<std::uint8_t>(frame);
        m[5] = static_cast<std::uint8_t>(frame >> 8);
        m[6] = 0;
        m[7] = static_cast<std::uint8_t>(player);
        m[8] = static_cast<std::uint8_t>(count);
        m[9] = 0;
        return m;
    };
    // The receiver plays side 1, so nobody else may supply keys for it.
    deliveries.push_back({"keys for the receiver's own side", keys(1, 6, 4), kHost});
    deliveries.push_back({"keys for side 2 from the host", keys(2, 6, 4), kHost});
    deliveries.push_back({"keys for side 0 from another member", keys(0, 6, 4), kOther});
    deliveries.push_back({"player 4", keys(4, 6, 4), kHost});
    // Sender, side and length are right here; only the frame is wrong, 23 being twenty past the 3
    // given to InitKeyData.
    deliveries.push_back({"twenty frames ahead", keys(0, 23, 20), kHost});
    std::vector<std::uint8_t> tooMany = keys(0, 6, 20);
    // Raised after the message was built: it still has 50 bytes, while 21 keys would need 52.
    tooMany[8] = 21;
    deliveries.push_back({"21 keys claimed", tooMany, kHost});
    std::vector<std::uint8_t> request = Message(Msg_KeyDataRequest, 10, 0);
    request[6] = 9;
    deliveries.push_back({"request for player 9", request, kHost});
    ExpectUnchanged(session.member, deliveries);
    // An answer to a bad request would leave the snapshot as it was, so the send queue, emptied by
    // Session, is checked separately.
    EXPECT_EQ(session.member.messages.Send.Length, 0) << "nothing answered";
}

}  // namespace
