#include "mox/DebugTrace.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "mox/StringUtil.h"

namespace {

std::mutex g_sinkMutex;
mox::DebugSinkBinding g_sink;

void Emit(const char* text, std::size_t length) {
    mox::DebugSinkBinding binding;
    {
        std::lock_guard<std::mutex> lock(g_sinkMutex);
        binding = g_sink;
    }
    if (binding.sink)
        binding.sink(binding.user, text, length);
    else
        mox::WriteAll(STDERR_FILENO, text, length);
}

void TraceV(const char* format, va_list args) {
    char text[kDebugTraceTextSize];
    const int formatted = std::vsnprintf(text, sizeof text, format, args);
    if (formatted <= 0) return;
    char16_t wide[kDebugTraceOutputUnits];
    const std::size_t units = DebugTraceConvert(text, std::strlen(text), wide, kDebugTraceOutputUnits);
    std::string output;
    WideToUtf8(output, std::u16string_view(wide, units));
    Emit(output.data(), output.size());
}

}  // namespace

void DebugTrace(const char* format, ...) {
    va_list args;
    va_start(args, format);
    TraceV(format, args);
    va_end(args);
}

std::size_t DebugTraceConvert(const char* text, std::size_t size, char16_t* out, std::size_t outUnits) {
    if (outUnits == 0) return 0;
    std::size_t written = 0;
    for (std::size_t i = 0; i < size && text[i] != '\0';) {
        int length = 1;
        const char32_t c = DecodeUtf8CharOrReplacement(text + i, size - i, &length);
        char16_t units[2];
        const auto count = static_cast<std::size_t>(EncodeUtf16Char(c, units));
        if (written + count > outUnits - 1) break;
        for (std::size_t k = 0; k < count; ++k) out[written++] = units[k];
        i += static_cast<std::size_t>(length);
    }
    out[written] = u'\0';
    return written;
}

void DebugAbort(const char* file, int line) {
    DebugTrace("%s(%d) : ABORT!!\n", file, line);
    std::abort();
}

void DebugAssertFail(const char* file, int line) {
    DebugTrace("%s(%d) : ASSERT!!\n", file, line);
    std::abort();
}

void DebugAssertExpressionFail(const char* expression, const char* file, int line) {
    DebugTrace("Assertion failed: %s, file %s, line %d\n", expression, file, line);
    std::abort();
}

namespace mox {

void WriteAll(int file, const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(file, data, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        data += written;
        length -= static_cast<std::size_t>(written);
    }
}

DebugSinkBinding SetDebugSink(DebugSink sink, void* user) {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    const DebugSinkBinding previous = g_sink;
    g_sink.sink = sink;
    g_sink.user = sink ? user : nullptr;
    return previous;
}

void DebugOutput(const char* text) {
    if (text) Emit(text, std::strlen(text));
}

}  // namespace mox
