// The run's log file: one time-stamped line per call, flushed to the file at once.
#pragma once

#include <cstddef>

#include "mox/Singleton.h"

namespace mox {

class Logger : public Singleton<Logger> {
public:
    // Largest message of one line, terminator included; a longer one leaves the message empty.
    static constexpr std::size_t kMessageSize = 16384;

    // Opens (creating when missing) the file at path for appending. A file that cannot be opened is
    // reported once on the debug output; then every OutputLog does nothing.
    explicit Logger(const char* path);
    virtual ~Logger();

    // Opens path for appending in place of the file that is open; false when it cannot be opened.
    virtual bool Open(const char* path);
    virtual void Close();

    // Writes "YYYY/MM/DD hh:mm:ss.mmm --- " + message + CR LF. The tag (the caller's qualified
    // function name) is not written.
    virtual void OutputLog(const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));

private:
    int m_file = -1;
};

}  // namespace mox
