// The voice-chat manager between players of an in-process hub: a captured piece goes as one voice
// message to every other member of the session and marks the own player as talking; a received one
// plays only when it is a whole voice message from a member; talk timers run down with the clock
// (across its wrap); the microphone goes off once the player is in no lobby; the network control
// takes the headset from the manager.
#include "NetTestPeer.h"
#include "ScratchDir.h"
#include "VoiceHub.h"
#include "net/NetVoiceMessage.h"

#include "mox/Logger.h"
#include "mox/SteamVoiceChat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

using voicetest::HubFacade;
using voicetest::KeptVoice;
using voicetest::VoiceHub;

// One player: its session, facade, sound and manager on a clock the test moves.
struct Player {
    nettest::Peer peer;
    HubFacade steam;
    KeptVoice sound;
    std::uint32_t now;
    std::unique_ptr<CGameWinVoiceChatManager> voice;

    Player(VoiceHub& hub, std::uint64_t id, const char* name, const std::string& noAccount,
           std::uint32_t start = 1000)
        : peer(id, name), steam(hub, id, noAccount), now(start) {
        EXPECT_EQ(steam.Init(), "");
        voice =
            std::make_unique<CGameWinVoiceChatManager>(steam, *peer.database, &sound, [this] { return now; });
        hub.managers[id] = voice.get();
        peer.ctrl.SetupHostSession(SGameSessionInfo{});
    }
    ~Player() { voice.reset(); }
    void Add(std::uint64_t id, const char* name) {
        peer.ctrl.AddSessionMember(name, id, nettest::Address(id));
    }
    void Capture(std::uint8_t fill, std::uint32_t size) {
        mox::VoiceRecord record;
        std::memset(record.data, fill, size);
        record.size = size;
        steam.NotifyEvent(mox::kEventVoiceCaptured, &record);
    }
    void Pass(std::uint32_t milliseconds) {
        now += milliseconds;
        voice->Update();
    }
};

class VoiceChatManagerTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    std::string NoAccount() const { return (m_scratch.Path() / "no-account.conf").string(); }

    testsupport::ScratchDir m_scratch;
    mox::Logger m_log{(m_scratch.Path() / "run.log").c_str()};
    VoiceHub m_hub;
};

TEST_F(VoiceChatManagerTest, ACaptureGoesToEveryOtherMemberAsOneVoiceMessage) {
    const struct {
        const char* name;
        std::vector<std::uint64_t> members;  // besides the own player, alice (100)
    } cases[] = {{"alone", {}}, {"with bob", {200}}, {"with bob and carol", {200, 300}}};
    for (const auto& c : cases) {
        Player alice(m_hub, 100, "alice", NoAccount());
        for (std::uint64_t id : c.members) alice.Add(id, "member");
        alice.Capture(0x5A, 300);
        EXPECT_TRUE(alice.voice->IsTalking(100)) << c.name << ": the own player talks";
        ASSERT_EQ(m_hub.sent.size(), c.members.size()) << c.name;
        for (size_t i = 0; i < c.members.size(); ++i) {
            const voicetest::VoicePacket& packet = m_hub.sent[i];
            EXPECT_EQ(packet.from, 100u);
            EXPECT_EQ(packet.to, c.members[i]) << c.name;
            ASSERT_EQ(packet.bytes.size(), 1032u);
            EXPECT_EQ(NetMessage::Length(packet.bytes.data()), 1032);
            EXPECT_EQ(NetMessage::Kind(packet.bytes.data()), Msg_Voice);
            EXPECT_EQ(packet.bytes[4], 0x5A);
            EXPECT_EQ(packet.bytes[4 + 299], 0x5A);
            EXPECT_EQ(packet.bytes[4 + 300], 0);
            const std::uint8_t size[4] = {0x2C, 0x01, 0, 0};  // 300 at offset 1028
            EXPECT_EQ(std::memcmp(packet.bytes.data() + 1028, size, 4), 0);
        }
        m_hub.sent.clear();
        m_hub.managers.clear();
    }
}

TEST_F(VoiceChatManagerTest, ReceivedVoicePlaysOnlyWhenWholeAndFromAMember) {
    Player bob(m_hub, 200, "bob", NoAccount());
    bob.Add(100, "alice");
    SNetVoiceMessage good = SNetVoiceMessage::FromRecord(mox::VoiceRecord{});
    good.Size = 6;
    std::memcpy(good.Data, "\x01\x02\x03\x04\x05\x06", 6);
    std::vector<std::uint8_t> bytes(SNetVoiceMessage::kLength);
    good.Encode(bytes.data());

    struct Case {
        const char* name;
        std::uint64_t sender;
        std::vector<std::uint8_t> message;
        bool plays;
    };
    std::vector<Case> cases;
    cases.push_back({"a member's voice", 100, bytes, true});
    cases.push_back({"from a stranger", 999, bytes, false});
    cases.push_back({"from the own id", 200, bytes, false});
    cases.push_back(
        {"one byte short", 100, std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 1), false});
    std::vector<std::uint8_t> oversize = bytes;
    oversize[1028] = 0x01;
    oversize[1029] = 0x04;  // 1025
    cases.push_back({"a count above 1024", 100, oversize, false});
    std::vector<std::uint8_t> otherKind = bytes;
    otherKind[2] = Msg_Pong;
    cases.push_back({"another kind", 100, otherKind, false});
    std::vector<std::uint8_t> empty = bytes;
    empty[1028] = 0;  // a record of no bytes does not decompress
    cases.push_back({"no voice in it", 100, empty, false});

    for (const Case& c : cases) {
        bob.sound.played.clear();
        bob.voice->ClearTalking();
        SGamePeerAddress sender;
        sender.UserID = c.sender;
        bob.voice->OnVoiceData(c.message.data(), c.message.size(), sender);
        EXPECT_EQ(bob.sound.played.size(), c.plays ? 1u : 0u) << c.name;
        EXPECT_EQ(bob.voice->IsTalking(c.sender), c.plays) << c.name;
        if (c.plays && !bob.sound.played.empty()) {
            EXPECT_EQ(bob.sound.played[0].peer, c.sender);
            EXPECT_EQ(bob.sound.played[0].pcm, std::vector<std::uint8_t>(good.Data, good.Data + 6));
        }
    }
}

// Each sender's voice is decoded in a stream of its own, which ends as soon as the sender is no
// member of the session any more (not only after its silence).
TEST_F(VoiceChatManagerTest, ASendersStreamEndsWhenItLeavesTheSession) {
    Player bob(m_hub, 200, "bob", NoAccount());
    bob.steam.realCodec = true;
    bob.Add(100, "alice");
    bob.Add(300, "carol");
    SNetVoiceMessage piece = SNetVoiceMessage::FromRecord(mox::VoiceRecord{});
    piece.Size = 5;
    std::memcpy(piece.Data, "\x03\x00\xF8\xFF\xFE", 5);  // one short packet after its length
    std::vector<std::uint8_t> bytes(SNetVoiceMessage::kLength);
    piece.Encode(bytes.data());
    const auto hear = [&](std::uint64_t from) {
        SGamePeerAddress sender;
        sender.UserID = from;
        bob.voice->OnVoiceData(bytes.data(), bytes.size(), sender);
    };
    mox::SteamVoiceChat* chat = bob.steam.GetVoiceChat();
    ASSERT_NE(chat, nullptr);
    hear(100);
    hear(300);
    bob.Pass(16);
    EXPECT_EQ(chat->SenderStreams(), 2u) << "one stream per member heard";

    const CGameMemberSlot* alice = nullptr;
    int aliceSlot = -1;
    for (int i = 0; i < SGameNetSession::kSlotCount; ++i) {
        if (bob.peer.Session().Slot[i].MemberID == 100) {
            alice = &bob.peer.Session().Slot[i];
            aliceSlot = i;
        }
    }
    ASSERT_NE(alice, nullptr);
    bob.peer.ctrl.RemoveSessionMember(aliceSlot);
    bob.Pass(16);
    EXPECT_EQ(chat->SenderStreams(), 1u) << "alice left: her stream ended, carol's goes on";
    hear(100);
    bob.Pass(16);
    EXPECT_EQ(chat->SenderStreams(), 1u) << "no stream for a sender outside the session";
    hear(300);
    EXPECT_EQ(chat->SenderStreams(), 1u);
}

TEST_F(VoiceChatManagerTest, TalkTimersLastAQuarterSecondAfterTheLastPiece) {
    Player alice(m_hub, 100, "alice", NoAccount());
    Player bob(m_hub, 200, "bob", NoAccount());
    alice.Add(200, "bob");
    bob.Add(100, "alice");
    EXPECT_FALSE(bob.voice->IsTalking(100)) << "nothing heard yet";
    // A piece every frame keeps the speaker talking without a gap.
    for (int frame = 0; frame < 30; ++frame) {
        alice.Capture(0x11, 40);
        ASSERT_EQ(m_hub.Deliver(), 1);
        bob.Pass(16);
        EXPECT_TRUE(bob.voice->IsTalking(100)) << "frame " << frame;
    }
    bob.Pass(250 - 16 - 1);
    EXPECT_TRUE(bob.voice->IsTalking(100));
    bob.Pass(1);
    EXPECT_FALSE(bob.voice->IsTalking(100));
    EXPECT_FALSE(bob.voice->IsTalking(200)) << "the listener did not talk";
    EXPECT_EQ(bob.sound.played.size(), 30u);
}

TEST_F(VoiceChatManagerTest, TalkTimersCountAcrossTheClocksWrap) {
    const struct {
        std::uint32_t start, later;
        std::int32_t left;
    } cases[] = {
        {0xFFFFFFF0u, 0x10u, 250 - 32}, {0xFFFFFFFFu, 0u, 249}, {0xFFFFFF00u, 0x50u, 0}, {10, 10, 250}};
    for (const auto& c : cases) {
        Player alice(m_hub, 100, "alice", NoAccount(), c.start);
        alice.Capture(1, 1);
        alice.now = c.later;
        alice.voice->Update();
        EXPECT_EQ(alice.voice->GetTalkTime(100), c.left) << c.start << " -> " << c.later;
        m_hub.managers.clear();
    }
}

TEST_F(VoiceChatManagerTest, TheMicrophoneGoesOffOnceThePlayerIsInNoLobby) {
    Player alice(m_hub, 100, "alice", NoAccount());
    alice.voice->SetVoiceChatEnable(true);
    EXPECT_TRUE(alice.steam.IsVoiceRecording());
    EXPECT_EQ(alice.sound.begun, 1);
    for (int frame = 0; frame < 5; ++frame) alice.Pass(16);
    EXPECT_TRUE(alice.steam.IsVoiceRecording()) << "on while in the room";

    // The room deleted or the server data cleared: the lobby is left.
    alice.steam.inLobby = false;
    alice.Pass(16);
    alice.Pass(16);  // before the recorder confirms the stop
    EXPECT_FALSE(alice.voice->IsVoiceChatEnable());
    EXPECT_EQ(alice.steam.recordingSwitches, (std::vector<bool>{true, false}));
    EXPECT_EQ(alice.sound.ended, 1);
    alice.steam.Update();  // the recorder confirms the stop
    alice.Pass(16);
    EXPECT_FALSE(alice.steam.IsVoiceRecording());
    EXPECT_EQ(alice.steam.recordingSwitches.size(), 2u) << "switched off once";
    // Recording switched on straight through the facade goes off as well, once.
    alice.steam.SetVoiceRecording(true);
    alice.Pass(16);
    alice.Pass(16);
    EXPECT_EQ(alice.steam.recordingSwitches, (std::vector<bool>{true, false, true, false}));
    alice.steam.Update();

    // The next room switches it on again.
    alice.steam.inLobby = true;
    alice.voice->SetVoiceChatEnable(true);
    alice.Pass(16);
    EXPECT_TRUE(alice.steam.IsVoiceRecording());
    alice.voice->SetVoiceChatEnable(false);
    alice.steam.Update();
}

TEST_F(VoiceChatManagerTest, TheHostsHeadsetBitFollowsTheManager) {
    Player alice(m_hub, 100, "alice", NoAccount());
    alice.peer.ctrl.SetVoiceChatManager(alice.voice.get());
    for (bool headset : {true, false, true}) {
        alice.sound.headset = headset;
        alice.peer.ctrl.ManagementNetwork();
        EXPECT_EQ((alice.peer.Session().MySelf->Flags & CGameMemberSlot::kFlagHeadset) != 0, headset);
    }
    // The control's update runs the talk timers down.
    alice.Capture(1, 1);
    alice.now += CGameWinVoiceChatManager::kTalkTimeMs;
    alice.peer.ctrl.ManagementNetwork();
    EXPECT_FALSE(alice.voice->IsTalking(100));
}

}  // namespace
