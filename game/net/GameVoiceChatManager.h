// The voice-chat manager's interface: who is talking (a short timer per user, renewed by every voice
// piece sent or received), the headset, and the two calls of the lobby-session server: voice chat on
// and off, and a received voice message.
#pragma once

#include "net/GameNetRecords.h"

#include <cstddef>
#include <cstdint>

class CGameVoiceChatManager {
public:
    virtual ~CGameVoiceChatManager() = default;
    // Every frame, from the network control: the talk timers run down.
    virtual void Update() = 0;
    virtual bool IsHeadSetConnected() = 0;
    virtual bool IsTalking(std::uint64_t user) = 0;
    // Stores the flag that the scripts read back; always true.
    virtual bool SetHeadSetEnable(bool enable) = 0;
    virtual bool GetHeadSetEnable() = 0;
    virtual void SetTalking(std::uint64_t user) = 0;
    virtual void ClearTalking() = 0;
    // Voice capture and playback on or off, as the session's room wants.
    virtual void SetVoiceChatEnable(bool on) = 0;
    // A received message of the voice kind from sender (length bytes as received).
    virtual void OnVoiceData(const std::uint8_t* message, std::size_t length,
                             const SGamePeerAddress& sender) = 0;
};
