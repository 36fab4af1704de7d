// A TCP connection attempt that never blocks: started once, then checked from the frame until the
// server's port answers or refuses. Used to learn that a server is back before logging on again.
#pragma once

#include <sys/socket.h>

#include <string>

namespace online {

class TcpProbe {
public:
    enum class State { Idle, Pending, Open, Failed };

    TcpProbe() = default;
    ~TcpProbe() { Stop(); }
    TcpProbe(const TcpProbe&) = delete;
    TcpProbe& operator=(const TcpProbe&) = delete;

    // The numeric address of the other end of a connected socket ("" when it has none).
    static std::string PeerAddress(int socket);

    // Starts a connection to the numeric address and port; Failed at once when it cannot start.
    State Start(const std::string& address, int port);
    // Looks, without waiting, whether the attempt has ended; an ended attempt's socket is closed.
    State Check();
    void Stop();

private:
    int m_socket = -1;
    State m_state = State::Idle;
};

}  // namespace online
