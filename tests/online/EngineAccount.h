// An engine folder set up to log on to a private prosody: its account file and the environment the
// engine runs in.
#pragma once

#include "EngineFolder.h"
#include "OnlineTestSupport.h"
#include "ProsodyServer.h"

#include <sys/socket.h>
#include <sys/stat.h>

#include <map>
#include <string>

namespace onlinetest {

// Writes the account of user@localhost with password (and its UDP port; 0: a free one) into folder;
// the engine's environment (no sound device, the private display, no dialogs).
inline std::map<std::string, std::string> WriteEngineAccount(const EngineFolder& folder,
                                                             const testsupport::ProsodyServer& server,
                                                             const std::string& user,
                                                             const std::string& password, int udpPort = 0) {
    AccountFields fields;
    fields.server = server.Address();
    fields.port = server.Port();
    fields.account = user + "@localhost";
    fields.password = password;
    fields.udpPort = udpPort != 0 ? udpPort : testsupport::FreePort(SOCK_DGRAM);
    fields.caFile = server.CaFile();
    const std::string config = folder.Runtime() + "/config";
    folder.Write("runtime/config/tobimaru/online.conf", AccountText(fields));
    chmod((config + "/tobimaru/online.conf").c_str(), 0600);
    return {{"XDG_RUNTIME_DIR", folder.Runtime()},
            {"XDG_CONFIG_HOME", config},
            {"SDL_AUDIODRIVER", "dummy"},
            {"SDL_VIDEODRIVER", "x11"},
            {"QZ_DIALOG_SCRIPT", "ok"},
            {"QZ_STEAM_SHUTDOWN_AFTER", ""},
            {"ASAN_OPTIONS", "detect_leaks=0"}};
}

}  // namespace onlinetest
