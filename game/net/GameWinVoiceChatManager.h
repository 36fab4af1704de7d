// The voice-chat manager over the online facade: every captured voice piece (event 11) goes as one
// voice message to each other member of the session; a received one from a present member is
// decompressed and played through the sound manager. Both mark their speaker as talking for
// kTalkTimeMs. The microphone is only on while the player is in a room: the manager switches voice
// chat off by itself once the player is in no lobby any more (a cleared or deleted room). A sender's
// decoding stream ends once it is no member of the session any more.
#pragma once

#include "net/GameNetworkDatabase.h"
#include "net/GameVoiceChatManager.h"

#include "mox/ISteam.h"
#include "mox/SteamEventDispatcher.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>

namespace QZW {
class IQzSoundManager;
}

class CGameWinVoiceChatManager : public CGameVoiceChatManager, public mox::Listener {
public:
    static constexpr std::int32_t kTalkTimeMs = 250;
    // A monotonic millisecond clock that wraps modulo 2^32.
    using Clock = std::function<std::uint32_t()>;

    // Listens to the facade's voice captures (when it has its dispatcher); sound may be null (no
    // headset, nothing played); clock empty for the engine's clock.
    CGameWinVoiceChatManager(mox::ISteam& steam, CGameNetworkDatabase& database,
                             QZW::IQzSoundManager* sound = nullptr, Clock clock = {});
    // Stops listening; the facade must still exist.
    ~CGameWinVoiceChatManager() override;
    CGameWinVoiceChatManager(const CGameWinVoiceChatManager&) = delete;
    CGameWinVoiceChatManager& operator=(const CGameWinVoiceChatManager&) = delete;

    void Update() override;
    bool IsHeadSetConnected() override;
    bool IsTalking(std::uint64_t user) override;
    bool SetHeadSetEnable(bool enable) override;
    bool GetHeadSetEnable() override { return m_headSetEnable; }
    void SetTalking(std::uint64_t user) override;
    void ClearTalking() override { m_talkTimers.clear(); }
    void SetVoiceChatEnable(bool on) override;
    void OnVoiceData(const std::uint8_t* message, std::size_t length,
                     const SGamePeerAddress& sender) override;

    // Event 11: the own player talks, and the piece goes to every other member of the session.
    void OnVoiceCaptured(const mox::VoiceRecord& record);
    void SetSoundManager(QZW::IQzSoundManager* sound) { m_sound = sound; }
    bool IsVoiceChatEnable() const { return m_voiceChatOn; }
    // The remaining talk time of user (0 when none), for tests and diagnosis.
    std::int32_t GetTalkTime(std::uint64_t user) const;

private:
    // The present member of the session at user, not the own player; null otherwise.
    const CGameMemberSlot* OtherMember(std::uint64_t user);
    std::uint64_t OwnID();
    void SwitchOffOutsideLobbies();
    // The facade's streams of senders that have left the session end.
    void EndStreamsOfLeavers();

    mox::ISteam& m_steam;
    CGameNetworkDatabase& m_database;
    QZW::IQzSoundManager* m_sound;
    Clock m_clock;
    mox::SteamEventDispatcher* m_dispatcher = nullptr;
    bool m_headSetEnable = false;
    bool m_voiceChatOn = false;
    bool m_stopAsked = false;  // by SwitchOffOutsideLobbies, until the recorder has stopped
    std::map<std::uint64_t, std::int32_t> m_talkTimers;
    std::set<std::uint64_t> m_streams;  // senders whose voice was decompressed
    std::uint32_t m_lastUpdate = 0;
};

// The process's manager over the process's facade and database, made on first use. It is never
// destroyed: the facade it listens to is deleted before the process ends.
CGameWinVoiceChatManager* GetVoiceChatManager();
