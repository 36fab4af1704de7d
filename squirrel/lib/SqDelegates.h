// The default delegates of every value type, installed by the base library.
#pragma once
#include "SqFunctionTable.h"

// Makes a table of `entries` the default delegate of each type in `types` (ending with OT_NULL).
void sqlib_setdelegate(HSQUIRRELVM v, const SqFunctionEntry* entries, const SQObjectType* types);

// Installers, one per family of types.
void sqlib_install_value_delegates(HSQUIRRELVM v);      // integer, float, bool, string, weakref
void sqlib_install_container_delegates(HSQUIRRELVM v);  // table, class, instance
void sqlib_install_array_delegate(HSQUIRRELVM v);
void sqlib_install_function_delegates(HSQUIRRELVM v);  // closure, generator, thread

// Members that several delegates share.
SQInteger sqlib_delegate_tostring(HSQUIRRELVM v);
SQInteger sqlib_delegate_weakref(HSQUIRRELVM v);
SQInteger sqlib_delegate_len(HSQUIRRELVM v);
SQInteger sqlib_delegate_clear(HSQUIRRELVM v);

#define SQLIB_COMMON_DELEGATE_ENTRIES \
  {"weakref", sqlib_delegate_weakref, 1, nullptr}, { "tostring", sqlib_delegate_tostring, 1, "." }

// The first and last index of a slice of `length` items from the optional start (2) and end (3)
// parameters; negative values count from the end. Throws the script error on bad indexes.
SQRESULT sqlib_sliceparams(HSQUIRRELVM v, SQInteger length, SQInteger* start, SQInteger* end);
