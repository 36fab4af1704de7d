/*
 * Start begins a non-blocking connect to a numeric address, and Check later asks the kernel how it
 * ended. Both go through Stop, which closes the socket and sets Idle, so the final state is
 * assigned after that call.
 */
#include "online/TcpProbe.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace online {

std::string TcpProbe::PeerAddress(int socket) {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    char text[NI_MAXHOST] = {};
    if (socket < 0 || getpeername(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
        getnameinfo(reinterpret_cast<sockaddr*>(&address), size, text, sizeof text, nullptr, 0,
                    NI_NUMERICHOST) != 0) {
        return "";
    }
    return text;
}

TcpProbe::State TcpProbe::Start(const std::string& address, int port) {
    Stop();
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        return m_state = State::Failed;
    }
    m_socket = socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // A non-blocking connect normally returns -1 with EINPROGRESS, which means under way, not
    // failed; an immediate 0 counts as Pending too, and Check settles it.
    const bool started =
        m_socket >= 0 && (connect(m_socket, found->ai_addr, found->ai_addrlen) == 0 || errno == EINPROGRESS);
    freeaddrinfo(found);
    if (!started) {
        Stop();
        return m_state = State::Failed;
    }
    return m_state = State::Pending;
}

TcpProbe::State TcpProbe::Check() {
    if (m_state != State::Pending) {
        return m_state;
    }
    pollfd entry{m_socket, POLLOUT, 0};
    if (poll(&entry, 1, 0) <= 0) {
        return m_state;
    }
    // A refused connection also makes the socket writable, so POLLOUT alone does not mean success;
    // SO_ERROR holds the connect's result, 0 when the port accepted.
    int error = 0;
    socklen_t size = sizeof error;
    const bool open = getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    Stop();
    return m_state = open ? State::Open : State::Failed;
}

void TcpProbe::Stop() {
    if (m_socket >= 0) {
        close(m_socket);
        m_socket = -1;
    }
    m_state = State::Idle;
}

}  // namespace online
