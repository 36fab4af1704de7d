// The XMPP side of the online client: one account's connection to its server, driven from the
// caller's thread. Connect waits for the log-on; after it, Poll reads what has arrived without
// blocking, and every handler runs inside Poll.
#pragma once

#include <memory>
#include <string>

namespace online {

struct Account {
    std::string server;  // host name or address to connect to
    int port = 5222;
    std::string address;   // the bare account address, user@domain
    std::string password;  // never logged
    int udpPort = 0;
    std::string caFile;  // the certificates the server's must chain to; "" for the system's
};

class XmppClient {
public:
    enum class LogOn { Ok, Unreachable, Refused };

    explicit XmppClient(const Account& account);
    ~XmppClient();
    XmppClient(const XmppClient&) = delete;
    XmppClient& operator=(const XmppClient&) = delete;

    // Connects, checks the server's certificate and logs on, waiting at most timeoutMs.
    LogOn Connect(int timeoutMs);
    // One read of what has arrived, without waiting.
    void Poll();
    void Disconnect();
    bool IsConnected() const;
    const std::string& BareAddress() const;
    // What the last failure was, for the log.
    const std::string& Failure() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace online
