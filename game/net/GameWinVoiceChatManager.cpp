/*
 * Carries voice between the session's members and tracks who is speaking. A captured piece arrives
 * through the facade's dispatcher, is encoded once and sent to the other occupied slots; a
 * received message is decoded, checked against the session, decompressed under its sender's id and
 * handed to the sound manager. Both paths refill a talk timer, which Update drains by elapsed
 * clock time. Update also switches the microphone off outside lobbies and closes the decoding
 * streams that OnVoiceData has noted in m_streams.
 */
#include "net/GameWinVoiceChatManager.h"

#include "IQzSoundManager.h"
#include "net/NetVoiceMessage.h"

#include "mox/Steam.h"
#include "mox/SteamVoiceChat.h"
#include "mox/Time.h"

#include <algorithm>
#include <climits>
#include <utility>

CGameWinVoiceChatManager::CGameWinVoiceChatManager(mox::ISteam& steam, CGameNetworkDatabase& database,
                                                   QZW::IQzSoundManager* sound, Clock clock)
    : m_steam(steam), m_database(database), m_sound(sound), m_clock(std::move(clock)) {
    // The clock must be callable before the first reading below, from which the first Update
    // measures its elapsed time.
    if (!m_clock) m_clock = &mox::Time::GetTickMs;
    m_lastUpdate = m_clock();
    m_dispatcher = m_steam.GetEventDispatcher();
    if (m_dispatcher != nullptr) {
        m_dispatcher->Attach(mox::kEventVoiceCaptured, this, [this](void* data) {
            if (data != nullptr) OnVoiceCaptured(*static_cast<const mox::VoiceRecord*>(data));
        });
    }
}

CGameWinVoiceChatManager::~CGameWinVoiceChatManager() {
    // Detaches only while the facade still hands out the dispatcher attached to; a replaced one is
    // not touched through the old pointer.
    if (m_dispatcher != nullptr && m_dispatcher == m_steam.GetEventDispatcher())
        m_dispatcher->Detach(mox::kEventVoiceCaptured, this);
}

void CGameWinVoiceChatManager::Update() {
    const std::uint32_t now = m_clock();
    // Unsigned subtraction counts across the clock's wrap.
    const std::uint32_t elapsed = now - m_lastUpdate;
    m_lastUpdate = now;
    // Capped so that a very long gap cannot turn into a negative step, which would lengthen the
    // timers. With frames of 100 ms a fresh timer goes 250, 150, 50, 0.
    const std::int32_t step = static_cast<std::int32_t>(std::min<std::uint32_t>(elapsed, INT32_MAX));
    for (auto& timer : m_talkTimers) timer.second = std::max(0, timer.second - step);
    SwitchOffOutsideLobbies();
    EndStreamsOfLeavers();
}

void CGameWinVoiceChatManager::EndStreamsOfLeavers() {
    for (auto it = m_streams.begin(); it != m_streams.end();) {
        if (OtherMember(*it) != nullptr) {
            ++it;
            continue;
        }
        // The id leaves the set even when there is no voice chat object to tell.
        if (mox::SteamVoiceChat* chat = m_steam.GetVoiceChat()) chat->ForgetSender(*it);
        it = m_streams.erase(it);
    }
}

void CGameWinVoiceChatManager::SwitchOffOutsideLobbies() {
    // Out of every lobby there is nobody to talk to: the microphone goes off, once (the recorder
    // answers that it records until it has confirmed the stop).
    if (m_steam.IsInLobby()) return;
    const bool recording = m_steam.IsVoiceRecording();
    if (m_voiceChatOn || (recording && !m_stopAsked)) {
        SetVoiceChatEnable(false);
        // Set after the call, because SetVoiceChatEnable clears the flag; the other order would
        // repeat the stop every frame while the recorder winds down.
        m_stopAsked = true;
    }
    // Once the recorder is seen stopped, a later recording outside a lobby is stopped anew.
    if (!recording) m_stopAsked = false;
}

bool CGameWinVoiceChatManager::IsHeadSetConnected() {
    return m_sound != nullptr && m_sound->IsHeadsetPresent();
}

bool CGameWinVoiceChatManager::IsTalking(std::uint64_t user) { return GetTalkTime(user) > 0; }

std::int32_t CGameWinVoiceChatManager::GetTalkTime(std::uint64_t user) const {
    const auto timer = m_talkTimers.find(user);
    return timer != m_talkTimers.end() ? timer->second : 0;
}

bool CGameWinVoiceChatManager::SetHeadSetEnable(bool enable) {
    m_headSetEnable = enable;
    return true;
}

void CGameWinVoiceChatManager::SetTalking(std::uint64_t user) { m_talkTimers[user] = kTalkTimeMs; }

void CGameWinVoiceChatManager::SetVoiceChatEnable(bool on) {
    m_steam.SetVoiceRecording(on);
    m_voiceChatOn = on;
    m_stopAsked = false;
    if (m_sound == nullptr) return;
    if (on) {
        m_sound->BeginVoiceChat();
    } else {
        m_sound->EndVoiceChat();
    }
}

std::uint64_t CGameWinVoiceChatManager::OwnID() {
    const mox::CSteamID* own = m_steam.GetMySteamID();
    return own != nullptr ? *own : mox::kNilSteamID;
}

const CGameMemberSlot* CGameWinVoiceChatManager::OtherMember(std::uint64_t user) {
    if (user == 0 || user == OwnID()) return nullptr;
    for (const CGameMemberSlot& slot : m_database.Session.Slot) {
        if (slot.IsPresent() && slot.MemberID == user) return &slot;
    }
    return nullptr;
}

void CGameWinVoiceChatManager::OnVoiceCaptured(const mox::VoiceRecord& record) {
    const std::uint64_t own = OwnID();
    SetTalking(own);
    std::uint8_t message[SNetVoiceMessage::kLength];
    SNetVoiceMessage::FromRecord(record).Encode(message);
    for (const CGameMemberSlot& slot : m_database.Session.Slot) {
        if (slot.State == CGameMemberSlot::kStateEmpty || slot.MemberID == 0 || slot.MemberID == own)
            continue;
        m_steam.SendVoicePacket(slot.MemberID, message, sizeof message);
    }
}

void CGameWinVoiceChatManager::OnVoiceData(const std::uint8_t* message, std::size_t length,
                                           const SGamePeerAddress& sender) {
    SNetVoiceMessage voice;
    // Voice is taken only as a whole message and only from a member of the session.
    if (!voice.Decode(message, length) || OtherMember(sender.UserID) == nullptr) return;
    mox::PcmRecord pcm;
    // Noted before decompressing, so a sender whose first piece fails still has its stream ended
    // on leaving.
    m_streams.insert(sender.UserID);
    if (!m_steam.DecompressVoice(sender.UserID, pcm, voice.ToRecord())) return;
    if (m_sound != nullptr) m_sound->SubmitVoice(sender.UserID, pcm.data, static_cast<int>(pcm.size));
    SetTalking(sender.UserID);
}

CGameWinVoiceChatManager* GetVoiceChatManager() {
    // No sound manager is passed, so the headset reads as absent and received voice stays unheard
    // until SetSoundManager.
    static CGameWinVoiceChatManager* manager =
        new CGameWinVoiceChatManager(*mox::Steam::GetInstance(), *CGameNetworkDatabase::GetInstance());
    return manager;
}
