// The message buffer's queues and resend slots, and the per-kind length rule of received messages.
#include "net/NetMessage.h"
#include "net/NetMessageBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fills the payload with one byte value and then writes the header over the start, so length must
// cover at least the header. The length field has 16 bits, which limits length to 65535.
std::vector<std::uint8_t> Message(std::uint16_t kind, std::size_t length, std::uint8_t fill = 0) {
    std::vector<std::uint8_t> message(length, fill);
    NetMessage::WriteHeader(message.data(), static_cast<std::uint16_t>(length), kind);
    return message;
}

SGamePeerAddress Address(std::uint64_t id) {
    SGamePeerAddress address;
    address.UserID = id;
    return address;
}

// Holds plain values instead of the message pointer, so a record can still be examined after the
// drain has emptied the queue.
struct Record {
    std::uint64_t id;
    std::uint16_t kind;
    std::size_t length;
};

// The kind is read inside the callback, while the drained bytes are at hand. Draining also empties
// the queue, so each call returns only what was queued since the last one.
std::vector<Record> DrainAll(SNetQueue& queue) {
    std::vector<Record> records;
    queue.Drain([&](const SGamePeerAddress& address, const std::uint8_t* message, std::size_t length) {
        records.push_back({address.UserID, NetMessage::Kind(message), length});
    });
    return records;
}

TEST(NetMessageBuffer, QueueKeepsRecordsInOrderAndEmptiesOnDrain) {
    SNetMessageBuffer buffer;
    EXPECT_FALSE(buffer.Append(Message(Msg_Ping, 8).data(), Address(1)))
        << "nothing is queued before allocation";
    ASSERT_TRUE(buffer.AllocBuffers(0x80000));
    EXPECT_TRUE(buffer.Append(Message(Msg_Ping, 8).data(), Address(7)));
    EXPECT_TRUE(buffer.Append(Message(Msg_SessionData, 728).data(), Address(8)));
    // Each record takes 16 bytes for the address plus the message itself: 24 for the ping and 744
    // for the session data, 768 together.
    EXPECT_EQ(buffer.Send.Length, 16 + 8 + 16 + 728);
    const std::vector<Record> records = DrainAll(buffer.Send);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].id, 7u);
    EXPECT_EQ(records[0].kind, Msg_Ping);
    EXPECT_EQ(records[1].length, 728u);
    // Both positions return to 0, so the next append can use the whole capacity again.
    EXPECT_EQ(buffer.Send.Length, 0);
    EXPECT_EQ(buffer.Send.ReadOffset, 0);
    EXPECT_TRUE(DrainAll(buffer.Send).empty());
}

TEST(NetMessageBuffer, AppendFitsExactlyAtCapacity) {
    SNetMessageBuffer buffer;
    // 48 bytes hold exactly two pings of 24 bytes each.
    buffer.AllocBuffers(16 + 8 + 16 + 8);
    EXPECT_TRUE(buffer.Append(Message(Msg_Ping, 8).data(), Address(1)));
    // 24 bytes are used, and this record needs 16 + 9 = 25, which would end at 49 of 48. The
    // refusal must leave the queue as it was, or the ping that follows would not fit.
    EXPECT_FALSE(buffer.Append(Message(Msg_EasyMessage, 9).data(), Address(1))) << "one byte over";
    EXPECT_TRUE(buffer.Append(Message(Msg_Ping, 8).data(), Address(1))) << "ends exactly at the capacity";
    EXPECT_FALSE(buffer.Append(Message(Msg_BattlerLinkCheck, 4).data(), Address(1)));
    EXPECT_EQ(buffer.Send.Length, buffer.Send.Capacity);
}

TEST(NetMessageBuffer, ReceivedPacketsMeetTheLengthRule) {
    struct Case {
        const char* name;
        std::uint16_t lengthField;
        std::size_t received;
        bool queued;
    };
    // The length field decides what is queued, as long as it covers the header and does not exceed
    // the bytes received. In the second row 8 of the 20 bytes are kept and the other 12 dropped.
    const Case cases[] = {
        {"exact", 8, 8, true},
        {"longer_packet_keeps_the_message", 8, 20, true},
        {"length_below_header", 3, 8, false},
        {"length_beyond_received", 9, 8, false},
        {"shorter_than_header", 4, 3, false},
    };
    for (const Case& c : cases) {
        SNetMessageBuffer buffer;
        buffer.AllocBuffers(1024);
        // Writing the header needs 4 bytes even when the case claims that only 3 arrived; the
        // shorter size is passed to AppendReceived alone.
        std::vector<std::uint8_t> packet(std::max<std::size_t>(c.received, 4), 0);
        NetMessage::WriteHeader(packet.data(), c.lengthField, Msg_Ping);
        EXPECT_EQ(buffer.AppendReceived(42, packet.data(), c.received), c.queued) << c.name;
        const std::vector<Record> records = DrainAll(buffer.Receive);
        ASSERT_EQ(records.size(), c.queued ? 1u : 0u) << c.name;
        if (c.queued) {
            EXPECT_EQ(records[0].id, 42u);
            EXPECT_EQ(records[0].length, c.lengthField) << c.name;
        }
    }
}

TEST(NetMessageBuffer, FullReceiveQueueIsLeftUnchanged) {
    SNetMessageBuffer buffer;
    // The 1024 does not limit the receive queue: a single voice record takes 16 + 1032 = 1048
    // bytes, and the count expected below follows from kReceiveCapacity.
    buffer.AllocBuffers(1024);
    const std::vector<std::uint8_t> voice = Message(Msg_Voice, 1032);
    int queued = 0;
    while (buffer.AppendReceived(5, voice.data(), voice.size())) ++queued;
    const std::int32_t length = buffer.Receive.Length;
    // Integer division: a rest smaller than a full record stays unused, as records are not split.
    EXPECT_EQ(queued, SNetMessageBuffer::kReceiveCapacity / (16 + 1032));
    EXPECT_FALSE(buffer.AppendReceived(5, voice.data(), voice.size()));
    EXPECT_EQ(buffer.Receive.Length, length);
}

TEST(NetMessageBuffer, ResendSlotRepeatsEveryTenFramesUntilStopped) {
    SNetMessageBuffer buffer;
    buffer.AllocBuffers(0x80000);
    buffer.AllocResendSlots();
    // The message and its address are temporaries that end with this statement, so the repeats in
    // later frames prove that the slot keeps its own copy.
    ASSERT_TRUE(buffer.SetResendSlot(SNetMessageBuffer::kMemberToHostSlot,
                                     Message(Msg_BattlerInfo, 304).data(), Address(99)));
    std::vector<int> sentInFrame;
    // The first update sends at once, and each further send follows ten updates later. Draining in
    // every frame ties each message to the frame that queued it.
    for (int frame = 0; frame < 35; ++frame) {
        if (frame == 25) buffer.GetResendSlot(4)->StopIfHolds(Msg_DisisionSelectChar);  // another kind: kept
        if (frame == 31) buffer.GetResendSlot(4)->StopIfHolds(Msg_BattlerInfo);
        buffer.UpdateResendSlots();
        for (const Record& r : DrainAll(buffer.Send)) {
            EXPECT_EQ(r.id, 99u);
            EXPECT_EQ(r.kind, Msg_BattlerInfo);
            sentInFrame.push_back(frame);
        }
    }
    EXPECT_EQ(sentInFrame, (std::vector<int>{0, 10, 20, 30}));
}

TEST(NetMessageBuffer, ResendSlotWithFullQueueRetriesTenFramesLater) {
    SNetMessageBuffer buffer;
    // 320 bytes, room for one battler message with its address and nothing else.
    buffer.AllocBuffers(16 + 304);
    buffer.AllocResendSlots();
    buffer.SetResendSlot(0, Message(Msg_ForceStart, 4).data(), Address(3));
    buffer.Append(Message(Msg_BattlerInfo, 304).data(), Address(1));  // fills the queue
    // The slot's message is due now but needs 16 + 4 bytes in a full queue. The slot stays active,
    // and the single record drained next is the battler message.
    buffer.UpdateResendSlots();
    EXPECT_EQ(DrainAll(buffer.Send).size(), 1u) << "the slot's message was skipped";
    // A skipped send restarts the ten-frame wait just as a successful one does. The queue has room
    // from frame 1 on, yet the message appears only in frame 10.
    for (int frame = 1; frame <= 10; ++frame) {
        buffer.UpdateResendSlots();
        const std::vector<Record> records = DrainAll(buffer.Send);
        EXPECT_EQ(records.size(), frame == 10 ? 1u : 0u) << "frame " << frame;
    }
}

TEST(NetMessageBuffer, BadSlotsAndOversizedMessagesAreRefused) {
    SNetMessageBuffer buffer;
    buffer.AllocBuffers(1024);
    EXPECT_FALSE(buffer.SetResendSlot(0, Message(Msg_ForceStart, 4).data(), Address(1))) << "no slots yet";
    buffer.AllocResendSlots();
    EXPECT_FALSE(buffer.SetResendSlot(-1, Message(Msg_ForceStart, 4).data(), Address(1)));
    // Valid slots run from 0 to 4, so 5 is the first index past the end and -1 the last before the
    // start.
    EXPECT_FALSE(buffer.SetResendSlot(5, Message(Msg_ForceStart, 4).data(), Address(1)));
    EXPECT_FALSE(buffer.SetResendSlot(1, Message(Msg_ForceStart, 2049).data(), Address(1)));
    EXPECT_EQ(buffer.GetResendSlot(5), nullptr);
    // Slot 1 refused the oversized message above and must still accept a valid one.
    EXPECT_TRUE(buffer.SetResendSlot(1, Message(Msg_ForceStart, 4).data(), Address(1)));
    buffer.StopResendSlots();
    EXPECT_FALSE(buffer.GetResendSlot(1)->IsActive());
}

TEST(NetMessageLength, EveryKindHasItsLayoutsLength) {
    struct Case {
        std::uint16_t kind;
        std::size_t length;
        bool valid;
    };
    // A fixed-size kind accepts its exact length only, as the rows that are one byte off show.
    // Kinds 25, 26, 0 and 37 are refused even at 4 bytes, the length of a bare header.
    const Case cases[] = {
        {Msg_MemberStatus, 8, true},
        {Msg_MemberStatus, 9, false},
        {Msg_SessionData, 728, true},
        {Msg_SessionBattlerData, 1196, true},
        {Msg_SessionSelectData, 752, true},
        {Msg_SessionPlayData, 248, true},
        {Msg_BattlerInfo, 304, true},
        {Msg_BattlerInfo, 303, false},
        {Msg_DisisionSelectCharRes, 1198, true},
        {Msg_GotoBattle, 752, true},
        {Msg_KeyDataRequest, 10, true},
        {Msg_JoinRequest, 46, true},
        {Msg_JoinAccept, 984, true},
        {Msg_LobbyPingStamp, 20, true},
        {Msg_Voice, 1032, true},
        {Msg_Voice, 1031, false},
        {25, 4, false},
        {26, 4, false},
        {0, 4, false},
        {37, 4, false},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> message = Message(c.kind, c.length);
        EXPECT_EQ(NetMessage::HasValidLength(message.data(), message.size()), c.valid)
            << "kind " << c.kind << " length " << c.length;
    }
}

TEST(NetMessageLength, KeyDataCarriesUpToTwentyKeys) {
    struct Case {
        std::size_t keys;
        std::size_t length;
        bool valid;
    };
    // A message is 10 bytes plus 2 for each key, so 20 keys give 50. The rows with 21 and 255 keys
    // have matching lengths (52 and 520) but exceed the limit; the row with 2 keys has 12 bytes
    // where 14 are needed.
    const Case cases[] = {{0, 10, true},   {1, 12, true},  {20, 50, true},
                          {21, 52, false}, {2, 12, false}, {255, 520, false}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> message = Message(Msg_KeyData, c.length);
        // The key count is the byte at offset 8, which exists in every row because the shortest
        // message has 10 bytes.
        message[8] = static_cast<std::uint8_t>(c.keys);
        EXPECT_EQ(NetMessage::HasValidLength(message.data(), message.size()), c.valid) << c.keys << " keys";
    }
    const std::vector<std::uint8_t> ping = Message(Msg_Ping, 8);
    EXPECT_FALSE(NetMessage::HasValidLength(ping.data(), 7)) << "the length field must equal what arrived";
    EXPECT_FALSE(NetMessage::HasValidLength(ping.data(), 3));
}

}  // namespace
