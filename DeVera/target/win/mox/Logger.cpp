#include "mox/Logger.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "mox/DebugTrace.h"
#include "mox/StringUtil.h"
#include "mox/Time.h"

namespace mox {

namespace {

constexpr char kTimeFormat[] = "%04d/%02d/%02d %02d:%02d:%02d.%03d";
constexpr char kSeparator[] = " --- ";
constexpr char kLineEnd[] = "\r\n";
constexpr std::size_t kStampSize = 32;

int OpenForAppend(const char* path) {
    if (!path) return -1;
    return ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

}  // namespace

Logger::Logger(const char* path) {
    m_file = OpenForAppend(path);
    if (m_file < 0) DebugTrace("Cannot open the log file %s: %s\n", path ? path : "", std::strerror(errno));
}

Logger::~Logger() { Close(); }

bool Logger::Open(const char* path) {
    Close();
    m_file = OpenForAppend(path);
    return m_file >= 0;
}

void Logger::Close() {
    if (m_file >= 0) ::close(m_file);
    m_file = -1;
}

void Logger::OutputLog(const char* /*tag*/, const char* format, ...) {
    if (m_file < 0) return;
    char line[kStampSize + sizeof kSeparator + kMessageSize + sizeof kLineEnd];
    const LocalTime now = Time::GetLocalTime();
    FormatString(line, kStampSize, kTimeFormat, now.year, now.month, now.day, now.hour, now.minute,
                 now.second, now.millisecond);
    std::size_t length = std::strlen(line);
    std::memcpy(line + length, kSeparator, sizeof kSeparator - 1);
    length += sizeof kSeparator - 1;

    va_list args;
    va_start(args, format);
    const int message = std::vsnprintf(line + length, kMessageSize, format, args);
    va_end(args);
    if (message >= 0 && static_cast<std::size_t>(message) < kMessageSize)
        length += static_cast<std::size_t>(message);
    else if (message >= 0)
        DebugOutput(kFormatOverflowText);

    std::memcpy(line + length, kLineEnd, sizeof kLineEnd - 1);
    length += sizeof kLineEnd - 1;
    WriteAll(m_file, line, length);
}

}  // namespace mox
