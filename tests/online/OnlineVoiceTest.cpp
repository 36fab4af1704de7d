// Voice chat between two engine processes on a private prosody: bob's microphone is SDL's disk
// capture driver reading a 440 Hz tone, alice's speaker is the disk output driver. They meet in a
// room with voice chat on; what alice's speaker writes follows the tone, and her script sees bob
// speaking through IsVoiceChatSpeaking.
#include "../engine/EngineProcess.h"
#include "EngineAccount.h"
#include "ToneMatch.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kTone = 440.0;
constexpr int kCaptureRate = 12000;  // the voice recorder's: 16-bit mono
constexpr int kOutputRate = 48000;   // the disk output driver's: 32-bit float stereo
constexpr std::uintmax_t kOutputBytesPerSecond = kOutputRate * 2 * sizeof(float);

// A minute of the tone as 16-bit little-endian mono at the capture rate.
std::string ToneFile() {
    constexpr double kPi = 3.14159265358979323846;
    std::string bytes;
    for (int i = 0; i < 60 * kCaptureRate; ++i) {
        const auto sample =
            static_cast<std::int16_t>(8000.0 * std::sin(2.0 * kPi * kTone * i / kCaptureRate));
        bytes.push_back(static_cast<char>(sample & 0xFF));
        bytes.push_back(static_cast<char>((sample >> 8) & 0xFF));
    }
    return bytes;
}

// The left channel of a disk output file.
std::vector<float> LeftChannel(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<float> left;
    float frame[2];
    while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) left.push_back(frame[0]);
    return left;
}

std::uintmax_t FileSize(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

// One engine of the meeting: its folder with the script, its role, its microphone and speaker files.
struct VoiceEngine {
    EngineFolder folder;
    std::string speaker = folder.Path() + "/speaker.raw";
    std::unique_ptr<EngineProcess> process;

    VoiceEngine(const testsupport::ProsodyServer& server, const std::string& user, const char* role,
                const std::string& microphone) {
        folder.Write("USRDIR/scripts/voice_role.nut", std::string("::VoiceRole <- \"") + role + "\";\n");
        EXPECT_TRUE(folder.WriteScriptArchive(
            onlinetest::ReadAll(std::string(QZ_TEST_SOURCE_DIR) + "/tests/online/data/voice_meeting.nut")));
        folder.Write("microphone.raw", microphone);
        std::map<std::string, std::string> environment =
            onlinetest::WriteEngineAccount(folder, server, user, user + "-Voice-Pa55");
        environment["SDL_AUDIODRIVER"] = "disk";
        environment["SDL_DISKAUDIOFILEIN"] = folder.Path() + "/microphone.raw";
        environment["SDL_DISKAUDIOFILE"] = speaker;
        process = std::make_unique<EngineProcess>(folder.Path(), environment);
    }

    std::string Stop() {
        kill(process->Pid(), SIGTERM);
        process->WaitForExit();
        return process->Output();
    }
};

TEST(OnlineVoice, WhatBobsMicrophoneTakesAlicesSpeakerPlaysAndHerScriptSeesHimSpeaking) {
    testsupport::ProsodyServer server;
    server.AddUser("alice", "alice-Voice-Pa55");
    server.AddUser("bob", "bob-Voice-Pa55");
    VoiceEngine alice(server, "alice", "listen", std::string());
    VoiceEngine bob(server, "bob", "talk", ToneFile());
    const bool heard = alice.process->WaitForOutput("voice speaking 1 true", std::chrono::minutes(3));
    // Two seconds more of alice's speaker while bob talks on.
    const std::uintmax_t wanted = FileSize(alice.speaker) + 2 * kOutputBytesPerSecond;
    while (heard && alice.process->IsRunning() && FileSize(alice.speaker) < wanted)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string aliceOutput = alice.Stop();
    const std::string bobOutput = bob.Stop();
    ASSERT_TRUE(heard) << "alice:\n" << aliceOutput << "\nbob:\n" << bobOutput;
    EXPECT_NE(bobOutput.find("voice joined"), std::string::npos) << bobOutput;

    const std::vector<float> out = LeftChannel(alice.speaker);
    const tonematch::Windows windows = tonematch::SecondAfterOnset(out, kTone, kOutputRate);
    ASSERT_GT(windows.total, 0) << "alice's speaker played no second of voice";
    EXPECT_GE(windows.matching, windows.total * 3 / 4)
        << windows.matching << " of " << windows.total << " windows follow the tone";
}

}  // namespace
