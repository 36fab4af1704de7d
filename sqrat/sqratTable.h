// Table and RootTable: binding natives and values into a script table and looking up functions.
// Func binds a function pointer or trivially copyable callable as a native of fixed parameter
// count ("wrong number of parameters" otherwise) with the conversions of sqratTypes.h.
#pragma once

#include "sqratCall.h"
#include "sqratDefaultVM.h"
#include "sqratFunction.h"
#include "sqratObject.h"
#include "sqratTypes.h"

#include <squirrel.h>

namespace Sqrat {

class TableBase : public Object {
public:
    template <class F>
    TableBase& Func(const SQChar* name, F function) {
        detail::PushFreeClosure(GetVM(), function, name);
        SetSlotFromTop(name);
        return *this;
    }

    // The same for a function named when compiling (the call need not fetch it).
    template <auto Function>
    TableBase& Func(const SQChar* name) {
        detail::PushStaticFreeClosure<Function>(GetVM(), name);
        SetSlotFromTop(name);
        return *this;
    }

    // A raw native: it sees `this` at stack index 1 and the arguments above it.
    TableBase& SquirrelFunc(const SQChar* name, SQFUNCTION function);

    // Any value PushValue converts (a class value is bound as a new instance holding a copy).
    template <class V>
    TableBase& SetValue(const SQChar* name, const V& value) {
        if (detail::PushValue(GetVM(), value)) SetSlotFromTop(name);
        return *this;
    }

    // A class, table or other object under name.
    TableBase& Bind(const SQChar* name, const Object& object);

    // The slot's value; null when absent.
    Object GetSlot(const SQChar* name) const;
    // The function in the slot, with this table as its environment; null when the slot is absent
    // or holds nothing callable.
    Function GetFunction(const SQChar* name) const;

protected:
    TableBase(HSQUIRRELVM vm, SQInteger idx);
};

// A new, empty table.
class Table : public TableBase {
public:
    explicit Table(HSQUIRRELVM vm = DefaultVM::Get());
};

// The VM's root table.
class RootTable : public TableBase {
public:
    explicit RootTable(HSQUIRRELVM vm = DefaultVM::Get());
};

}  // namespace Sqrat
