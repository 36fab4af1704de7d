#include "sqratObject.h"

#include <utility>

namespace Sqrat {

Object::Object() : vm_(nullptr) { sq_resetobject(&obj_); }

Object::Object(HSQUIRRELVM vm, const HSQOBJECT& obj) : vm_(vm), obj_(obj) {
    if (vm_ != nullptr)
        sq_addref(vm_, &obj_);
    else
        sq_resetobject(&obj_);
}

Object Object::FromStack(HSQUIRRELVM vm, SQInteger idx) {
    HSQOBJECT obj;
    sq_resetobject(&obj);
    if (SQ_FAILED(sq_getstackobj(vm, idx, &obj))) return Object();
    return Object(vm, obj);
}

Object::Object(const Object& other) : Object(other.vm_, other.obj_) {}

Object::Object(Object&& other) noexcept : vm_(other.vm_), obj_(other.obj_) {
    other.vm_ = nullptr;
    sq_resetobject(&other.obj_);
}

Object& Object::operator=(const Object& other) {
    if (this != &other) {
        Object copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Object& Object::operator=(Object&& other) noexcept {
    if (this != &other) {
        Release();
        vm_ = other.vm_;
        obj_ = other.obj_;
        other.vm_ = nullptr;
        sq_resetobject(&other.obj_);
    }
    return *this;
}

Object::~Object() { Release(); }

void Object::Release() {
    if (vm_ != nullptr) sq_release(vm_, &obj_);
    vm_ = nullptr;
    sq_resetobject(&obj_);
}

void Object::Push() const {
    if (vm_ == nullptr) return;
    sq_pushobject(vm_, obj_);
}

void Object::SetSlotFromTop(const SQChar* name) const {
    const SQInteger top = sq_gettop(vm_);
    Push();
    sq_pushstring(vm_, name, -1);
    sq_push(vm_, top);
    sq_newslot(vm_, -3, SQFalse);
    sq_settop(vm_, top - 1);
}

}  // namespace Sqrat
