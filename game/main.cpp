// Process entry: log file, single-instance guard, Steam, the lobby of "+connect_lobby", the window,
// the application's start-up and message loop, then the shutdown in reverse order.
#include "SampleApp.h"
#include "TestWin.h"
#include "mox/Client.h"
#include "mox/InstanceLock.h"
#include "mox/Logger.h"
#include "mox/StringUtil.h"
#include "mox/Time.h"
#include "standin/Network.h"
#include "mox/Steam.h"

#include <string>
#include <sys/stat.h>

namespace {

constexpr const char* kInstanceName = "Tobimaru dual boot prevention.";

mox::Logger* OpenRunLog() {
    struct stat st {};
    if (stat("logs", &st) != 0 || !S_ISDIR(st.st_mode)) {
        mkdir("logs", 0755);
    }
    const mox::LocalTime now = mox::Time::GetLocalTime();
    char name[128] = {};
    FormatString(name, sizeof(name), "%04d%02d%02d%02d%02d%02d%03d.log", now.year, now.month, now.day,
                 now.hour, now.minute, now.second, now.millisecond);
    return new mox::Logger((std::string("logs/") + name).c_str());
}

std::string JoinArguments(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            line += ' ';
        }
        line += argv[i];
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    mox::Logger* logger = OpenRunLog();
    mox::InstanceLock instance;
    if (instance.Acquire(kInstanceName) == mox::InstanceLock::Result::AlreadyHeld) {
        return -1;
    }
    if (!mox::Client::StartUp()) {
        return -1;
    }
    auto* steam = new mox::Steam();
    if (!steam->Init().empty()) {
        return -1;
    }
    Sample::GetGameNetworkServer(steam);
    Sample::Win::CSampleApp* app = Sample::Win::CSampleApp::GetInstance();
    uint64_t lobbyId = 0;
    if (Sample::Win::CSampleApp::FindInvitedLobby(JoinArguments(argc, argv), lobbyId)) {
        steam->SetInvitedLobby(lobbyId);
        Sample::GetGameNetworkServer()->SetInviteSeq(1);
    }
    auto* window = new Sample::Win::CTestWin();
    app->Init(window);
    const int result = app->Run();

    window->Close();
    delete window;
    steam->Shutdown();
    delete steam;
    instance.Release();
    mox::Client::CleanUp();
    delete logger;
    return result;
}
