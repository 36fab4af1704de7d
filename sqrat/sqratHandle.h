// Handle<T>: a bound instance as a native parameter that the native may keep. It carries the native
// pointer (null for script null) and a VM reference that keeps the script instance, and so the
// native, alive until the Handle (or a copy of its Object) is released.
#pragma once

#include "sqratObject.h"

#include <utility>

namespace Sqrat {

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(T* native, Object instance) : native_(native), instance_(std::move(instance)) {}

    T* Get() const { return native_; }
    T* operator->() const { return native_; }
    explicit operator bool() const { return native_ != nullptr; }
    const Object& Instance() const { return instance_; }

    void Release() {
        native_ = nullptr;
        instance_.Release();
    }

private:
    T* native_ = nullptr;
    Object instance_;
};

}  // namespace Sqrat
