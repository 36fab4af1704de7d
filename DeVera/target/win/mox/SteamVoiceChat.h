// Voice capture: the recording switch and the voice record that each capture fills. Without a
// capture device nothing is captured.
#pragma once

#include "mox/ISteam.h"
#include "mox/Singleton.h"

namespace mox {

class SteamVoiceChat : public NonCopyable {
public:
    explicit SteamVoiceChat(ISteam& facade) : m_facade(facade) {}
    virtual ~SteamVoiceChat() { StopRecording(); }

    virtual bool Init() { return true; }
    virtual void Term() { StopRecording(); }
    virtual void Update() {}
    virtual void StartRecording() { m_recording = true; }
    virtual void StopRecording() {
        if (m_recording && !m_stopPending) {
            OnRecordingStopped();
        }
    }
    virtual bool IsRecording() { return m_recording; }
    virtual bool IsNotRecording() { return !m_recording; }
    virtual VoiceRecord* GetVoiceData() { return &m_voice; }
    virtual bool DecompressVoice(PcmRecord&, const VoiceRecord&) { return false; }
    virtual void OnRecordingStopped() {
        m_recording = false;
        m_stopPending = false;
    }

protected:
    ISteam& m_facade;
    bool m_recording = false;
    bool m_stopPending = false;
    VoiceRecord m_voice;
};

}  // namespace mox
