#include "sqratClassType.h"

namespace Sqrat {
namespace detail {

const SQChar kOwnerMember[] = "__owner";

namespace {

void DeleteRecord(InstanceRecord* record) { delete record; }

}  // namespace

InstanceRecord* NewReferenceRecord(void* object, void* tag) {
    return new InstanceRecord{object, tag, &DeleteRecord};
}

SQInteger ReleaseInstance(SQUserPointer p, SQInteger /*size*/) {
    auto* record = static_cast<InstanceRecord*>(p);
    if (record == nullptr) return 0;
    record->destroy(record);
    return 1;
}

void AttachRecord(HSQUIRRELVM vm, SQInteger idx, InstanceRecord* record) {
    if (SQ_FAILED(sq_setinstanceup(vm, idx, record))) {
        record->destroy(record);
        return;
    }
    sq_setreleasehook(vm, idx, &ReleaseInstance);
}

void PushEntryTable(HSQUIRRELVM vm, void* tag, bool create) {
    sq_pushregistrytable(vm);
    sq_pushuserpointer(vm, tag);
    if (SQ_SUCCEEDED(sq_rawget(vm, -2))) {
        sq_remove(vm, -2);
        return;
    }
    if (!create) {
        sq_pop(vm, 1);
        sq_pushnull(vm);
        return;
    }
    sq_pushuserpointer(vm, tag);
    sq_newtable(vm);
    sq_newslot(vm, -3, SQFalse);
    sq_pushuserpointer(vm, tag);
    sq_rawget(vm, -2);
    sq_remove(vm, -2);
}

bool PushEntryField(HSQUIRRELVM vm, void* tag, const SQChar* field) {
    PushEntryTable(vm, tag, false);
    if (sq_gettype(vm, -1) != OT_TABLE) {
        sq_pop(vm, 1);
        return false;
    }
    sq_pushstring(vm, field, -1);
    if (SQ_FAILED(sq_rawget(vm, -2))) {
        sq_pop(vm, 1);
        return false;
    }
    sq_remove(vm, -2);
    return true;
}

std::string ClassNameOf(HSQUIRRELVM vm, void* tag) {
    std::string name = "unknown";
    if (!PushEntryField(vm, tag, "name")) return name;
    const SQChar* text = nullptr;
    if (SQ_SUCCEEDED(sq_getstring(vm, -1, &text))) name = text;
    sq_pop(vm, 1);
    return name;
}

namespace {

// One step up the bound base chain: the direct base's tag and the native as a base pointer.
bool StepToBase(HSQUIRRELVM vm, void*& tag, void*& object) {
    SQUserPointer base = nullptr;
    SQUserPointer link = nullptr;
    if (!PushEntryField(vm, tag, "base")) return false;
    const bool haveBase = SQ_SUCCEEDED(sq_getuserpointer(vm, -1, &base));
    sq_pop(vm, 1);
    if (!haveBase || !PushEntryField(vm, tag, "up")) return false;
    const bool haveLink = SQ_SUCCEEDED(sq_getuserpointer(vm, -1, &link));
    sq_pop(vm, 1);
    if (!haveLink || base == nullptr || link == nullptr) return false;
    object = static_cast<const CastLink*>(link)->up(object);
    tag = base;
    return true;
}

}  // namespace

void* BaseNativeOf(HSQUIRRELVM vm, const InstanceRecord& record, void* tag) {
    void* object = record.object;
    void* own = record.tag;
    while (own != tag) {
        if (!StepToBase(vm, own, object)) return nullptr;
    }
    return object;
}

bool PushInstance(HSQUIRRELVM vm, InstanceRecord* record, SQInteger ownerIdx) {
    const bool haveClass = PushEntryField(vm, record->tag, "cls");
    if (!haveClass || SQ_FAILED(sq_createinstance(vm, -1))) {
        if (haveClass) sq_pop(vm, 1);
        record->destroy(record);
        return false;
    }
    sq_remove(vm, -2);
    AttachRecord(vm, -1, record);
    if (ownerIdx != 0) {
        const SQInteger top = sq_gettop(vm);
        sq_pushstring(vm, kOwnerMember, -1);
        sq_push(vm, ownerIdx);
        sq_set(vm, -3);
        sq_settop(vm, top);
    }
    return true;
}

}  // namespace detail
}  // namespace Sqrat
