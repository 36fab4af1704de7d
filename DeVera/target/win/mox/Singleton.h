// Base classes of the process-wide platform services.
#pragma once

#include "mox/DebugTrace.h"

namespace mox {

class NonCopyable {
public:
    NonCopyable(const NonCopyable&) = delete;
    NonCopyable& operator=(const NonCopyable&) = delete;

protected:
    NonCopyable() = default;
    ~NonCopyable() = default;
};

// Source name and lines reported by the singleton checks.
inline constexpr const char kSingletonSource[] = "target\\win\\mox\\mox_singleton";
inline constexpr int kSingletonConstructLine = 15;
inline constexpr int kSingletonDestructLine = 22;
inline constexpr int kSingletonAccessLine = 29;

// Exactly one live instance of T (T derives from Singleton<T>); a second construction, or
// destruction or access without an instance, fails an assertion and aborts.
template <class T>
class Singleton : public NonCopyable {
public:
    static T* GetInstance() {
        if (!s_instance)
            DebugAssertExpressionFail("(s_instance) != NULL", kSingletonSource, kSingletonAccessLine);
        return static_cast<T*>(s_instance);
    }
    // Whether the instance exists, for callers that run without it (in-process tests).
    static bool HasInstance() { return s_instance != nullptr; }

protected:
    Singleton() {
        if (s_instance)
            DebugAssertExpressionFail("(!s_instance) != NULL", kSingletonSource, kSingletonConstructLine);
        s_instance = this;
    }
    ~Singleton() {
        if (!s_instance)
            DebugAssertExpressionFail("(s_instance) != NULL", kSingletonSource, kSingletonDestructLine);
        s_instance = nullptr;
    }

private:
    // Kept as the base type: the derived object is not complete while it registers.
    static inline Singleton* s_instance = nullptr;
};

}  // namespace mox
