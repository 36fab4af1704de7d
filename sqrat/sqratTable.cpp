#include "sqratTable.h"

namespace Sqrat {

TableBase::TableBase(HSQUIRRELVM vm, SQInteger idx) : Object(Object::FromStack(vm, idx)) {}

TableBase& TableBase::SquirrelFunc(const SQChar* name, SQFUNCTION function) {
    sq_newclosure(GetVM(), function, 0);
    sq_setnativeclosurename(GetVM(), -1, name);
    SetSlotFromTop(name);
    return *this;
}

TableBase& TableBase::Bind(const SQChar* name, const Object& object) {
    sq_pushobject(GetVM(), object.GetObject());
    SetSlotFromTop(name);
    return *this;
}

Object TableBase::GetSlot(const SQChar* name) const {
    HSQUIRRELVM vm = GetVM();
    const SQInteger top = sq_gettop(vm);
    Push();
    sq_pushstring(vm, name, -1);
    Object value;
    if (SQ_SUCCEEDED(sq_rawget(vm, -2))) value = Object::FromStack(vm, -1);
    sq_settop(vm, top);
    return value;
}

Function TableBase::GetFunction(const SQChar* name) const { return Function(*this, GetSlot(name)); }

namespace {

HSQUIRRELVM PushNewTable(HSQUIRRELVM vm) {
    sq_newtable(vm);
    return vm;
}

HSQUIRRELVM PushRoot(HSQUIRRELVM vm) {
    sq_pushroottable(vm);
    return vm;
}

}  // namespace

Table::Table(HSQUIRRELVM vm) : TableBase(PushNewTable(vm), -1) { sq_pop(vm, 1); }

RootTable::RootTable(HSQUIRRELVM vm) : TableBase(PushRoot(vm), -1) { sq_pop(vm, 1); }

}  // namespace Sqrat
