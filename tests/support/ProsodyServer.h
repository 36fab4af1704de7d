// A private XMPP server for one test: prosody on 127.0.0.1 (or an address in a network namespace)
// with a generated configuration, its own CA and server certificate, and its data in a temporary
// folder; stopped and removed at the end. Run as root, the server runs as the prosody user (prosody
// refuses root).
#pragma once

#include "ChildProcess.h"
#include "ScratchDir.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

// Runs argv to its end (as the given user when uid is not -1), its output to the file output; its exit
// status, -1 when it died. With wait false it is left running and its id stored in started. With a
// network namespace file it runs there, and is killed when the test process ends.
inline int RunAs(const std::vector<std::string>& argv, uid_t uid = static_cast<uid_t>(-1), gid_t gid = 0,
                 bool wait = true, pid_t* started = nullptr, const std::string& output = "/dev/null",
                 const std::string& netNamespace = "") {
    const int netFd = netNamespace.empty() ? -1 : OpenNetNamespace(netNamespace);
    if (!netNamespace.empty() && netFd < 0) {
        throw std::runtime_error("cannot open the network namespace " + netNamespace);
    }
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        if (!JoinNetNamespace(netFd)) {
            _exit(126);
        }
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
            close(out);
        }
        if (uid != static_cast<uid_t>(-1) && (setgid(gid) != 0 || setuid(uid) != 0)) {
            _exit(126);
        }
        if (netFd >= 0) {
            EndWithParent();  // after the change of user, which clears it
        }
        std::vector<char*> args;
        for (const std::string& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    if (netFd >= 0) {
        close(netFd);
    }
    if (started != nullptr) {
        *started = pid;
    }
    if (!wait) {
        return 0;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A loopback TCP or UDP port that was free a moment ago.
inline int FreePort(int type = SOCK_STREAM) {
    const int fd = socket(AF_INET, type, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        close(fd);
        throw std::runtime_error("no free port");
    }
    close(fd);
    return ntohs(address.sin_port);
}

// Whether host:port takes TCP connections, tried from the network namespace file when one is given.
inline bool Accepts(const std::string& host, int port, const std::string& netNamespace = "") {
    const auto tryConnect = [&host, port] {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        inet_pton(AF_INET, host.c_str(), &address.sin_addr);
        address.sin_port = htons(static_cast<uint16_t>(port));
        const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        return ok;
    };
    if (netNamespace.empty()) {
        return tryConnect();
    }
    const int netFd = OpenNetNamespace(netNamespace);
    const pid_t pid = netFd >= 0 ? fork() : -1;
    if (pid == 0) {
        _exit(JoinNetNamespace(netFd) && tryConnect() ? 0 : 1);
    }
    if (netFd >= 0) {
        close(netFd);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Where a server listens: an address, in the network namespace file when one is given.
struct ServerPlace {
    std::string address = "127.0.0.1";
    std::string netNamespace;
};

// Makes a self-signed CA in folder: <ca>.key and <ca>.crt (kept when there).
inline void MakeCa(const std::filesystem::path& folder, const std::string& ca) {
    const std::string dir = folder.string() + "/";
    if (!std::filesystem::exists(dir + ca + ".crt") &&
        RunAs({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=" + ca,
               "-keyout", dir + ca + ".key", "-out", dir + ca + ".crt"}) != 0) {
        throw std::runtime_error("openssl could not make the CA " + ca);
    }
}

// Makes a CA and a certificate it signs for the names, in folder: <name>.key and <name>.crt.
inline void MakeCertificates(const std::filesystem::path& folder, const std::string& ca,
                             const std::string& server, const std::string& names) {
    const std::string dir = folder.string() + "/";
    MakeCa(folder, ca);
    std::vector<std::string> request = {"openssl",
                                        "req",
                                        "-newkey",
                                        "rsa:2048",
                                        "-nodes",
                                        "-subj",
                                        "/CN=" + server,
                                        "-keyout",
                                        dir + server + ".key",
                                        "-out",
                                        dir + server + ".csr"};
    const std::string extensions = dir + server + ".ext";
    std::ofstream(extensions) << "subjectAltName=" << names << "\n";
    if (RunAs(request) != 0 ||
        RunAs({"openssl", "x509", "-req", "-in", dir + server + ".csr", "-CA", dir + ca + ".crt", "-CAkey",
               dir + ca + ".key", "-CAcreateserial", "-days", "2", "-extfile", extensions, "-out",
               dir + server + ".crt"}) != 0) {
        throw std::runtime_error("openssl could not make the server certificate");
    }
}

class ProsodyServer {
public:
    static constexpr const char kDomain[] = "localhost";
    static constexpr const char kConference[] = "conference.localhost";

    explicit ProsodyServer(ServerPlace place = {})
        : m_place(std::move(place)), m_port(m_place.netNamespace.empty() ? FreePort() : 5222) {
        const std::filesystem::path& dir = m_dir.Path();
        MakeCertificates(dir, "testca", kDomain, std::string("DNS:") + kDomain + ",DNS:" + kConference);
        std::filesystem::create_directories(dir / "data");
        m_dir.Write("prosody.cfg.lua", Config());
        if (geteuid() == 0) {
            const passwd* user = getpwnam("prosody");
            if (user == nullptr) {
                throw std::runtime_error("no prosody user");
            }
            m_uid = user->pw_uid;
            m_gid = user->pw_gid;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
                chown(entry.path().c_str(), m_uid, m_gid);
            }
            chown(dir.c_str(), m_uid, m_gid);
        }
        Start();
    }
    ~ProsodyServer() { Stop(); }
    ProsodyServer(const ProsodyServer&) = delete;
    ProsodyServer& operator=(const ProsodyServer&) = delete;

    // Registers user@localhost.
    void AddUser(const std::string& user, const std::string& password) {
        if (RunAs({"prosodyctl", "--config", ConfigPath(), "register", user, kDomain, password}, m_uid,
                  m_gid) != 0) {
            throw std::runtime_error("prosodyctl could not register " + user);
        }
    }

    // Runs the server (again, after Stop: accounts and stored data are kept, rooms are not).
    void Start() {
        RunAs({"prosody", "--config", ConfigPath(), "-F"}, m_uid, m_gid, false, &m_pid,
              (m_dir.Path() / "prosody.out").string(), m_place.netNamespace);
        const auto accepts = [this] { return Accepts(m_place.address, m_port, m_place.netNamespace); };
        for (int i = 0; i < 600 && !accepts(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!accepts()) {
            Stop();
            throw std::runtime_error("prosody did not start; see " + LogFile());
        }
    }

    void Stop() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
    }

    int Port() const { return m_port; }
    const std::string& Address() const { return m_place.address; }
    std::string CaFile() const { return (m_dir.Path() / "testca.crt").string(); }
    // A CA that signed nothing of this server's.
    std::string OtherCaFile() const {
        MakeCa(m_dir.Path(), "otherca");
        return (m_dir.Path() / "otherca.crt").string();
    }
    std::string LogFile() const { return (m_dir.Path() / "prosody.log").string(); }
    std::string ConfigPath() const { return (m_dir.Path() / "prosody.cfg.lua").string(); }

private:
    std::string Config() const {
        const std::string dir = m_dir.Path().string();
        return "pidfile = \"" + dir + "/prosody.pid\"\n" + "data_path = \"" + dir + "/data\"\n" +
               "log = { debug = \"" + dir + "/prosody.log\" }\n" + "interfaces = { \"" + m_place.address +
               "\" }\n" + "c2s_ports = { " + std::to_string(m_port) + " }\n" +
               "c2s_direct_tls_ports = {}\n"
               "s2s_ports = {}\n"
               "s2s_direct_tls_ports = {}\n"
               "modules_enabled = { \"roster\", \"saslauth\", \"tls\", \"disco\", \"private\", \"ping\" }\n"
               "modules_disabled = { \"s2s\", \"offline\" }\n"
               "authentication = \"internal_hashed\"\n"
               "c2s_require_encryption = true\n"
               "allow_registration = false\n"
               "plugin_paths = { \"" QZ_TEST_SOURCE_DIR
               "/online/prosody\" }\n"
               "VirtualHost \"" +
               std::string(kDomain) + "\"\n" + "  ssl = { key = \"" + dir +
               "/localhost.key\", certificate = \"" + dir + "/localhost.crt\" }\n" + "Component \"" +
               std::string(kConference) + "\" \"muc\"\n" +
               "  modules_enabled = { \"muc_game_rooms\" }\n"
               "  muc_room_default_public = true\n";
    }

    ScratchDir m_dir;
    ServerPlace m_place;
    int m_port;
    uid_t m_uid = static_cast<uid_t>(-1);
    gid_t m_gid = 0;
    pid_t m_pid = -1;
};

}  // namespace testsupport
