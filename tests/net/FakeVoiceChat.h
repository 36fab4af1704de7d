// A voice-chat manager for the network control's tests: it answers the headset and the talkers it
// is told and counts its updates.
#pragma once

#include "net/GameVoiceChatManager.h"

#include <set>

namespace nettest {

class FakeVoiceChat : public CGameVoiceChatManager {
public:
    bool headset = false;
    std::set<std::uint64_t> talkers;
    int updates = 0;

    void Update() override { ++updates; }
    bool IsHeadSetConnected() override { return headset; }
    bool IsTalking(std::uint64_t user) override { return talkers.count(user) != 0; }
    bool SetHeadSetEnable(bool) override { return true; }
    bool GetHeadSetEnable() override { return false; }
    void SetTalking(std::uint64_t user) override { talkers.insert(user); }
    void ClearTalking() override { talkers.clear(); }
    void SetVoiceChatEnable(bool) override {}
    void OnVoiceData(const std::uint8_t*, std::size_t, const SGamePeerAddress&) override {}
};

}  // namespace nettest
