// What the VM knows about a bound C++ class: its type tag, its registry entry (class object, script
// name, base, member tables) and the record behind every instance. Internal to the templates.
#pragma once

#include <squirrel.h>

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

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

// The instance user pointer: the native as a pointer of tag's type. destroy frees the record, and
// with it an owned native (a reference's native belongs to someone else).
struct InstanceRecord {
    void* object;
    void* tag;
    void (*destroy)(InstanceRecord*);
};

// The record of a native the instance owns, allocated with the native: one read reaches both.
template <class T>
struct OwnedNative : InstanceRecord {
    template <class... A>
    explicit OwnedNative(A&&... args)
        : InstanceRecord{nullptr, TagOf<T>(), &Destroy}, value(std::forward<A>(args)...) {
        object = &value;
    }
    static void Destroy(InstanceRecord* record) { delete static_cast<OwnedNative*>(record); }

    T value;
};

// The record of a reference to object, a native of tag's type owned elsewhere.
InstanceRecord* NewReferenceRecord(void* object, void* tag);

// Release hook of every bound instance: destroys its record (and an owned native).
SQInteger ReleaseInstance(SQUserPointer p, SQInteger size);

// Gives the instance at idx the record (taking it). On failure the record is destroyed.
void AttachRecord(HSQUIRRELVM vm, SQInteger idx, InstanceRecord* record);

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

// Pushes a new instance of the class of the record's tag holding the record (taking it);
// ownerIdx (absolute, 0 for none) is kept alive by it. False (nothing pushed, the record
// destroyed) when the class is not bound.
bool PushInstance(HSQUIRRELVM vm, InstanceRecord* record, SQInteger ownerIdx);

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
    return PushInstance(vm, new OwnedNative<T>(value), 0);
}

template <class T>
bool PushReference(HSQUIRRELVM vm, T* object, SQInteger ownerIdx) {
    if (object == nullptr) {
        sq_pushnull(vm);
        return true;
    }
    using Plain = std::remove_cv_t<T>;
    return PushInstance(vm, NewReferenceRecord(const_cast<Plain*>(object), TagOf<Plain>()), ownerIdx);
}

}  // namespace detail
}  // namespace Sqrat
