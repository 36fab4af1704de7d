// Default delegates of closures (script and native), generators and threads.
#include "SqDelegates.h"

namespace {

constexpr SQInteger kSelf = 1;

// call(this, args...) and pcall: the closure with the given this and arguments; pcall does not
// run the error handler.
SQInteger CallWith(HSQUIRRELVM v, SQBool raiseError) {
  return SQ_SUCCEEDED(sq_call(v, sq_gettop(v) - 1, SQTrue, raiseError)) ? 1 : SQ_ERROR;
}
SQInteger Call(HSQUIRRELVM v) { return CallWith(v, SQTrue); }
SQInteger PCall(HSQUIRRELVM v) { return CallWith(v, SQFalse); }

// acall([this, args...]) and pacall: the same with the parameters in an array.
SQInteger ArrayCallWith(HSQUIRRELVM v, SQBool raiseError) {
  const SQInteger count = sq_getsize(v, 2);
  sq_push(v, kSelf);
  for (SQInteger i = 0; i < count; ++i) {
    sq_pushinteger(v, i);
    if (SQ_FAILED(sq_rawget(v, 2))) return SQ_ERROR;
  }
  return SQ_SUCCEEDED(sq_call(v, count, SQTrue, raiseError)) ? 1 : SQ_ERROR;
}
SQInteger ACall(HSQUIRRELVM v) { return ArrayCallWith(v, SQTrue); }
SQInteger PACall(HSQUIRRELVM v) { return ArrayCallWith(v, SQFalse); }

SQInteger BindEnv(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_bindenv(v, kSelf)) ? 1 : SQ_ERROR; }

SQInteger GetInfos(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_getclosureinfos(v, kSelf)) ? 1 : SQ_ERROR; }

SQInteger GeneratorStatus(HSQUIRRELVM v) {
  const SQChar* state = sq_getgeneratorstate(v, kSelf);
  if (!state) return sq_throwerror(v, "wrong parameter");
  sq_pushstring(v, state, -1);
  return 1;
}

const SQChar* ThreadStateName(SQInteger state) {
  switch (state) {
    case SQ_VMSTATE_IDLE: return "idle";
    case SQ_VMSTATE_RUNNING: return "running";
    case SQ_VMSTATE_SUSPENDED: return "suspended";
    default: return nullptr;
  }
}

HSQUIRRELVM Thread(HSQUIRRELVM v) {
  HSQUIRRELVM thread = nullptr;
  sq_getthread(v, kSelf, &thread);
  return thread;
}

// call(args...): starts the thread's function with the thread's root table as this.
SQInteger ThreadCall(HSQUIRRELVM v) {
  HSQUIRRELVM thread = Thread(v);
  if (!thread) return sq_throwerror(v, "wrong parameter");
  const SQInteger nargs = sq_gettop(v) - 1;
  if (sq_gettop(thread) < 1) return sq_throwerror(v, "wrong parameter");
  sq_move(v, thread, 1);  // the function newthread left at the bottom of the thread's stack
  return SQ_SUCCEEDED(sq_threadcall(v, kSelf, nargs)) ? 1 : SQ_ERROR;
}

// wakeup([value]): resumes a suspended thread; suspend() in it returns value.
SQInteger ThreadWakeup(HSQUIRRELVM v) {
  HSQUIRRELVM thread = Thread(v);
  if (!thread) return sq_throwerror(v, "wrong parameter");
  switch (sq_getvmstate(thread)) {
    case SQ_VMSTATE_IDLE: return sq_throwerror(v, "cannot wakeup a idle thread");
    case SQ_VMSTATE_RUNNING: return sq_throwerror(v, "cannot wakeup a running thread");
    default: break;
  }
  const SQBool hasValue = sq_gettop(v) > 1 ? SQTrue : SQFalse;
  if (hasValue) sq_push(v, 2);
  return SQ_SUCCEEDED(sq_threadwakeup(v, kSelf, hasValue)) ? 1 : SQ_ERROR;
}

SQInteger ThreadStatus(HSQUIRRELVM v) {
  HSQUIRRELVM thread = Thread(v);
  const SQChar* name = thread ? ThreadStateName(sq_getvmstate(thread)) : nullptr;
  if (!name) return sq_throwerror(v, "wrong parameter");
  sq_pushstring(v, name, -1);
  return 1;
}

const SqFunctionEntry kClosureDelegate[] = {{"call", Call, -1, "c"},        {"pcall", PCall, -1, "c"},
                                            {"acall", ACall, 2, "ca"},      {"pacall", PACall, 2, "ca"},
                                            SQLIB_COMMON_DELEGATE_ENTRIES,  {"bindenv", BindEnv, 2, "cx|y|t"},
                                            {"getinfos", GetInfos, 1, "c"}, {nullptr, nullptr, 0, nullptr}};

const SqFunctionEntry kGeneratorDelegate[] = {
    {"getstatus", GeneratorStatus, 1, "g"}, SQLIB_COMMON_DELEGATE_ENTRIES, {nullptr, nullptr, 0, nullptr}};

const SqFunctionEntry kThreadDelegate[] = {{"call", ThreadCall, -1, "v"},
                                           {"wakeup", ThreadWakeup, -1, "v"},
                                           {"getstatus", ThreadStatus, 1, "v"},
                                           SQLIB_COMMON_DELEGATE_ENTRIES,
                                           {nullptr, nullptr, 0, nullptr}};

const SQObjectType kClosureTypes[] = {OT_CLOSURE, OT_NATIVECLOSURE, OT_NULL};
const SQObjectType kGeneratorTypes[] = {OT_GENERATOR, OT_NULL};
const SQObjectType kThreadTypes[] = {OT_THREAD, OT_NULL};

}  // namespace

void sqlib_install_function_delegates(HSQUIRRELVM v) {
  sqlib_setdelegate(v, kClosureDelegate, kClosureTypes);
  sqlib_setdelegate(v, kGeneratorDelegate, kGeneratorTypes);
  sqlib_setdelegate(v, kThreadDelegate, kThreadTypes);
}
