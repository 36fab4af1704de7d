// Debug output: formatted traces, fatal checks and the sink that receives them (stderr unless
// redirected). Every trace is formatted in per-call buffers, so any thread may trace.
#pragma once

#include <cstddef>

// Size of the trace text buffer; longer text is cut.
inline constexpr std::size_t kDebugTraceTextSize = 8192;
// UTF-16 units of the converted trace, terminator included (at most 4095 units are output).
inline constexpr std::size_t kDebugTraceOutputUnits = 4096;

// One trace: format, cut at kDebugTraceTextSize - 1 bytes, convert to UTF-16 (at most 4095
// units), then hand the text to the debug sink.
void DebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The UTF-8 to UTF-16 step of DebugTrace over size bytes of text: astral characters become
// surrogate pairs, a malformed byte becomes U+FFFD. Writes at most outUnits - 1 units and a zero
// unit; returns the number of units written before the zero.
std::size_t DebugTraceConvert(const char* text, std::size_t size, char16_t* out, std::size_t outUnits);

// "%s(%d) : ABORT!!\n" with file and line, then the process aborts.
[[noreturn]] void DebugAbort(const char* file, int line);

// "%s(%d) : ASSERT!!\n" with file and line, then the process aborts.
[[noreturn]] void DebugAssertFail(const char* file, int line);

// A failed runtime assertion: "Assertion failed: <expression>, file <file>, line <line>", then
// the process aborts.
[[noreturn]] void DebugAssertExpressionFail(const char* expression, const char* file, int line);

// Fatal checks that stay on in every build.
#define QZ_ASSERT(condition) ((condition) ? static_cast<void>(0) : DebugAssertFail(__FILE_NAME__, __LINE__))
#define QZ_ABORT() DebugAbort(__FILE_NAME__, __LINE__)

namespace mox {

// Receives every chunk of debug output as UTF-8 bytes (not terminated).
using DebugSink = void (*)(void* user, const char* text, std::size_t length);

struct DebugSinkBinding {
    DebugSink sink = nullptr;  // null: standard error
    void* user = nullptr;
};

// Redirects the debug output; returns the binding it replaces. A null sink restores stderr.
DebugSinkBinding SetDebugSink(DebugSink sink, void* user);

// Writes all bytes to an open file descriptor, retrying after interruptions; gives up silently on
// an error (diagnostics have nowhere else to go).
void WriteAll(int file, const char* data, std::size_t length);

// Hands text unchanged to the debug sink (the raw, unformatted output).
void DebugOutput(const char* text);

}  // namespace mox
