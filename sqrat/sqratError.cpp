#include "sqratError.h"

namespace Sqrat {

namespace {

const SQChar kErrorKey[] = "sqrat.error";

// Pushes the registry and the holder's key.
void PushHolderSlot(HSQUIRRELVM vm) {
    sq_pushregistrytable(vm);
    sq_pushstring(vm, kErrorKey, -1);
}

}  // namespace

void Error::Set(HSQUIRRELVM vm, const std::string& message) {
    PushHolderSlot(vm);
    sq_pushstring(vm, message.data(), static_cast<SQInteger>(message.size()));
    sq_newslot(vm, -3, SQFalse);
    sq_pop(vm, 1);
}

bool Error::Occurred(HSQUIRRELVM vm) {
    PushHolderSlot(vm);
    bool found = SQ_SUCCEEDED(sq_rawget(vm, -2));
    if (found) {
        found = sq_gettype(vm, -1) == OT_STRING;
        sq_pop(vm, 1);
    }
    sq_pop(vm, 1);
    return found;
}

std::string Error::Message(HSQUIRRELVM vm) {
    std::string message;
    PushHolderSlot(vm);
    if (SQ_SUCCEEDED(sq_rawget(vm, -2))) {
        const SQChar* text = nullptr;
        if (sq_gettype(vm, -1) == OT_STRING && SQ_SUCCEEDED(sq_getstring(vm, -1, &text)))
            message.assign(text, static_cast<size_t>(sq_getsize(vm, -1)));
        sq_pop(vm, 1);
    }
    sq_pop(vm, 1);
    return message;
}

void Error::Clear(HSQUIRRELVM vm) {
    PushHolderSlot(vm);
    sq_pushnull(vm);
    sq_newslot(vm, -3, SQFalse);
    sq_pop(vm, 1);
}

std::string Error::LastVmError(HSQUIRRELVM vm, const std::string& fallback) {
    const SQInteger top = sq_gettop(vm);
    std::string message = fallback;
    sq_getlasterror(vm);
    if (sq_gettype(vm, -1) != OT_NULL) {
        const SQChar* text = nullptr;
        if (sq_gettype(vm, -1) != OT_STRING) sq_tostring(vm, -1);
        if (sq_gettype(vm, -1) == OT_STRING && SQ_SUCCEEDED(sq_getstring(vm, -1, &text)))
            message.assign(text, static_cast<size_t>(sq_getsize(vm, -1)));
    }
    sq_settop(vm, top);
    return message;
}

}  // namespace Sqrat
