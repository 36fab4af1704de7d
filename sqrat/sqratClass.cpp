#include "sqratClass.h"

#include "sqratError.h"

namespace Sqrat {
namespace detail {

namespace {

std::string MissingMemberText(HSQUIRRELVM vm, SQInteger keyIdx) {
    const SQInteger top = sq_gettop(vm);
    SQInteger length = 0;
    const SQChar* key = ToText(vm, keyIdx, length);
    std::string text = "the index '" + std::string(key, static_cast<size_t>(length)) + "' does not exist";
    sq_settop(vm, top);
    return text;
}

// _get(key), free variable: the getter table.
SQInteger GetMember(HSQUIRRELVM vm) {
    if (sq_gettop(vm) != 3) return sq_throwerror(vm, kWrongParameterCount);
    sq_push(vm, 2);
    if (SQ_FAILED(sq_rawget(vm, 3))) return sq_throwerror(vm, MissingMemberText(vm, 2).c_str());
    sq_push(vm, 1);
    if (SQ_FAILED(sq_call(vm, 1, SQTrue, SQFalse))) return SQ_ERROR;
    return 1;
}

// _set(key, value), free variable: the setter table.
SQInteger SetMember(HSQUIRRELVM vm) {
    if (sq_gettop(vm) != 4) return sq_throwerror(vm, kWrongParameterCount);
    sq_push(vm, 2);
    if (SQ_FAILED(sq_rawget(vm, 4))) return sq_throwerror(vm, MissingMemberText(vm, 2).c_str());
    sq_push(vm, 1);
    sq_push(vm, 3);
    if (SQ_FAILED(sq_call(vm, 2, SQFalse, SQFalse))) return SQ_ERROR;
    return 0;
}

// _typeof(), free variable: the class name.
SQInteger TypeOfInstance(HSQUIRRELVM /*vm*/) { return 1; }

void AddNative(const Object& cls, const SQChar* name, SQFUNCTION function, const Object* freeVariable) {
    HSQUIRRELVM vm = cls.GetVM();
    SQUnsignedInteger freeVariables = 0;
    if (freeVariable != nullptr) {
        freeVariable->Push();
        freeVariables = 1;
    }
    sq_newclosure(vm, function, freeVariables);
    sq_setnativeclosurename(vm, -1, name);
    cls.SetSlotFromTop(name);
}

void SetEntryField(HSQUIRRELVM vm, const SQChar* field) {
    // Stack: entry, value.
    sq_pushstring(vm, field, -1);
    sq_push(vm, -2);
    sq_newslot(vm, -4, SQFalse);
    sq_pop(vm, 1);
}

Object FieldOf(HSQUIRRELVM vm, void* tag, const SQChar* field) {
    if (!PushEntryField(vm, tag, field)) return Object();
    Object value = Object::FromStack(vm, -1);
    sq_pop(vm, 1);
    return value;
}

Object NewTable(HSQUIRRELVM vm) {
    sq_newtable(vm);
    Object table = Object::FromStack(vm, -1);
    sq_pop(vm, 1);
    return table;
}

void CopySlots(const Object& from, const Object& to) {
    HSQUIRRELVM vm = to.GetVM();
    const SQInteger top = sq_gettop(vm);
    to.Push();
    from.Push();
    sq_pushnull(vm);
    while (SQ_SUCCEEDED(sq_next(vm, top + 2))) {
        sq_newslot(vm, top + 1, SQFalse);
    }
    sq_settop(vm, top);
}

// Creates the class object, derived from the class of baseTag when that is bound.
Object NewClass(HSQUIRRELVM vm, void* tag, const SQChar* name, void* baseTag) {
    bool derived = false;
    if (baseTag != nullptr) {
        derived = PushEntryField(vm, baseTag, "cls");
        if (!derived) Error::Set(vm, std::string("the base class of ") + name + " is not bound");
    }
    sq_newclass(vm, derived ? SQTrue : SQFalse);
    sq_settypetag(vm, -1, tag);
    Object cls = Object::FromStack(vm, -1);
    sq_pop(vm, 1);
    return cls;
}

// The members every bound class has.
void AddClassNatives(const ClassObjects& objects, const Object& className, SQFUNCTION constructor,
                     SQFUNCTION cloned) {
    AddNative(objects.cls, "constructor", constructor, nullptr);
    AddNative(objects.cls, "_cloned", cloned, nullptr);
    AddNative(objects.cls, "_typeof", &TypeOfInstance, &className);
    AddNative(objects.cls, "_get", &GetMember, &objects.getters);
    AddNative(objects.cls, "_set", &SetMember, &objects.setters);
}

// Records the class in the registry entry of tag; baseTag is null for a class without a bound base.
void StoreEntry(HSQUIRRELVM vm, void* tag, const ClassObjects& objects, const Object& className,
                bool refuseClone, void* baseTag, const CastLink* up) {
    PushEntryTable(vm, tag, true);
    objects.cls.Push();
    SetEntryField(vm, "cls");
    className.Push();
    SetEntryField(vm, "name");
    objects.getters.Push();
    SetEntryField(vm, "get");
    objects.setters.Push();
    SetEntryField(vm, "set");
    if (refuseClone) {
        sq_pushbool(vm, SQTrue);
        SetEntryField(vm, "noclone");
    }
    if (baseTag != nullptr) {
        sq_pushuserpointer(vm, baseTag);
        SetEntryField(vm, "base");
        sq_pushuserpointer(vm, const_cast<CastLink*>(up));
        SetEntryField(vm, "up");
    }
    sq_pop(vm, 1);
}

}  // namespace

ClassObjects OpenClass(HSQUIRRELVM vm, void* tag, const SQChar* name, void* baseTag, const CastLink* up,
                       const ClassNatives& natives) {
    ClassObjects objects{FieldOf(vm, tag, "cls"), FieldOf(vm, tag, "get"), FieldOf(vm, tag, "set")};
    if (!objects.cls.IsNull()) return objects;

    objects.cls = NewClass(vm, tag, name, baseTag);
    objects.getters = NewTable(vm);
    objects.setters = NewTable(vm);
    const bool derived = baseTag != nullptr && !FieldOf(vm, baseTag, "cls").IsNull();
    if (derived) {
        CopySlots(FieldOf(vm, baseTag, "get"), objects.getters);
        CopySlots(FieldOf(vm, baseTag, "set"), objects.setters);
    } else {
        sq_pushnull(vm);
        objects.cls.SetSlotFromTop(kOwnerMember);
    }

    sq_pushstring(vm, name, -1);
    const Object className = Object::FromStack(vm, -1);
    sq_pop(vm, 1);
    const bool refuseClone =
        natives.copyClone == nullptr || (derived && !FieldOf(vm, baseTag, "noclone").IsNull());
    AddClassNatives(objects, className, natives.constructor,
                    refuseClone ? natives.refuseClone : natives.copyClone);
    StoreEntry(vm, tag, objects, className, refuseClone, derived ? baseTag : nullptr, up);
    return objects;
}

void ClearOwner(HSQUIRRELVM vm, SQInteger idx) {
    const SQInteger top = sq_gettop(vm);
    sq_pushstring(vm, kOwnerMember, -1);
    sq_pushnull(vm);
    sq_set(vm, idx > 0 ? idx : idx - 2);
    sq_settop(vm, top);
}

SQInteger RefuseClone(HSQUIRRELVM vm, void* tag) {
    sq_setinstanceup(vm, 1, nullptr);
    sq_setreleasehook(vm, 1, nullptr);
    return sq_throwerror(vm, (ClassNameOf(vm, tag) + " instances cannot be cloned").c_str());
}

}  // namespace detail
}  // namespace Sqrat
