// Shared helpers of the online tests: a run log in a scratch folder and account files.
#pragma once

#include "ScratchDir.h"
#include "mox/DebugTrace.h"
#include "mox/Logger.h"

#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace onlinetest {

struct AccountFields {
    std::string server = "127.0.0.1";
    int port = 5222;
    std::string account;
    std::string password;
    int udpPort = 0;
    std::string caFile;
};

inline std::string AccountText(const AccountFields& fields) {
    std::ostringstream text;
    text << "# test account\nserver = " << fields.server << "\nport = " << fields.port
         << "\naccount = " << fields.account << "\npassword = " << fields.password
         << "\nudp_port = " << fields.udpPort << "\n";
    if (!fields.caFile.empty()) {
        text << "ca_file = " << fields.caFile << "\n";
    }
    return text.str();
}

// Writes text as scratch/relative with the mode; the path.
inline std::string WriteAccount(const testsupport::ScratchDir& scratch, const std::string& relative,
                                const std::string& text, mode_t mode = 0600) {
    scratch.Write(relative, text);
    const std::string path = (scratch.Path() / relative).string();
    chmod(path.c_str(), mode);
    return path;
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The run log every facade writes to, in its own scratch folder.
class RunLog {
public:
    RunLog()
        : m_path((m_dir.Path() / "run.log").string()),
          m_logger(std::make_unique<mox::Logger>(m_path.c_str())) {}
    std::string Text() const { return ReadAll(m_path); }

private:
    testsupport::ScratchDir m_dir;
    std::string m_path;
    std::unique_ptr<mox::Logger> m_logger;
};

// Collects the debug output while it lives.
class TraceCapture {
public:
    TraceCapture() : m_previous(mox::SetDebugSink(&Append, &m_text)) {}
    ~TraceCapture() { mox::SetDebugSink(m_previous.sink, m_previous.user); }
    const std::string& Text() const { return m_text; }

private:
    static void Append(void* user, const char* text, std::size_t length) {
        static_cast<std::string*>(user)->append(text, length);
    }
    std::string m_text;
    mox::DebugSinkBinding m_previous;
};

}  // namespace onlinetest
