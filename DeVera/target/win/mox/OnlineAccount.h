// The per-user account file of online play: "key = value" lines (server, port, account, password,
// udp_port, and ca_file when the server's certificate chains to a CA of one's own), '#' starts a
// comment line. The file must be the user's own and readable by nobody else.
#pragma once

#include "online/XmppClient.h"

#include <string>

namespace mox {

class OnlineAccount {
public:
    enum class Status { Missing, Refused, Ok };

    // $XDG_CONFIG_HOME/<binary>/online.conf, else ~/.config/<binary>/online.conf; "" when neither
    // folder is known.
    static std::string DefaultPath(const std::string& binaryName);

    // Missing when no file is at path; Refused with the reason in error (naming the file, never the
    // password) when it is not acceptable.
    Status Read(const std::string& path);

    const online::Account& Get() const { return m_account; }
    const std::string& Error() const { return m_error; }

private:
    Status Refuse(const std::string& path, const std::string& why);

    online::Account m_account;
    std::string m_error;
};

}  // namespace mox
