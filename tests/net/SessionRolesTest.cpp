// Members and roles of a session: the host's session, joins and leaves, the host's member lists
// applied on a member, and the status and link-check messages.
#include "NetTestPeer.h"
#include "net/GameNetworkCtrl.h"
#include "net/NetMessage.h"

#include "mox/Logger.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using nettest::Address;
using nettest::Peer;

// The host's member lists as they travel: four identity blocks and four state blocks.
struct MemberLists {
    // The size is given in parentheses because braces would build a vector holding that number as
    // its one element.
    std::vector<std::uint8_t> identities = std::vector<std::uint8_t>(4 * CGameMemberSlot::kIdentitySize);
    std::vector<std::uint8_t> states = std::vector<std::uint8_t>(4 * CGameMemberSlot::kStateSize);

    // Encodes all four slots, empty ones included, with slot i starting at i times the block size.
    // The result is a snapshot: later changes to the session do not reach it, so a test builds a
    // new one after a join or leave.
    explicit MemberLists(const SGameNetSession& session) {
        for (int i = 0; i < 4; ++i) {
            session.Slot[i].EncodeIdentity(identities.data() + i * CGameMemberSlot::kIdentitySize,
                                           CGameMemberSlot::kIdentitySize);
            session.Slot[i].EncodeState(states.data() + i * CGameMemberSlot::kStateSize,
                                        CGameMemberSlot::kStateSize);
        }
    }
};

TEST(SessionRoles, HostSessionJoinAndLeave) {
    Peer host(500, "host");
    SGameSessionInfo info;
    info.MemberMax = 4;
    host.ctrl.SetupHostSession(info);
    SGameNetSession& s = host.Session();
    EXPECT_EQ(s.State, SGameNetSession::kStateInSession);
    EXPECT_EQ(s.MemberCount, 1);
    EXPECT_EQ(s.Slot[0].Flags, 0x1102);
    EXPECT_EQ(s.Slot[0].Sequence, 1);
    EXPECT_EQ(s.Slot[0].Order, 0);
    EXPECT_EQ(s.Slot[0].MemberID, 500u);
    EXPECT_EQ(s.Flags & SGameNetSession::kBattlerLinkBits, 0x0F00);
    EXPECT_EQ(s.MySelf, &s.Slot[0]);
    EXPECT_EQ(s.Host, &s.Slot[0]);
    EXPECT_EQ(s.Battler[0], &s.Slot[0]);
    // 255 is the order of a slot without a member.
    for (int i = 1; i < 4; ++i) EXPECT_EQ(s.Slot[i].Order, 255);

    EXPECT_EQ(host.ctrl.AddSessionMember("guest", 501, Address(501)), 1);
    EXPECT_EQ(s.Slot[1].Order, 1);
    EXPECT_EQ(s.Slot[1].Flags, 0x1204);
    EXPECT_EQ(s.Battler[1], &s.Slot[1]);
    EXPECT_EQ(s.MemberCount, 2);
    EXPECT_EQ(host.ctrl.AddSessionMember("third", 502, Address(502)), 2);
    EXPECT_EQ(host.ctrl.AddSessionMember("fourth", 503, Address(503)), 3);
    // Slots 0 to 3 are taken by the host and three guests, so the fifth member gets -1 and the
    // count stays at 4.
    EXPECT_EQ(host.ctrl.AddSessionMember("fifth", 504, Address(504)), -1) << "no slot left";
    EXPECT_EQ(s.MemberCount, 4);

    // Sets the bits that a leave has to clear, so that the checks after the removal can fail. The
    // shift by 1 selects the bit that belongs to slot 1.
    s.Flags |= SGameNetSession::kBattleOKBits | (SGameNetSession::kFlagSyncPlayData0 << 1);
    // The temporary vector lives only until the end of this statement, so the pointer is valid
    // just for the call.
    host.messages.SetResendSlot(1, std::vector<std::uint8_t>{4, 0, 10, 0}.data(), Address(501));
    EXPECT_EQ(host.ctrl.RemoveSessionMember(1), 1);
    EXPECT_EQ(s.Battler[1], nullptr);
    EXPECT_EQ(s.Flags & SGameNetSession::kBattleOKBits, 0);
    EXPECT_EQ(s.Flags & (SGameNetSession::kFlagSyncPlayData0 << 1), 0);
    EXPECT_FALSE(host.messages.GetResendSlot(1)->IsActive());
    EXPECT_FALSE(s.Slot[1].IsPresent());
    EXPECT_EQ(s.Slot[1].Index, 1);
    // The orders were 0, 1, 2, 3. With slot 1 gone, the members behind it move up by one while
    // staying in their slots.
    EXPECT_EQ(s.Slot[2].Order, 1) << "orders close up";
    EXPECT_EQ(s.Slot[3].Order, 2);
    // 4 is one past the last slot and -1 one before the first; both are turned away with -1.
    EXPECT_EQ(host.ctrl.RemoveSessionMember(4), -1);
    EXPECT_EQ(host.ctrl.RemoveSessionMember(-1), -1);
}

TEST(SessionRoles, AddSessionMemberTakesTheWantedSlot) {
    struct Case {
        const char* what;
        std::int32_t wanted;
        std::int32_t expected;
    } cases[] = {
        {"first free", -1, 1},
        {"a free slot above", 3, 3},
        {"a present slot", 2, -1},
        {"outside", 4, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Peer host(500, "host");
        SGameSessionInfo info;
        host.ctrl.SetupHostSession(info);
        ASSERT_EQ(host.ctrl.AddSessionMember("second", 501, Address(501)), 1);
        ASSERT_EQ(host.ctrl.AddSessionMember("third", 502, Address(502)), 2);
        // Leaves slots 0 and 2 present and 1 and 3 free. A wanted slot of -1 then takes slot 1,
        // and 3 is granted although 1 is free. Wanting the present slot 2 fails instead of falling
        // back to a free one.
        host.ctrl.RemoveSessionMember(1);
        EXPECT_EQ(host.ctrl.AddSessionMember("new", 503, Address(503), c.wanted), c.expected);
        // Without this check, an expected -1 would index in front of the slot array.
        if (c.expected >= 0) {
            EXPECT_EQ(host.Session().Slot[c.expected].MemberID, 503u);
        }
        EXPECT_EQ(host.Session().Slot[2].MemberID, 502u) << "a present member keeps its slot";
    }
}

TEST(SessionRoles, RenumberOrderKeepsTheOrderOfJoining) {
    struct Case {
        int present[4];
        int before[4];
        int after[4];
    };
    // Present slots are ranked from 0 by their old order, and empty ones get 255. In the second
    // case slots 0, 2 and 3 hold 0, 3 and 2, which close up to 0, 2 and 1. In the third, slot 3
    // comes first with 0, and the tie between slots 0 and 1 goes to the lower slot, giving 1 and
    // 2.
    const Case cases[] = {
        {{1, 1, 1, 1}, {3, 2, 1, 0}, {3, 2, 1, 0}},
        {{1, 0, 1, 1}, {0, 1, 3, 2}, {0, 255, 2, 1}},
        {{1, 1, 0, 1}, {2, 2, 0, 0}, {1, 2, 255, 0}},
        {{0, 0, 0, 0}, {0, 1, 2, 3}, {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        SGameNetSession session;
        for (int i = 0; i < 4; ++i) {
            session.Slot[i].State =
                c.present[i] ? CGameMemberSlot::kStatePresent : CGameMemberSlot::kStateEmpty;
            session.Slot[i].Order = static_cast<std::uint8_t>(c.before[i]);
        }
        session.RenumberOrder();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(session.Slot[i].Order, c.after[i]) << "slot " << i;
    }
}

TEST(SessionRoles, MemberListsGiveRolesByIdEvenWithDuplicateNames) {
    Peer host(700, "same");
    host.ctrl.SetupHostSession(SGameSessionInfo());
    host.ctrl.AddSessionMember("same", 701, Address(701));
    host.ctrl.AddSessionMember("same", 702, Address(702));
    Peer member(701, "same");
    // The lists describe slots only, so the member count is copied over by hand before they are
    // applied.
    member.Session().MemberCount = host.Session().MemberCount;
    const MemberLists lists(host.Session());
    member.ctrl.ApplySessionMembers(lists.identities.data(), lists.states.data(), Address(700));
    SGameNetSession& s = member.Session();
    EXPECT_EQ(s.MySelf, &s.Slot[1])
        << "the own slot is the one with the own id, not the first with the own name";
    EXPECT_EQ(s.Host, &s.Slot[0]);
    EXPECT_EQ(s.Host->PeerAddress.UserID, 700u) << "the host's address is the sender";
    EXPECT_EQ(s.Battler[0], &s.Slot[0]);
    EXPECT_EQ(s.Battler[1], &s.Slot[1]);
    EXPECT_EQ(s.MySelf->OpponentLinked, 1) << "new battlers, the host a battler";

    // The same lists again: battlers unchanged, the link flag stays as it is.
    s.MySelf->OpponentLinked = 0;
    member.ctrl.ApplySessionMembers(lists.identities.data(), lists.states.data(), Address(700));
    EXPECT_EQ(s.MySelf->OpponentLinked, 0);

    // A list without the member: it loses its own slot.
    host.ctrl.RemoveSessionMember(1);
    const MemberLists without(host.Session());
    member.ctrl.ApplySessionMembers(without.identities.data(), without.states.data(), Address(700));
    EXPECT_EQ(s.MySelf, nullptr);
    EXPECT_FALSE(s.Slot[1].IsPresent());
    EXPECT_EQ(s.Slot[1].PeerAddress.UserID, 0u);
}

TEST(SessionRoles, UpdateSessionRolesAfterAHostChange) {
    mox::Logger logger("/dev/null");
    Peer member(801, "b");
    SGameNetSession& s = member.Session();
    // Slot i gets id 800 + i and the flag of side i. The member's own id is 801, so its own slot
    // is 1.
    for (int i = 0; i < 2; ++i) {
        s.Slot[i].State = CGameMemberSlot::kStatePresent;
        s.Slot[i].MemberID = 800 + std::uint64_t(i);
        s.Slot[i].Flags =
            static_cast<std::uint16_t>(CGameMemberSlot::kFlagBattler | (CGameMemberSlot::kFlagSide0 << i));
    }
    // Host and own slot are the same here, and slot 0 is not the host: the role has to follow the
    // flag, not the position.
    s.Slot[1].Flags |= CGameMemberSlot::kFlagHost;
    member.ctrl.UpdateSessionRoles();
    EXPECT_EQ(s.MySelf, &s.Slot[1]);
    EXPECT_EQ(s.Host, &s.Slot[1]);
    EXPECT_EQ(s.Battler[0], &s.Slot[0]);
    EXPECT_EQ(s.Battler[1], &s.Slot[1]);
}

// Builds an eight-byte status message: four bytes of header, then status, frame rate, and the
// round trip time with its low byte first. An rtt of 41 is stored as 41, 0.
std::vector<std::uint8_t> MemberStatus(std::uint8_t status, std::uint8_t fps, std::uint16_t rtt) {
    std::vector<std::uint8_t> m(8, 0);
    NetMessage::WriteHeader(m.data(), 8, Msg_MemberStatus);
    m[4] = status;
    m[5] = fps;
    m[6] = static_cast<std::uint8_t>(rtt);
    m[7] = static_cast<std::uint8_t>(rtt >> 8);
    return m;
}

TEST(SessionRoles, MemberStatusOnTheHost) {
    Peer host(900, "h");
    host.ctrl.SetupHostSession(SGameSessionInfo());
    host.ctrl.AddSessionMember("m", 901, Address(901));
    SGameNetSession& s = host.Session();
    // Setting up the host session turns these bits on, so they are cleared to make a bit set by a
    // status message visible.
    s.Flags &= static_cast<std::uint16_t>(~SGameNetSession::kBattlerLinkBits);
    s.Slot[1].Sequence = 5;

    // The stranger's message is handled before the member's, while the link bits are still zero;
    // after a member's report, a wrongly accepted one could go unnoticed.
    host.messages.AppendReceived(4242, MemberStatus(0x08 | 0x01, 60, 33).data(), 8);  // a stranger
    host.ctrl.DrainReceivedMessages();
    EXPECT_EQ(s.Flags & SGameNetSession::kBattlerLinkBits, 0) << "link bits only from members";

    host.messages.AppendReceived(901, MemberStatus(0x08 | 0x04 | 0x80 | 0x01, 59, 41).data(), 8);
    host.ctrl.DrainReceivedMessages();
    EXPECT_EQ(s.Flags & SGameNetSession::kBattlerLinkBits, 0x0100) << "the first linked side only";
    EXPECT_EQ(s.Slot[1].FPS, 59);
    EXPECT_EQ(s.Slot[1].RTT, 41);
    EXPECT_EQ(s.Slot[1].Sequence, 6);
    EXPECT_NE(s.Slot[1].Flags & CGameMemberSlot::kFlagHeadset, 0);

    // A status of 0 must take the headset flag away again, so each report replaces the earlier
    // state instead of adding to it. The round trip time 0xFFFF reads back as -1 because the field
    // is signed.
    host.messages.AppendReceived(901, MemberStatus(0, 60, 0xFFFF).data(), 8);
    host.ctrl.DrainReceivedMessages();
    EXPECT_EQ(s.Slot[1].Flags & CGameMemberSlot::kFlagHeadset, 0);
    EXPECT_EQ(s.Slot[1].RTT, -1);
}

TEST(SessionRoles, LinkCheckOnlyFromTheOpponent) {
    Peer host(950, "h");
    host.ctrl.SetupHostSession(SGameSessionInfo());
    host.ctrl.AddSessionMember("m", 951, Address(951));
    std::vector<std::uint8_t> check(4, 0);
    NetMessage::WriteHeader(check.data(), 4, Msg_BattlerLinkCheck);
    // The message is a bare header, so the sender's id is all that separates this one from the
    // next. The unknown sender goes first, because once the flag is 1 a wrongly accepted check
    // would not show.
    host.messages.AppendReceived(77, check.data(), 4);
    host.ctrl.DrainReceivedMessages();
    EXPECT_EQ(host.Session().MySelf->OpponentLinked, 0);
    host.messages.AppendReceived(951, check.data(), 4);
    host.ctrl.DrainReceivedMessages();
    EXPECT_EQ(host.Session().MySelf->OpponentLinked, 1);
}

}  // namespace
