// What the VM knows about a bound C++ class: its type tag, its registry entry (class object, script
// name, base, member tables) and the record behind every instance. Internal to the templates.
#pragma once

#include <squirrel.h>

#include <memory>
#include <string>
#include <type_traits>

namespace Sqrat {
namespace detail {

// One address per C++ type (never written, and not const so that no constant merging can fold
// two of them); it is the type tag of the type's script class.
template <class T>
struct ClassTag {
    static inline char id = 0;
};

template <class T>
void* TagOf() {
    return &ClassTag<T>::id;
}

// Converts a pointer to a derived native into a pointer to its direct base.
struct CastLink {
    void* (*up)(void*);
};

template <class D, class B>
struct CastTo {
    static void* Up(void* p) { return static_cast<B*>(static_cast<D*>(p)); }
    static inline const CastLink link{&Up};
};

// The instance user pointer. destroy is null for references: the native belongs to someone else.
struct InstanceRecord {
    void* object;
    void* tag;
    void (*destroy)(void*);
};

template <class T>
void DestroyNative(void* p) {
    delete static_cast<T*>(p);
}

// Release hook of every bound instance: destroys an owned native, then the record.
SQInteger ReleaseInstance(SQUserPointer p, SQInteger size);

// Gives the instance at idx its native. On failure the native is destroyed.
void AttachRecord(HSQUIRRELVM vm, SQInteger idx, void* object, void* tag, void (*destroy)(void*));

// Registry entries, keyed by type tag. Fields: "cls", "name", "get", "set", "noclone" (when clone is
// refused), and for derived classes "base" (tag) and "up" (CastLink).
void PushEntryTable(HSQUIRRELVM vm, void* tag, bool create);          // pushes the entry or null
bool PushEntryField(HSQUIRRELVM vm, void* tag, const SQChar* field);  // pushes it, or nothing
std::string ClassNameOf(HSQUIRRELVM vm, void* tag);

// The value at idx as it stands (uncounted: valid while the slot holds it).
inline HSQOBJECT StackObject(HSQUIRRELVM vm, SQInteger idx) {
    HSQOBJECT o;
    sq_getstackobj(vm, idx, &o);
    return o;
}

// The native of record as a pointer of tag's type, walking up the bound bases from the record's
// own type; null when tag names none of them.
void* BaseNativeOf(HSQUIRRELVM vm, const InstanceRecord& record, void* tag);

// The native of the instance o as a pointer of tag's type (walking up from the instance's own
// type), or null when the value is no instance of that class or of a class derived from it.
inline void* NativeOf(HSQUIRRELVM vm, const HSQOBJECT& o, void* tag) {
    const auto* record = static_cast<const InstanceRecord*>(sq_objinstanceup(&o, tag));
    if (record == nullptr) return nullptr;
    return record->tag == tag ? record->object : BaseNativeOf(vm, *record, tag);
}

// The name of the member through which an instance keeps the instance it refers into alive.
extern const SQChar kOwnerMember[];

// Pushes a new instance of tag's class holding object; ownerIdx (absolute, 0 for none) is kept
// alive by it. False (nothing pushed, an owned object destroyed) when the class is not bound.
bool PushInstance(HSQUIRRELVM vm, void* tag, void* object, void (*destroy)(void*), SQInteger ownerIdx);

template <class T>
T* InstanceOf(HSQUIRRELVM vm, const HSQOBJECT& o) {
    return static_cast<T*>(NativeOf(vm, o, TagOf<T>()));
}

template <class T>
T* InstanceOf(HSQUIRRELVM vm, SQInteger idx) {
    return InstanceOf<T>(vm, StackObject(vm, idx));
}

template <class T>
bool PushCopy(HSQUIRRELVM vm, const T& value) {
    return PushInstance(vm, TagOf<T>(), new T(value), &DestroyNative<T>, 0);
}

template <class T>
bool PushReference(HSQUIRRELVM vm, T* object, SQInteger ownerIdx) {
    if (object == nullptr) {
        sq_pushnull(vm);
        return true;
    }
    using Plain = std::remove_cv_t<T>;
    return PushInstance(vm, TagOf<Plain>(), const_cast<Plain*>(object), nullptr, ownerIdx);
}

}  // namespace detail
}  // namespace Sqrat
