// The base library that sq_open registers into the root table, and the default delegates.
#include "SqDelegates.h"

namespace {

// Initial stack of a thread made by newthread(); the VM grows it as needed.
constexpr SQInteger kThreadStack = 64;

SQInteger SetErrorHandler(HSQUIRRELVM v) {
  sq_seterrorhandler(v);
  return 0;
}

SQInteger SetDebugHook(HSQUIRRELVM v) {
  sq_setdebughook(v);
  return 0;
}

SQInteger EnableDebugInfo(HSQUIRRELVM v) {
  SQBool enable = SQFalse;
  sq_tobool(v, 2, &enable);
  sq_enabledebuginfo(v, enable);
  return 0;
}

// getstackinfos(level): { func, src, line, locals = { name = value ... } } or null.
SQInteger GetStackInfos(HSQUIRRELVM v) {
  const SQInteger level = sqlib_tointeger(v, 2, 0);
  SQStackInfos si;
  if (level < 0 || SQ_FAILED(sq_stackinfos(v, level, &si))) return 0;
  sq_newtable(v);
  const SQInteger info = sq_gettop(v);
  sq_pushstring(v, si.funcname ? si.funcname : "unknown", -1);
  sqlib_newslot(v, info, "func");
  sq_pushstring(v, si.source ? si.source : "unknown", -1);
  sqlib_newslot(v, info, "src");
  sq_pushinteger(v, si.line);
  sqlib_newslot(v, info, "line");
  sq_newtable(v);
  const SQInteger locals = sq_gettop(v);
  for (SQUnsignedInteger seq = 0;; ++seq) {
    const SQChar* name = sq_getlocal(v, static_cast<SQUnsignedInteger>(level), seq);
    if (!name) break;
    sq_pushstring(v, name, -1);
    sq_push(v, -2);
    sq_newslot(v, locals, SQFalse);
    sq_pop(v, 1);
  }
  sqlib_newslot(v, info, "locals");
  return 1;
}

// getroottable() / getconsttable()
template <void (*Push)(HSQUIRRELVM)>
SQInteger GetTable(HSQUIRRELVM v) {
  Push(v);
  return 1;
}

// setroottable(t) / setconsttable(t) return the table they replace.
template <void (*Push)(HSQUIRRELVM), SQRESULT (*Set)(HSQUIRRELVM)>
SQInteger SetTable(HSQUIRRELVM v) {
  Push(v);
  sq_push(v, 2);
  return SQ_SUCCEEDED(Set(v)) ? 1 : SQ_ERROR;
}

SQInteger Assert(HSQUIRRELVM v) {
  SQBool ok = SQFalse;
  sq_tobool(v, 2, &ok);
  return ok ? 0 : sq_throwerror(v, "assertion failed");
}

// print(x) and error(x): the value's string form through the print or error function.
SQInteger PrintThrough(HSQUIRRELVM v, SQPRINTFUNCTION pf) {
  if (SQ_FAILED(sq_tostring(v, 2))) return SQ_ERROR;
  const SQChar* s = "";
  sq_getstring(v, -1, &s);
  if (pf) pf(v, "%s", s);
  return 0;
}
SQInteger Print(HSQUIRRELVM v) { return PrintThrough(v, sq_getprintfunc(v)); }
SQInteger Error(HSQUIRRELVM v) { return PrintThrough(v, sq_geterrorfunc(v)); }

// compilestring(source, [name]): the compiled closure; compile errors are thrown, not printed.
SQInteger CompileString(HSQUIRRELVM v) {
  const SQChar* source = "";
  const SQChar* name = "unnamedbuffer";
  sq_getstring(v, 2, &source);
  if (sq_gettop(v) > 2) sq_getstring(v, 3, &name);
  return SQ_SUCCEEDED(sq_compilebuffer(v, source, sq_getsize(v, 2), name, SQFalse)) ? 1 : SQ_ERROR;
}

// newthread(f): a thread whose function sits at the bottom of its own stack.
SQInteger NewThread(HSQUIRRELVM v) {
  HSQUIRRELVM thread = sq_newthread(v, kThreadStack);
  sq_move(thread, v, 2);
  return 1;
}

SQInteger Suspend(HSQUIRRELVM v) { return sq_suspendvm(v); }

// array(size, [fill])
SQInteger Array(HSQUIRRELVM v) {
  const SQInteger size = sqlib_tointeger(v, 2, 0);
  if (size < 0) return sq_throwerror(v, "negative size");
  if (sq_gettop(v) < 3) {
    sq_newarray(v, size);
    return 1;
  }
  sq_newarray(v, 0);
  const SQInteger array = sq_gettop(v);
  for (SQInteger i = 0; i < size; ++i) {
    sq_push(v, 3);
    sq_arrayappend(v, array);
  }
  return 1;
}

SQInteger Type(HSQUIRRELVM v) {
  sq_pushstring(v, sqlib_typename(sq_gettype(v, 2)), -1);
  return 1;
}

// callee(): the closure that called callee.
SQInteger Callee(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_getcallee(v)) ? 1 : SQ_ERROR; }

SQInteger Dummy(HSQUIRRELVM) { return 0; }

SQInteger CollectGarbage(HSQUIRRELVM v) {
  sq_pushinteger(v, sq_collectgarbage(v));
  return 1;
}

const SqFunctionEntry kBaseFunctions[] = {{"seterrorhandler", SetErrorHandler, 2, nullptr},
                                          {"setdebughook", SetDebugHook, 2, nullptr},
                                          {"enabledebuginfo", EnableDebugInfo, 2, nullptr},
                                          {"getstackinfos", GetStackInfos, 2, ".n"},
                                          {"getroottable", GetTable<sq_pushroottable>, 1, nullptr},
                                          {"setroottable", SetTable<sq_pushroottable, sq_setroottable>, 2, nullptr},
                                          {"getconsttable", GetTable<sq_pushconsttable>, 1, nullptr},
                                          {"setconsttable", SetTable<sq_pushconsttable, sq_setconsttable>, 2, nullptr},
                                          {"assert", Assert, 2, nullptr},
                                          {"print", Print, 2, nullptr},
                                          {"error", Error, 2, nullptr},
                                          {"compilestring", CompileString, -2, ".ss"},
                                          {"newthread", NewThread, 2, ".c"},
                                          {"suspend", Suspend, -1, nullptr},
                                          {"array", Array, -2, ".n"},
                                          {"type", Type, 2, nullptr},
                                          {"callee", Callee, 0, nullptr},
                                          {"dummy", Dummy, 0, nullptr},
                                          {"collectgarbage", CollectGarbage, 1, nullptr},
                                          {nullptr, nullptr, 0, nullptr}};

void RegisterConstants(HSQUIRRELVM v, SQInteger root) {
  sq_pushinteger(v, SQUIRREL_VERSION_NUMBER);
  sqlib_newslot(v, root, "_versionnumber_");
  sq_pushstring(v, SQUIRREL_VERSION, -1);
  sqlib_newslot(v, root, "_version_");
  sq_pushinteger(v, static_cast<SQInteger>(sizeof(SQChar)));
  sqlib_newslot(v, root, "_charsize_");
  sq_pushinteger(v, static_cast<SQInteger>(sizeof(SQInteger)));
  sqlib_newslot(v, root, "_intsize_");
  sq_pushinteger(v, static_cast<SQInteger>(sizeof(SQFloat)));
  sqlib_newslot(v, root, "_floatsize_");
}

}  // namespace

void sq_registerbaselib(HSQUIRRELVM v) {
  const SQInteger top = sq_gettop(v);
  sqlib_install_value_delegates(v);
  sqlib_install_container_delegates(v);
  sqlib_install_array_delegate(v);
  sqlib_install_function_delegates(v);
  sq_pushroottable(v);
  const SQInteger root = sq_gettop(v);
  sqlib_registerfunctions(v, root, kBaseFunctions);
  RegisterConstants(v, root);
  sq_settop(v, top);
}
