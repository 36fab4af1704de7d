// Helpers shared by the engine-core tests: a capture of the debug output and case names.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "mox/DebugTrace.h"

namespace coretest {

// Collects the debug output while it lives; each trace arrives as one chunk.
class DebugCapture {
public:
    DebugCapture() { m_previous = mox::SetDebugSink(&Append, this); }
    ~DebugCapture() { mox::SetDebugSink(m_previous.sink, m_previous.user); }
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    std::string Text() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_text;
    }
    int Chunks() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_chunks;
    }

private:
    static void Append(void* user, const char* text, std::size_t length) {
        auto* self = static_cast<DebugCapture*>(user);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_text.append(text, length);
        ++self->m_chunks;
    }

    mutable std::mutex m_mutex;
    std::string m_text;
    int m_chunks = 0;
    mox::DebugSinkBinding m_previous;
};

// Names a parameterised case after its name field.
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

}  // namespace coretest
