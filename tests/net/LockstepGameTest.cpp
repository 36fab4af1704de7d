// The demo's lockstep game script in a formed two-battler session: the script engine plays side 0
// through the VM and the process's network control, an in-process peer plays side 1, over a
// frame-stepped network with loss, latency and an outage. The frames the script plays come in
// order without a gap, its per-frame hash log matches the hashes of the keys the peer played, and
// each square moved by its own side's keys.
#include "NetTestPeer.h"
#include "ScriptVm.h"
#include "VirtualNetwork.h"

#include "bind/SQ_Bind.h"
#include "bind/SQ_BindNetwork.h"
#include "mox/Logger.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kEngineId = 1000;
constexpr std::uint64_t kPeerId = 1001;
constexpr int kFrames = 900;
constexpr int kOutageFrom = 300;
constexpr int kOutageTo = 360;
constexpr std::uint16_t kLeft = 0x0001, kRight = 0x0002, kUp = 0x0004, kDown = 0x0008;

using Keys = std::array<std::uint16_t, 4>;

int Hash(int frame, const Keys& keys) {
    const std::uint16_t words[4] = {keys[0], keys[1], keys[2], keys[3]};
    return nettest::LockstepHash(frame, words);
}

constexpr int kFirstDelay = 3;

// Side 1's pad in the frame its key is for: right for 22 frames of 40, left for the rest.
std::uint16_t PeerPad(int frame) { return frame % 40 < 22 ? kRight : kLeft; }
// The engine's pad, as the script's converter below gives it: down for 10 frames of 30, up for 10.
std::uint16_t EnginePad(int frame) { return frame % 30 < 10 ? kDown : (frame % 30 >= 20 ? kUp : 0); }
constexpr char kEngineConverter[] =
    "function ConvertKeyBuffer(key) { local f = SQ_GetInBuffer(0) % 30; "
    "return f < 10 ? 0x0008 : (f >= 20 ? 0x0004 : 0); }";

// The four keys every engine plays in frame: none before the first delay.
Keys Played(int frame) {
    if (frame < kFirstDelay) return Keys{};
    return Keys{EnginePad(frame), PeerPad(frame), 0, 0};
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class LockstepGame : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        GetNetMessageBuffer()->AllocBuffers(0x80000);
        GetNetMessageBuffer()->AllocResendSlots();
        Sample::SQ_Bind(nullptr, nullptr);
        Sample::SQ_BindNetwork(nullptr, nullptr);
        const std::string script = ReadFile(QZ_LOCKSTEP_GAME);
        ASSERT_FALSE(script.empty()) << QZ_LOCKSTEP_GAME;
        ASSERT_EQ(m_vm.Run(script), "");
        nettest::FormBattlerSession(*CGameNetworkDatabase::GetInstance(), {kEngineId, kPeerId}, kEngineId);
        nettest::FormBattlerSession(*m_peer.database, {kEngineId, kPeerId}, kPeerId);
        m_peer.keys.IsOnline = 1;
        m_peer.ctrl.SetKeyHooks(
            {[this] { return PeerPad(m_peer.Battle().KeyData.InBuffer[1]); }, nullptr, nullptr});
    }
    void TearDown() override { Reset(); }
    static void Reset() {
        CGameNetworkDatabase::GetInstance()->Clear();
        *SGameNetKeyBuffer::GetInstance() = SGameNetKeyBuffer();
        CGameNetworkCtrl::GetInstance()->SkipTimeStep = 0;
        CGameNetworkCtrl::GetInstance()->NetworkWaiting = 0;
    }

    // The peer's frame as an engine runs it; the keys of the frame it played, if it played one.
    bool PeerFrame(Keys& keys) {
        CGameNetworkCtrl& ctrl = m_peer.ctrl;
        ctrl.ManagementNetwork();
        ctrl.UpdateNetworkWait();
        ctrl.UpdateNetKeyBuffer();
        if (ctrl.NetworkWaiting) return false;
        for (std::size_t p = 0; p < keys.size(); ++p) keys[p] = m_peer.keys.Key[p].Now;
        ctrl.TimeStep();
        return true;
    }

    mox::Logger m_logger{"/dev/null"};
    inputtest::ScriptVm m_vm;
    nettest::Peer m_peer{kPeerId, "peer"};
};

TEST_F(LockstepGame, TheScriptPlaysEveryFrameOnceOnTheKeysEveryEnginePlays) {
    ASSERT_EQ(m_vm.Run(std::string(kEngineConverter) + "::match <- LockstepMatch(" +
                       std::to_string(kFirstDelay) + ");"),
              "");
    m_peer.ctrl.InitKeyData(kFirstDelay);
    // 10% lost, 0 to 3 frames late; nothing gets through from side 1 during the outage.
    nettest::VirtualNetwork network(nettest::Impairment{"lossy", 2, kFirstDelay, 0.1, 0, 0, 3, 0.0, kFrames});
    SNetMessageBuffer& engine = *GetNetMessageBuffer();
    const auto bufferOf = [&](std::uint64_t id) -> SNetMessageBuffer& {
        return id == kEngineId ? engine : m_peer.messages;
    };
    std::vector<int> logged;  // the script's hashes, by frame
    std::vector<Keys> peerPlayed;
    int waited = 0;
    for (int now = 0; now < kFrames; ++now) {
        network.Cut(now >= kOutageFrom && now < kOutageTo ? kPeerId : 0);
        network.Deliver(now, bufferOf);
        std::istringstream lines(m_vm.Run("::match.Frame()"));
        std::string word;
        int frame = -1, hash = -1;
        if (lines >> word >> frame >> hash) {
            ASSERT_EQ(word, "lockstep");
            ASSERT_EQ(frame, int(logged.size())) << "frames are played in order, each once";
            logged.push_back(hash);
        } else {
            ++waited;
        }
        Keys keys{};
        if (PeerFrame(keys)) peerPlayed.push_back(keys);
        network.Flush(kEngineId, engine, now);
        network.Flush(kPeerId, m_peer.messages, now);
    }
    EXPECT_GT(waited, kOutageTo - kOutageFrom - 10) << "the outage held the script's match";
    ASSERT_GT(logged.size(), std::size_t(kFrames / 2));
    ASSERT_GT(peerPlayed.size(), std::size_t(kFrames / 2));
    int dx[2] = {0, 0}, dy[2] = {0, 0};
    for (int frame = 0; frame < int(logged.size()); ++frame) {
        const Keys keys = Played(frame);
        ASSERT_EQ(logged[std::size_t(frame)], Hash(frame, keys)) << "frame " << frame;
        for (std::size_t side = 0; side < 2; ++side) {
            dx[side] += (keys[side] & kRight ? 4 : 0) - (keys[side] & kLeft ? 4 : 0);
            dy[side] += (keys[side] & kDown ? 4 : 0) - (keys[side] & kUp ? 4 : 0);
        }
    }
    for (std::size_t frame = 0; frame < peerPlayed.size(); ++frame) {
        ASSERT_EQ(peerPlayed[frame], Played(int(frame))) << "the peer's frame " << frame;
    }
    // Each square moved by its own side's keys.
    EXPECT_EQ(m_vm.Eval("::match.squares[0].x + \",\" + ::match.squares[0].y"),
              std::to_string(200 + dx[0]) + "," + std::to_string(330 + dy[0]));
    EXPECT_EQ(m_vm.Eval("::match.squares[1].x + \",\" + ::match.squares[1].y"),
              std::to_string(440 + dx[1]) + "," + std::to_string(330 + dy[1]));
    EXPECT_NE(dx[1], 0);
}

}  // namespace
