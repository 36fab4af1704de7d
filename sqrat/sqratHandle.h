// Handle<T>: a bound instance as a native parameter that the native may keep. It carries the native
// pointer (null for script null) and a VM reference that keeps the script instance, and so the
// native, alive until the Handle (or a copy of its Object) is released.
// InstanceRef<T>: the same taken without a reference, for natives that use the instance during the
// call and keep it only now and then (Keep makes the reference then).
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

template <class T>
class InstanceRef {
public:
    InstanceRef() { sq_resetobject(&instance_); }
    InstanceRef(T* native, HSQUIRRELVM vm, const HSQOBJECT& instance)
        : native_(native), vm_(vm), instance_(instance) {}

    T* Get() const { return native_; }
    T* operator->() const { return native_; }
    explicit operator bool() const { return native_ != nullptr; }
    // The script instance's address: the same for every call with this instance while it lives;
    // null for script null.
    const void* Identity() const { return native_ != nullptr ? instance_._unVal.pRefCounted : nullptr; }
    // A reference to the script instance (null for script null) that keeps it beyond the call.
    Object Keep() const { return native_ != nullptr ? Object(vm_, instance_) : Object(); }

private:
    T* native_ = nullptr;
    HSQUIRRELVM vm_ = nullptr;
    HSQOBJECT instance_;
};

}  // namespace Sqrat
