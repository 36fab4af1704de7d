/*
 * Finds and reads the account file of online play, accepting it only when its ownership, mode and
 * contents all pass. Read checks the file's metadata, gathers the lines into a key-to-value map,
 * then fills m_account and validates it. Each rejection goes through Refuse, so a Refused status
 * comes with an empty account and a reason in m_error.
 */
#include "mox/OnlineAccount.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

namespace mox {

namespace {

std::string Trimmed(const std::string& text) {
    const char* blanks = " \t\r";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// A port number 1..65535, else -1.
int PortNumber(const std::string& text) {
    // Five digits at most keep atoi well within range: "70000" is parsed and then refused by the
    // range test, while "005222" is refused for its length.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) {
        return -1;
    }
    const int value = std::atoi(text.c_str());
    return value >= 1 && value <= 65535 ? value : -1;
}

}  // namespace

std::string OnlineAccount::DefaultPath(const std::string& binaryName) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    // Only absolute folders count; a relative XDG_CONFIG_HOME falls through to HOME.
    if (config != nullptr && config[0] == '/') {
        folder = config;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        folder = std::string(home) + "/.config";
    } else {
        return "";
    }
    return folder + "/" + binaryName + "/online.conf";
}

OnlineAccount::Status OnlineAccount::Refuse(const std::string& path, const std::string& why) {
    m_error = "Account file " + path + " refused: " + why;
    // Read may already have filled in some fields, password included, when a later check fails.
    m_account = online::Account();
    return Status::Refused;
}

OnlineAccount::Status OnlineAccount::Read(const std::string& path) {
    m_error.clear();
    struct stat info {};
    if (path.empty() || (lstat(path.c_str(), &info) != 0 && errno == ENOENT)) {
        return Status::Missing;
    }
    // lstat does not follow symbolic links, so a link at path is refused as not being a regular
    // file.
    if (lstat(path.c_str(), &info) != 0) {
        return Refuse(path, std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        return Refuse(path, "not a regular file");
    }
    if (info.st_uid != geteuid()) {
        return Refuse(path, "not owned by this user");
    }
    // The match is exact: 0400 is refused as well as 0644, and so are set-id and sticky bits.
    if ((info.st_mode & 07777) != 0600) {
        return Refuse(path, "its mode must be 0600");
    }
    std::ifstream file(path);
    if (!file) {
        return Refuse(path, "cannot be read");
    }
    std::map<std::string, std::string> fields;
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        ++number;
        const std::string text = Trimmed(line);
        if (text.empty() || text[0] == '#') {
            continue;
        }
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos) {
            // Names the line by number instead of quoting it, since it may hold the password.
            // Blank and comment lines are counted too.
            return Refuse(path, "line " + std::to_string(number) + " is no \"key = value\"");
        }
        // Splits at the first '=', so "password = a=b" gives "a=b". A repeated key keeps its last
        // value, and unknown keys are ignored.
        fields[Trimmed(text.substr(0, equals))] = Trimmed(text.substr(equals + 1));
    }
    for (const char* key : {"server", "port", "account", "password", "udp_port"}) {
        // Indexing creates an empty entry for an absent key, so absent and empty fields are
        // refused alike; ca_file is optional and may stay empty.
        if (fields[key].empty()) {
            return Refuse(path, std::string("the field ") + key + " is missing");
        }
    }
    m_account.server = fields["server"];
    m_account.address = fields["account"];
    m_account.password = fields["password"];
    m_account.caFile = fields["ca_file"];
    m_account.port = PortNumber(fields["port"]);
    m_account.udpPort = PortNumber(fields["udp_port"]);
    if (m_account.port < 0 || m_account.udpPort < 0) {
        return Refuse(path, "port and udp_port must be numbers from 1 to 65535");
    }
    const std::size_t at = m_account.address.find('@');
    // Something must stand on both sides of the first '@', and a '/' (an XMPP resource) is not
    // allowed.
    if (at == 0 || at == std::string::npos || at + 1 == m_account.address.size() ||
        m_account.address.find('/') != std::string::npos) {
        return Refuse(path, "the account must be a bare address user@domain");
    }
    return Status::Ok;
}

}  // namespace mox
