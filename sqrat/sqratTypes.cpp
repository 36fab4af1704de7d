#include "sqratTypes.h"

#include <cmath>
#include <limits>

namespace Sqrat {

std::string TypeName(HSQUIRRELVM vm, SQInteger idx) {
    const SQInteger top = sq_gettop(vm);
    std::string name;
    if (SQ_SUCCEEDED(sq_typeof(vm, idx)) && sq_gettype(vm, -1) == OT_STRING) {
        const SQChar* text = nullptr;
        if (SQ_SUCCEEDED(sq_getstring(vm, -1, &text))) name = text;
    }
    sq_settop(vm, top);
    return name.empty() ? std::string("unknown") : name;
}

std::string WrongTypeText(HSQUIRRELVM vm, SQInteger idx, const std::string& expected) {
    return "wrong type (" + expected + " expected, got " + TypeName(vm, idx) + ")";
}

namespace detail {

const SQChar kWrongParameterCount[] = "wrong number of parameters";
const SQChar kUnboundResult[] = "the class of the result is not bound";

namespace {

// Toward zero; NaN and values outside the integer range give the smallest integer, as the x86
// conversion and the VM's own tointeger do.
SQInteger Truncate(SQFloat f) {
    using Limits = std::numeric_limits<SQInteger>;
    const SQFloat bound = -static_cast<SQFloat>(Limits::min());  // 2^31, exact as a float
    if (std::isnan(f) || f >= bound || f < -bound) return Limits::min();
    return static_cast<SQInteger>(f);
}

}  // namespace

void SetWrongType(HSQUIRRELVM vm, SQInteger idx, const char* expected, std::string& error) {
    error = WrongTypeText(vm, idx, expected);
}

void SetWrongInstance(HSQUIRRELVM vm, SQInteger idx, void* tag, std::string& error) {
    error = WrongTypeText(vm, idx, ClassNameOf(vm, tag));
}

bool ToInteger(const HSQOBJECT& o, SQInteger& out) {
    switch (o._type) {
        case OT_INTEGER: out = o._unVal.nInteger; return true;
        case OT_FLOAT: out = Truncate(o._unVal.fFloat); return true;
        case OT_BOOL: out = o._unVal.nInteger != 0 ? 1 : 0; return true;
        default: return false;
    }
}

bool ToBool(const HSQOBJECT& o) {
    switch (o._type) {
        case OT_NULL: return false;
        case OT_INTEGER:
        case OT_BOOL: return o._unVal.nInteger != 0;
        case OT_FLOAT: return o._unVal.fFloat != 0;
        default: return true;
    }
}

const SQChar* ToText(HSQUIRRELVM vm, SQInteger idx, SQInteger& length, std::string* error) {
    const SQChar* text = nullptr;
    if (sq_gettype(vm, idx) == OT_STRING && SQ_SUCCEEDED(sq_getstring(vm, idx, &text))) {
        length = sq_getsize(vm, idx);
        return text;
    }
    const SQInteger top = sq_gettop(vm);
    const SQRESULT converted = sq_tostring(vm, idx);
    if (SQ_SUCCEEDED(converted) && sq_gettop(vm) == top + 1 && sq_gettype(vm, -1) == OT_STRING &&
        SQ_SUCCEEDED(sq_getstring(vm, -1, &text))) {
        length = sq_getsize(vm, -1);
        return text;
    }
    sq_settop(vm, top);
    if (SQ_FAILED(converted) && error != nullptr && error->empty()) {
        // The value's _tostring raised: that error is the call's.
        sq_getlasterror(vm);
        const SQChar* thrown = nullptr;
        *error = sq_gettype(vm, -1) == OT_STRING && SQ_SUCCEEDED(sq_getstring(vm, -1, &thrown))
                     ? thrown
                     : "the value has no string form";
        sq_settop(vm, top);
    }
    sq_pushstring(vm, "", 0);
    sq_getstring(vm, -1, &text);
    length = 0;
    return text;
}

}  // namespace detail
}  // namespace Sqrat
