// Object: a counted VM reference to one script value. While an Object holds a value the VM cannot
// free it; Release (or destruction) lets go. Every Object must be released before sq_close.
#pragma once

#include <squirrel.h>

namespace Sqrat {

class Object {
public:
    Object();
    // Adds a reference to obj in vm.
    Object(HSQUIRRELVM vm, const HSQOBJECT& obj);
    // The value at stack index idx (negative counts from the top), referenced.
    static Object FromStack(HSQUIRRELVM vm, SQInteger idx);

    Object(const Object& other);
    Object(Object&& other) noexcept;
    Object& operator=(const Object& other);
    Object& operator=(Object&& other) noexcept;
    ~Object();

    // Drops the reference; the Object becomes null.
    void Release();

    bool IsNull() const { return sq_isnull(obj_); }
    SQObjectType GetType() const { return obj_._type; }
    HSQUIRRELVM GetVM() const { return vm_; }
    const HSQOBJECT& GetObject() const { return obj_; }

    // Pushes the value onto its VM's stack; an Object without a VM pushes nothing.
    void Push() const;

    // Pops the value on top of the VM's stack into this table or class under name (a new slot,
    // or a replacement of the slot's value).
    void SetSlotFromTop(const SQChar* name) const;

private:
    HSQUIRRELVM vm_;
    HSQOBJECT obj_;
};

}  // namespace Sqrat
