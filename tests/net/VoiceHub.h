// Voice chat between facades in one process: each player is the offline online facade with an id of
// its own, in a lobby while told so, whose voice packets go to the hub instead of the network; the
// hub hands them to the receivers' voice-chat managers as the lobby server would. A sound manager
// that keeps what it was asked to play stands in for the audio where a test needs no output.
#pragma once

#include "IQzSoundManager.h"
#include "net/GameWinVoiceChatManager.h"

#include "mox/SteamFacade.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace voicetest {

struct VoicePacket {
    std::uint64_t from, to;
    std::vector<std::uint8_t> bytes;
};

class VoiceHub {
public:
    std::vector<VoicePacket> sent;
    std::map<std::uint64_t, CGameVoiceChatManager*> managers;

    void Send(std::uint64_t from, std::uint64_t to, const void* data, std::uint32_t length) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        sent.push_back({from, to, std::vector<std::uint8_t>(bytes, bytes + length)});
    }
    // Every packet sent so far to its receiver's manager; the number delivered.
    int Deliver() {
        int delivered = 0;
        for (const VoicePacket& packet : sent) {
            const auto manager = managers.find(packet.to);
            if (manager == managers.end()) continue;
            SGamePeerAddress sender;
            sender.UserID = packet.from;
            manager->second->OnVoiceData(packet.bytes.data(), packet.bytes.size(), sender);
            ++delivered;
        }
        sent.clear();
        return delivered;
    }
};

// The offline facade as a player of the hub. Without the real codec its decompression passes the
// record's bytes through as PCM (a record of no bytes does not decompress).
class HubFacade : public mox::SteamFacade {
public:
    bool inLobby = true;
    bool realCodec = false;
    std::vector<bool> recordingSwitches;

    HubFacade(VoiceHub& hub, mox::CSteamID id, const std::string& noAccountFile)
        : mox::SteamFacade(noAccountFile), m_hub(hub), m_id(id) {}
    const mox::CSteamID* GetMySteamID() override { return &m_id; }
    bool IsInLobby() override { return inLobby; }
    void SendVoicePacket(mox::CSteamID peer, const void* data, std::uint32_t length) override {
        m_hub.Send(m_id, peer, data, length);
    }
    void SetVoiceRecording(bool on) override {
        recordingSwitches.push_back(on);
        mox::SteamFacade::SetVoiceRecording(on);
    }
    bool DecompressVoice(mox::CSteamID sender, mox::PcmRecord& out, const mox::VoiceRecord& in) override {
        if (realCodec) return mox::SteamFacade::DecompressVoice(sender, out, in);
        out.size = in.size;
        std::memcpy(out.data, in.data, in.size);
        return in.size > 0;
    }

private:
    VoiceHub& m_hub;
    mox::CSteamID m_id;
};

// Keeps the voice it is given and answers the headset it is told.
class KeptVoice : public QZW::IQzSoundManager {
public:
    struct Piece {
        std::uint64_t peer;
        std::vector<std::uint8_t> pcm;
    };
    std::vector<Piece> played;
    bool headset = false;
    int begun = 0, ended = 0;

    void SubmitVoice(std::uint64_t peer, const void* pcm, int bytes) override {
        const auto* first = static_cast<const std::uint8_t*>(pcm);
        played.push_back({peer, std::vector<std::uint8_t>(first, first + bytes)});
    }
    bool IsHeadsetPresent() override { return headset; }
    void BeginVoiceChat() override { ++begun; }
    void EndVoiceChat() override { ++ended; }

    void SetMasterVolume(float) override {}
    void SetSEVolume(float) override {}
    void SetBGMVolume(float) override {}
    int GetMasterVolume() override { return 0; }
    int GetSEVolume() override { return 0; }
    int GetBGMVolume() override { return 0; }
    int LoadWav(const char*) override { return 0xFFFF; }
    int LoadMp3(const char*) override { return 0; }
    int PlaySEChannel(int, uint16_t, int, float) override { return -1; }
    int PlaySE(uint16_t, int, float) override { return -1; }
    int PlaySEVolume(uint16_t, float) override { return -1; }
    void StopSE(int) override {}
    void StopAllSE() override {}
    void PauseSE(int) override {}
    void ResumeSE(int) override {}
    bool IsEndSE(int) override { return true; }
    void PlayBGMFile(const char*, bool, float) override {}
    void PlayBGM(const char*, float) override {}
    void StopBGM() override {}
    void PauseBGM() override {}
    void ResumeBGM() override {}
    bool IsEndBGM() override { return false; }
    void ReserveSoundChannel(int) override {}
    void ReleaseSoundChannel(int) override {}
    bool IsReady() override { return true; }
};

}  // namespace voicetest
