// The C API: stack-based access to the VM for hosts and native functions.
#include <cstdio>
#include <cstring>

#include "SqCompiler.h"
#include "SqVM.h"

#define _ss(vm) ((vm)->_sharedstate)

extern "C" void sq_registerbaselib(HSQUIRRELVM v) __attribute__((weak));

namespace {

SQObjectPtr& StackAt(HSQUIRRELVM v, SQInteger idx) {
  return idx >= 0 ? v->GetAt(idx + v->_stackbase - 1) : v->GetUp(idx);
}
// Whether inst's class or one of its bases has typetag (a null tag: any class).
bool InstanceHasTag(const SQInstance* inst, SQUserPointer typetag) {
  if (!typetag) return true;
  for (const SQClass* c = inst->_class; c; c = c->_base)
    if (c->_typetag == typetag) return true;
  return false;
}
SQRESULT Fail(HSQUIRRELVM v, const char* msg) {
  v->_lasterror = SQObjectPtr(_ss(v)->Str(msg));
  return SQ_ERROR;
}
SQRESULT InvalidType(HSQUIRRELVM v, SQObjectType t) {
  char buf[100];
  snprintf(buf, sizeof buf, "unexpected type %s", SqTypeName(t));
  return Fail(v, buf);
}
// Runs f, turning a raised VM error into SQ_ERROR.
template <typename F>
SQRESULT Guard(HSQUIRRELVM v, F f) {
  try {
    return f();
  } catch (SQVMError&) {
    return SQ_ERROR;
  }
}
SQInteger CompileTypeMask(const SQChar* p, SqVec<SQInteger>& res) {
  SQInteger mask = 0;
  SQInteger i = 0;
  while (p && p[i] != 0) {
    switch (p[i]) {
      case 'o': mask |= _RT_NULL; break;
      case 'i': mask |= _RT_INTEGER; break;
      case 'f': mask |= _RT_FLOAT; break;
      case 'n': mask |= _RT_FLOAT | _RT_INTEGER; break;
      case 's': mask |= _RT_STRING; break;
      case 't': mask |= _RT_TABLE; break;
      case 'a': mask |= _RT_ARRAY; break;
      case 'u': mask |= _RT_USERDATA; break;
      case 'c': mask |= _RT_CLOSURE | _RT_NATIVECLOSURE; break;
      case 'b': mask |= _RT_BOOL; break;
      case 'g': mask |= _RT_GENERATOR; break;
      case 'p': mask |= _RT_USERPOINTER; break;
      case 'v': mask |= _RT_THREAD; break;
      case 'x': mask |= _RT_INSTANCE; break;
      case 'y': mask |= _RT_CLASS; break;
      case 'r': mask |= _RT_WEAKREF; break;
      case '.':
        mask = -1;
        res.push_back(mask);
        i++;
        mask = 0;
        continue;
      case ' ': i++; continue;
      default: return 0;
    }
    i++;
    if (p[i] == '|') {
      i++;
      if (p[i] == 0) return 0;
      continue;
    }
    res.push_back(mask);
    mask = 0;
  }
  return 1;
}
}  // namespace

// ---- VM ----

HSQUIRRELVM sq_open(SQInteger initialstacksize) {
  SQSharedState* ss = SqNew<SQSharedState>();
  SQVM* v = SqNew<SQVM>(ss);
  ss->Init(v);
  ++v->_uiRef;
  v->Init(nullptr, initialstacksize);
  if (sq_registerbaselib) sq_registerbaselib(v);
  return v;
}

HSQUIRRELVM sq_newthread(HSQUIRRELVM friendvm, SQInteger initialstacksize) {
  SQVM* v = SqNew<SQVM>(_ss(friendvm));
  SQObjectPtr t(v);
  v->Init(friendvm, initialstacksize);
  friendvm->Push(t);
  return v;
}

SQInteger sq_getvmstate(HSQUIRRELVM v) {
  if (v->_suspended) return SQ_VMSTATE_SUSPENDED;
  return v->_callsstacksize != 0 ? SQ_VMSTATE_RUNNING : SQ_VMSTATE_IDLE;
}

void sq_seterrorhandler(HSQUIRRELVM v) {
  SQObjectPtr& o = v->Top();
  if (type(o) == OT_CLOSURE || type(o) == OT_NATIVECLOSURE || type(o) == OT_NULL) v->_errorhandler = o;
  v->Pop();
}

void sq_setdebughook(HSQUIRRELVM v) {
  SQObjectPtr& o = v->Top();
  if (type(o) == OT_CLOSURE || type(o) == OT_NATIVECLOSURE || type(o) == OT_NULL) v->_debughook = o;
  v->Pop();
}

void sq_close(HSQUIRRELVM v) {
  SQSharedState* ss = _ss(v);
  v->Finalize();
  ss->_root_vm = nullptr;
  ss->_registry.Null();
  ss->_consts.Null();
  ss->_refs.Null();
  ss->_metamethodsmap.Null();
  for (SQObjectPtr& d : ss->_delegates) d.Null();
  ss->CollectGarbage(nullptr);
  ss->_metamethodnames.resize(0);
  ss->_constructoridx.Null();
  ss->_thisname.Null();
  ss->_vargvname.Null();
  ss->_mainname.Null();
  v->RemoveFromChain();
  SqDelete(v);
  SqDelete(ss);
}

SQInteger sq_getversion() { return SQUIRREL_VERSION_NUMBER; }

void sq_setforeignptr(HSQUIRRELVM v, SQUserPointer p) { v->_foreignptr = p; }
SQUserPointer sq_getforeignptr(HSQUIRRELVM v) { return v->_foreignptr; }

void sq_setprintfunc(HSQUIRRELVM v, SQPRINTFUNCTION printfunc, SQPRINTFUNCTION errfunc) {
  _ss(v)->_printfunc = printfunc;
  _ss(v)->_errorfunc = errfunc;
}
SQPRINTFUNCTION sq_getprintfunc(HSQUIRRELVM v) { return _ss(v)->_printfunc; }
SQPRINTFUNCTION sq_geterrorfunc(HSQUIRRELVM v) { return _ss(v)->_errorfunc; }

SQRESULT sq_suspendvm(HSQUIRRELVM v) {
  if (v->_suspended) return sq_throwerror(v, "cannot suspend an already suspended vm");
  if (v->_nnativecalls != 2) return sq_throwerror(v, "cannot suspend through native calls/metamethods");
  return -666;
}

SQRESULT sq_wakeupvm(HSQUIRRELVM v, SQBool wakeupret, SQBool retval, SQBool raiseerror, SQBool throwerror) {
  if (!v->_suspended) return sq_throwerror(v, "cannot resume a vm that is not running any code");
  const SQInteger target = v->_suspended_target;
  if (wakeupret) {
    if (target != -1) v->GetAt(v->_stackbase + target) = v->GetUp(-1);
    v->Pop();
  } else if (target != -1) {
    v->GetAt(v->_stackbase + target).Null();
  }
  SQObjectPtr ret, dummy;
  if (v->_nnativecalls == 0) v->_errorreported = false;
  if (!v->Execute(dummy, -1, -1, ret, raiseerror != 0, throwerror ? SQVM::ET_RESUME_THROW_VM : SQVM::ET_RESUME_VM))
    return SQ_ERROR;
  if (retval) v->Push(ret);
  return SQ_OK;
}

// ---- compiler ----

SQRESULT sq_compilebuffer(HSQUIRRELVM v, const SQChar* s, SQInteger size, const SQChar* sourcename, SQBool raiseerror) {
  SQObjectPtr proto;
  if (!SqCompile(v, s, size, sourcename, proto, raiseerror != 0, _ss(v)->_debuginfo)) return SQ_ERROR;
  v->Push(SQObjectPtr(SQClosure::Create(_ss(v), _funcproto(proto))));
  return SQ_OK;
}

SQRESULT sq_compile(HSQUIRRELVM v, SQLEXREADFUNC read, SQUserPointer p, const SQChar* sourcename, SQBool raiseerror) {
  SqVec<SQChar> buf;
  for (;;) {
    const SQInteger c = read(p);
    if (c == 0) break;
    buf.push_back(static_cast<SQChar>(c));
  }
  buf.push_back(0);
  return sq_compilebuffer(v, buf.data(), static_cast<SQInteger>(buf.size()) - 1, sourcename, raiseerror);
}

void sq_enabledebuginfo(HSQUIRRELVM v, SQBool enable) { _ss(v)->_debuginfo = enable != 0; }
void sq_notifyallexceptions(HSQUIRRELVM v, SQBool enable) { _ss(v)->_notifyallexceptions = enable != 0; }
void sq_setcompilererrorhandler(HSQUIRRELVM v, SQCOMPILERERROR f) { _ss(v)->_compilererrorhandler = f; }

// ---- stack ----

void sq_push(HSQUIRRELVM v, SQInteger idx) {
  SQObjectPtr o = StackAt(v, idx);
  v->EnsureStack(1);
  v->Push(o);
}
void sq_pop(HSQUIRRELVM v, SQInteger n) { v->Pop(n); }
void sq_poptop(HSQUIRRELVM v) { v->Pop(); }
void sq_remove(HSQUIRRELVM v, SQInteger idx) { v->Remove(idx); }
SQInteger sq_gettop(HSQUIRRELVM v) { return v->_top - v->_stackbase; }
void sq_settop(HSQUIRRELVM v, SQInteger newtop) {
  const SQInteger top = sq_gettop(v);
  if (top > newtop) {
    sq_pop(v, top - newtop);
  } else {
    v->EnsureStack(newtop - top);
    for (SQInteger i = top; i < newtop; ++i) v->Push(SQObjectPtr());
  }
}
SQRESULT sq_reservestack(HSQUIRRELVM v, SQInteger nsize) {
  v->EnsureStack(nsize);
  return SQ_OK;
}
SQInteger sq_cmp(HSQUIRRELVM v) {
  SQObjectPtr a = v->GetUp(-1), b = v->GetUp(-2);
  try {
    return v->ObjCmp(a, b);
  } catch (SQVMError&) {
    return 0;
  }
}
void sq_move(HSQUIRRELVM dest, HSQUIRRELVM src, SQInteger idx) {
  SQObjectPtr o = StackAt(src, idx);
  dest->EnsureStack(1);
  dest->Push(o);
}

// ---- object creation ----

SQUserPointer sq_newuserdata(HSQUIRRELVM v, SQUnsignedInteger size) {
  SQUserData* ud = SQUserData::Create(_ss(v), static_cast<SQInteger>(size));
  v->EnsureStack(1);
  v->Push(SQObjectPtr(ud));
  return ud->Data();
}
void sq_newtable(HSQUIRRELVM v) {
  v->EnsureStack(1);
  v->Push(SQObjectPtr(SQTable::Create(_ss(v), 0)));
}
void sq_newarray(HSQUIRRELVM v, SQInteger size) {
  v->EnsureStack(1);
  v->Push(SQObjectPtr(SQArray::Create(_ss(v), size < 0 ? 0 : size)));
}
void sq_newclosure(HSQUIRRELVM v, SQFUNCTION func, SQUnsignedInteger nfreevars) {
  SQNativeClosure* nc = SQNativeClosure::Create(_ss(v), func, static_cast<SQInteger>(nfreevars));
  SQObjectPtr o(nc);
  for (SQUnsignedInteger i = 0; i < nfreevars; ++i)
    nc->_outervalues[i] = v->GetUp(-static_cast<SQInteger>(nfreevars) + static_cast<SQInteger>(i));
  v->Pop(static_cast<SQInteger>(nfreevars));
  v->EnsureStack(1);
  v->Push(o);
}
SQRESULT sq_setparamscheck(HSQUIRRELVM v, SQInteger nparamscheck, const SQChar* typemask) {
  SQObjectPtr& o = StackAt(v, -1);
  if (type(o) != OT_NATIVECLOSURE) return Fail(v, "native closure expected");
  SQNativeClosure* nc = _nativeclosure(o);
  nc->_nparamscheck = nparamscheck;
  nc->_typecheck.resize(0);
  if (typemask) {
    SqVec<SQInteger> res;
    if (!CompileTypeMask(typemask, res)) return Fail(v, "invalid typemask");
    nc->_typecheck = res;
  }
  if (nparamscheck == SQ_MATCHTYPEMASKSTRING) nc->_nparamscheck = static_cast<SQInteger>(nc->_typecheck.size());
  return SQ_OK;
}
SQRESULT sq_bindenv(HSQUIRRELVM v, SQInteger idx) {
  SQObjectPtr& o = StackAt(v, idx);
  if (type(o) != OT_CLOSURE && type(o) != OT_NATIVECLOSURE) return Fail(v, "the target is not a closure");
  SQObjectPtr& env = StackAt(v, -1);
  if (type(env) != OT_TABLE && type(env) != OT_CLASS && type(env) != OT_INSTANCE) return Fail(v, "invalid environment");
  SQObjectPtr w(_refcounted(env)->GetWeakRef(type(env)));
  SQObjectPtr ret;
  if (type(o) == OT_CLOSURE) {
    SQClosure* c = _closure(o)->Clone();
    ret = SQObjectPtr(c);
    c->_env = w;
    c->_plainargs = -1;
  } else {
    SQNativeClosure* c = _nativeclosure(o)->Clone();
    ret = SQObjectPtr(c);
    c->_env = w;
  }
  v->Pop();
  v->Push(ret);
  return SQ_OK;
}
void sq_pushstring(HSQUIRRELVM v, const SQChar* s, SQInteger len) {
  v->EnsureStack(1);
  if (s)
    v->Push(SQObjectPtr(SQString::Create(_ss(v), s, len)));
  else
    v->Push(SQObjectPtr());
}
void sq_pushfloat(HSQUIRRELVM v, SQFloat f) {
  v->EnsureStack(1);
  v->Push(SQObjectPtr(f));
}
void sq_pushinteger(HSQUIRRELVM v, SQInteger n) {
  v->EnsureStack(1);
  v->Push(SQObjectPtr(n));
}
void sq_pushbool(HSQUIRRELVM v, SQBool b) {
  v->EnsureStack(1);
  v->Push(SQObjectPtr(b != 0));
}
void sq_pushuserpointer(HSQUIRRELVM v, SQUserPointer p) {
  v->EnsureStack(1);
  v->Push(SQObjectPtr(p));
}
void sq_pushnull(HSQUIRRELVM v) {
  v->EnsureStack(1);
  v->Push(SQObjectPtr());
}
SQObjectType sq_gettype(HSQUIRRELVM v, SQInteger idx) { return type(StackAt(v, idx)); }
SQRESULT sq_typeof(HSQUIRRELVM v, SQInteger idx) {
  SQObjectPtr o = StackAt(v, idx), res;
  return Guard(v, [&] {
    v->TypeOf(o, res);
    v->EnsureStack(1);
    v->Push(res);
    return SQ_OK;
  });
}
SQInteger sq_getsize(HSQUIRRELVM v, SQInteger idx) {
  SQObjectPtr& o = StackAt(v, idx);
  switch (type(o)) {
    case OT_STRING: return _string(o)->_len;
    case OT_TABLE: return _table(o)->CountUsed();
    case OT_ARRAY: return _array(o)->Size();
    case OT_USERDATA: return _userdata(o)->_size;
    case OT_INSTANCE: return _instance(o)->_memsize;
    case OT_CLASS: return _class(o)->_udsize;
    default: return InvalidType(v, type(o));
  }
}
SQRESULT sq_getbase(HSQUIRRELVM v, SQInteger idx) {
  SQObjectPtr& o = StackAt(v, idx);
  if (type(o) != OT_CLASS) return InvalidType(v, type(o));
  SQClass* b = _class(o)->_base;
  v->EnsureStack(1);
  if (b)
    v->Push(SQObjectPtr(b));
  else
    v->Push(SQObjectPtr());
  return SQ_OK;
}
SQBool sq_instanceof(HSQUIRRELVM v) {
  SQObjectPtr& inst = v->GetUp(-2);
  SQObjectPtr& cl = v->GetUp(-1);
  if (type(inst) != OT_INSTANCE || type(cl) != OT_CLASS) return SQFalse;
  return _instance(inst)->InstanceOf(_class(cl)) ? SQTrue : SQFalse;
}
SQRESULT sq_tostring(HSQUIRRELVM v, SQInteger idx) {
  SQObjectPtr o = StackAt(v, idx), res;
  return Guard(v, [&] {
    v->ToString(o, res);
    v->EnsureStack(1);
    v->Push(res);
    return SQ_OK;
  });
}
void sq_tobool(HSQUIRRELVM v, SQInteger idx, SQBool* b) { *b = SqIsFalse(StackAt(v, idx)) ? SQFalse : SQTrue; }
SQRESULT sq_getstring(HSQUIRRELVM v, SQInteger idx, const SQChar** c) {
  SQObjectPtr& o = StackAt(v, idx);
  if (type(o) != OT_STRING) return SQ_ERROR;
  *c = _string(o)->_val;
  return SQ_OK;
}
SQRESULT sq_getinteger(HSQUIRRELVM v, SQInteger idx, SQInteger* i) {
  SQObjectPtr& o = StackAt(v, idx);
  if (!sq_isnumeric(o)) return SQ_ERROR;
  *i = tointeger(o);
  return SQ_OK;
}
SQRESULT sq_getfloat(HSQUIRRELVM v, SQInteger idx, SQFloat* f) {
  SQObjectPtr& o = StackAt(v, idx);
  if (!sq_isnumeric(o)) return SQ_ERROR;
  *f = tofloat(o);
  return SQ_OK;
}
SQRESULT sq_getbool(HSQUIRRELVM v, SQInteger idx, SQBool* b) {
  SQObjectPtr& o = StackAt(v, idx);
  if (type(o) != OT_BOOL) return SQ_ERROR;
  *b = _integer(o) ? SQTrue : SQFalse;
  return SQ_OK;
}
SQRESULT sq_getthread(HSQUIRRELVM v, SQInteger idx, HSQUIRRELVM* thread) {
  SQObjectPtr& o = StackAt(v, idx);
  if (type(o) != OT_THREAD) return SQ_ERROR;
  *thread = _thread(o);
  return SQ_OK;
}
SQRESULT sq_getuserpointer(HSQUIRRELVM v, SQInteger idx, SQUserPointer* p) {
  SQObjectPtr& o = StackAt(v, idx);
  if (type(o) != OT_USERPOINTER) return SQ_ERROR;
  *p = _userpointer(o);
  return SQ_OK;
}
SQRESULT sq_getuserdata(HSQUIRRELVM v, SQInteger idx, SQUserPointer* p, SQUserPointer* typetag) {
  SQObjectPtr& o = StackAt(v, idx);
  if (type(o) != OT_USERDATA) return SQ_ERROR;
  *p = _userdata(o)->Data();
  if (typetag) *typetag = _userdata(o)->_typetag;
  return SQ_OK;
}
SQRESULT sq_settypetag(HSQUIRRELVM v, SQInteger idx, SQUserPointer typetag) {
  SQObjectPtr& o = StackAt(v, idx);
  switch (type(o)) {
    case OT_USERDATA: _userdata(o)->_typetag = typetag; return SQ_OK;
    case OT_CLASS: _class(o)->_typetag = typetag; return SQ_OK;
    default: return Fail(v, "invalid object type");
  }
}
SQRESULT sq_getobjtypetag(const HSQOBJECT* o, SQUserPointer* typetag) {
  switch (o->_type) {
    case OT_INSTANCE: *typetag = o->_unVal.pInstance->_class->_typetag; return SQ_OK;
    case OT_USERDATA: *typetag = o->_unVal.pUserData->_typetag; return SQ_OK;
    case OT_CLASS: *typetag = o->_unVal.pClass->_typetag; return SQ_OK;
    default: return SQ_ERROR;
  }
}
SQRESULT sq_gettypetag(HSQUIRRELVM v, SQInteger idx, SQUserPointer* typetag) {
  if (SQ_FAILED(sq_getobjtypetag(&StackAt(v, idx), typetag))) return Fail(v, "invalid object type");
  return SQ_OK;
}
void sq_setreleasehook(HSQUIRRELVM v, SQInteger idx, SQRELEASEHOOK hook) {
  SQObjectPtr& o = StackAt(v, idx);
  switch (type(o)) {
    case OT_USERDATA: _userdata(o)->_hook = hook; break;
    case OT_INSTANCE: _instance(o)->_hook = hook; break;
    case OT_CLASS: _class(o)->_hook = hook; break;
    default: break;
  }
}
SQChar* sq_getscratchpad(HSQUIRRELVM v, SQInteger minsize) { return _ss(v)->GetScratchPad(minsize); }

SQRESULT sq_getfunctioninfo(HSQUIRRELVM v, SQInteger level, SQFunctionInfo* fi) {
  const SQInteger cssize = v->_callsstacksize;
  if (level < 0 || level >= cssize) return sq_throwerror(v, "the level doesn't exist");
  SQCallInfo& ci = v->_callsstack[static_cast<SQUnsignedInteger>(cssize - level - 1)];
  if (type(ci._closure) != OT_CLOSURE) return sq_throwerror(v, "the object is not a closure");
  SQFunctionProto* f = _closure(ci._closure)->Proto();
  fi->funcid = f;
  fi->name = type(f->_name) == OT_STRING ? _string(f->_name)->_val : "unknown";
  fi->source = type(f->_sourcename) == OT_STRING ? _string(f->_sourcename)->_val : "unknown";
  return SQ_OK;
}

SQRESULT sq_getclosureinfo(HSQUIRRELVM v, SQInteger idx, SQUnsignedInteger* nparams, SQUnsignedInteger* nfreevars) {
  SQObjectPtr& o = StackAt(v, idx);
  if (type(o) == OT_CLOSURE) {
    SQFunctionProto* f = _closure(o)->Proto();
    *nparams = static_cast<SQUnsignedInteger>(f->NParams());
    *nfreevars = f->_outervalues.size();
    return SQ_OK;
  }
  if (type(o) == OT_NATIVECLOSURE) {
    *nparams = static_cast<SQUnsignedInteger>(_nativeclosure(o)->_nparamscheck);
    *nfreevars = _nativeclosure(o)->_outervalues.size();
    return SQ_OK;
  }
  return Fail(v, "the object is not a closure");
}

SQRESULT sq_getclosureinfos(HSQUIRRELVM v, SQInteger idx) {
  SQObjectPtr o = StackAt(v, idx);
  SQSharedState* ss = _ss(v);
  SQTable* t = SQTable::Create(ss, 0);
  SQObjectPtr res(t);
  auto set = [&](const char* k, const SQObjectPtr& val) { t->NewSlot(SQObjectPtr(ss->Str(k)), val); };
  if (type(o) == OT_CLOSURE) {
    SQFunctionProto* f = _closure(o)->Proto();
    const SQInteger nparams = f->NParams() - (f->_varparams ? 1 : 0);
    SQArray* params = SQArray::Create(ss, nparams);
    SQObjectPtr po(params);
    for (SQInteger n = 0; n < nparams; ++n)
      params->_values[static_cast<SQUnsignedInteger>(n)] = f->_parameters[static_cast<SQUnsignedInteger>(n)];
    SQArray* defs = SQArray::Create(ss, static_cast<SQInteger>(_closure(o)->_defaultparams.size()));
    SQObjectPtr dobj(defs);
    for (SQUnsignedInteger n = 0; n < _closure(o)->_defaultparams.size(); ++n)
      defs->_values[n] = _closure(o)->_defaultparams[n];
    if (f->_varparams) params->Append(SQObjectPtr(ss->Str("...")));
    set("native", SQObjectPtr(false));
    set("name", f->_name);
    set("src", f->_sourcename);
    set("parameters", po);
    set("varargs", SQObjectPtr(f->_varparams));
    set("defparams", dobj);
  } else if (type(o) == OT_NATIVECLOSURE) {
    SQNativeClosure* nc = _nativeclosure(o);
    SQArray* tc = SQArray::Create(ss, static_cast<SQInteger>(nc->_typecheck.size()));
    SQObjectPtr tco(tc);
    for (SQUnsignedInteger n = 0; n < nc->_typecheck.size(); ++n) tc->_values[n] = nc->_typecheck[n];
    set("native", SQObjectPtr(true));
    set("name", nc->_name);
    set("paramscheck", SQObjectPtr(nc->_nparamscheck));
    set("typecheck", tco);
  } else {
    return Fail(v, "the object is not a closure");
  }
  v->EnsureStack(1);
  v->Push(res);
  return SQ_OK;
}

const SQChar* sq_getgeneratorstate(HSQUIRRELVM v, SQInteger idx) {
  SQObjectPtr& o = StackAt(v, idx);
  if (type(o) != OT_GENERATOR) return nullptr;
  switch (_generator(o)->_state) {
    case SQGenerator::eSuspended: return "suspended";
    case SQGenerator::eRunning: return "running";
    default: return "dead";
  }
}

SQRESULT sq_setnativeclosurename(HSQUIRRELVM v, SQInteger idx, const SQChar* name) {
  SQObjectPtr& o = StackAt(v, idx);
  if (type(o) != OT_NATIVECLOSURE) return Fail(v, "the object is not a nativeclosure");
  _nativeclosure(o)->_name = SQObjectPtr(_ss(v)->Str(name));
  return SQ_OK;
}
SQRESULT sq_setinstanceup(HSQUIRRELVM v, SQInteger idx, SQUserPointer p) {
  SQObjectPtr& o = StackAt(v, idx);
  if (type(o) != OT_INSTANCE) return Fail(v, "the object is not a class instance");
  _instance(o)->_userpointer = p;
  return SQ_OK;
}
SQRESULT sq_getinstanceup(HSQUIRRELVM v, SQInteger idx, SQUserPointer* p, SQUserPointer typetag) {
  SQObjectPtr& o = StackAt(v, idx);
  if (type(o) != OT_INSTANCE) return Fail(v, "the object is not a class instance");
  if (!InstanceHasTag(_instance(o), typetag)) return Fail(v, "invalid type tag");
  *p = _instance(o)->_userpointer;
  return SQ_OK;
}
SQUserPointer sq_objinstanceup(const HSQOBJECT* o, SQUserPointer typetag) {
  if (o->_type != OT_INSTANCE || !InstanceHasTag(o->_unVal.pInstance, typetag)) return nullptr;
  return o->_unVal.pInstance->_userpointer;
}
SQRESULT sq_setclassudsize(HSQUIRRELVM v, SQInteger idx, SQInteger udsize) {
  SQObjectPtr& o = StackAt(v, idx);
  if (type(o) != OT_CLASS) return Fail(v, "the object is not a class");
  if (_class(o)->_locked) return Fail(v, "the class is locked");
  _class(o)->_udsize = udsize;
  return SQ_OK;
}
SQRESULT sq_newclass(HSQUIRRELVM v, SQBool hasbase) {
  SQClass* base = nullptr;
  if (hasbase) {
    SQObjectPtr& b = v->Top();
    if (type(b) != OT_CLASS) return Fail(v, "invalid base type");
    base = _class(b);
  }
  SQObjectPtr cls(SQClass::Create(_ss(v), base));
  if (hasbase) v->Pop();
  v->EnsureStack(1);
  v->Push(cls);
  return SQ_OK;
}
SQRESULT sq_createinstance(HSQUIRRELVM v, SQInteger idx) {
  SQObjectPtr& o = StackAt(v, idx);
  if (type(o) != OT_CLASS) return Fail(v, "the object is not a class");
  SQObjectPtr inst(_class(o)->CreateInstance());
  v->EnsureStack(1);
  v->Push(inst);
  return SQ_OK;
}
SQRESULT sq_setattributes(HSQUIRRELVM v, SQInteger idx) {
  SQObjectPtr o = StackAt(v, idx);
  if (type(o) != OT_CLASS) return Fail(v, "the object is not a class");
  SQObjectPtr key = v->GetUp(-2), val = v->GetUp(-1);
  if (type(key) == OT_NULL) {
    _class(o)->_attributes = val;
  } else if (!_class(o)->SetAttributes(key, val)) {
    return Fail(v, "wrong index");
  }
  v->Pop(2);
  return SQ_OK;
}
SQRESULT sq_getattributes(HSQUIRRELVM v, SQInteger idx) {
  SQObjectPtr o = StackAt(v, idx);
  if (type(o) != OT_CLASS) return Fail(v, "the object is not a class");
  SQObjectPtr key = v->GetUp(-1), attrs;
  if (type(key) == OT_NULL) {
    attrs = _class(o)->_attributes;
  } else if (!_class(o)->GetAttributes(key, attrs)) {
    return Fail(v, "wrong index");
  }
  v->Pop();
  v->Push(attrs);
  return SQ_OK;
}
SQRESULT sq_getclass(HSQUIRRELVM v, SQInteger idx) {
  SQObjectPtr& o = StackAt(v, idx);
  if (type(o) != OT_INSTANCE) return Fail(v, "the object is not a class instance");
  SQObjectPtr c(_instance(o)->_class);
  v->EnsureStack(1);
  v->Push(c);
  return SQ_OK;
}
void sq_weakref(HSQUIRRELVM v, SQInteger idx) {
  SQObjectPtr o = StackAt(v, idx);
  v->EnsureStack(1);
  if (ISREFCOUNTED(type(o)) && type(o) != OT_STRING)
    v->Push(SQObjectPtr(_refcounted(o)->GetWeakRef(type(o))));
  else
    v->Push(o);
}
SQRESULT sq_getweakrefval(HSQUIRRELVM v, SQInteger idx) {
  SQObjectPtr& o = StackAt(v, idx);
  if (type(o) != OT_WEAKREF) return Fail(v, "the object must be a weakref");
  SQObjectPtr val(_weakref(o)->_obj);
  v->EnsureStack(1);
  v->Push(val);
  return SQ_OK;
}
SQRESULT sq_getdefaultdelegate(HSQUIRRELVM v, SQObjectType t) {
  SQTable* d = _ss(v)->DefaultDelegate(t);
  if (!d) return Fail(v, "the type doesn't have a default delegate");
  v->EnsureStack(1);
  v->Push(SQObjectPtr(d));
  return SQ_OK;
}
SQRESULT sq_setdefaultdelegate(HSQUIRRELVM v, SQObjectType t) {
  SQObjectPtr& o = v->Top();
  if (type(o) != OT_TABLE) return Fail(v, "a table is expected");
  _ss(v)->_delegates[SqTypeIndex(t)] = o;
  v->Pop();
  return SQ_OK;
}

// ---- object manipulation ----

void sq_pushroottable(HSQUIRRELVM v) {
  v->EnsureStack(1);
  v->Push(v->_roottable);
}
void sq_pushregistrytable(HSQUIRRELVM v) {
  v->EnsureStack(1);
  v->Push(_ss(v)->_registry);
}
void sq_pushconsttable(HSQUIRRELVM v) {
  v->EnsureStack(1);
  v->Push(_ss(v)->_consts);
}
SQRESULT sq_setroottable(HSQUIRRELVM v) {
  SQObjectPtr& o = v->Top();
  if (type(o) != OT_TABLE && type(o) != OT_NULL) return Fail(v, "ivalid type");
  v->_roottable = o;
  v->Pop();
  return SQ_OK;
}
SQRESULT sq_setconsttable(HSQUIRRELVM v) {
  SQObjectPtr& o = v->Top();
  if (type(o) != OT_TABLE) return Fail(v, "ivalid type, expected table");
  _ss(v)->_consts = o;
  v->Pop();
  return SQ_OK;
}
SQRESULT sq_newslot(HSQUIRRELVM v, SQInteger idx, SQBool bstatic) {
  if (sq_gettop(v) < 3) return SQ_ERROR;
  SQObjectPtr self = StackAt(v, idx), key = v->GetUp(-2), val = v->GetUp(-1);
  if (type(self) != OT_TABLE && type(self) != OT_CLASS) {
    v->Pop(2);
    return Fail(v, "invalid type");
  }
  if (type(key) == OT_NULL) {
    v->Pop(2);
    return Fail(v, "null is not a valid key");
  }
  const SQRESULT r = Guard(v, [&] {
    v->NewSlot(self, key, val, bstatic != 0);
    return SQ_OK;
  });
  v->Pop(2);
  return r;
}
SQRESULT sq_deleteslot(HSQUIRRELVM v, SQInteger idx, SQBool pushval) {
  SQObjectPtr self = StackAt(v, idx), key = v->GetUp(-1), res;
  if (type(key) == OT_NULL) return Fail(v, "null is not a valid key");
  const SQRESULT r = Guard(v, [&] {
    v->DeleteSlot(self, key, res);
    return SQ_OK;
  });
  v->Pop();
  if (SQ_SUCCEEDED(r) && pushval) v->Push(res);
  return r;
}
SQRESULT sq_set(HSQUIRRELVM v, SQInteger idx) {
  SQObjectPtr self = StackAt(v, idx), key = v->GetUp(-2), val = v->GetUp(-1);
  const SQRESULT r = Guard(v, [&] {
    v->SetOrThrow(self, key, val, false);
    return SQ_OK;
  });
  v->Pop(2);
  return r;
}
SQRESULT sq_rawset(HSQUIRRELVM v, SQInteger idx) {
  SQObjectPtr self = StackAt(v, idx), key = v->GetUp(-2), val = v->GetUp(-1);
  v->Pop(2);
  if (type(key) == OT_NULL) return Fail(v, "null key");
  switch (type(self)) {
    case OT_TABLE: _table(self)->NewSlot(key, val); return SQ_OK;
    case OT_CLASS:
      if (!_class(self)->NewSlot(_ss(v), key, val, false))
        return Fail(v, "trying to modify a class that has already been instantiated");
      return SQ_OK;
    case OT_INSTANCE:
      if (_instance(self)->Set(key, val)) return SQ_OK;
      break;
    case OT_ARRAY:
      if (sq_isnumeric(key) && _array(self)->Set(tointeger(key), val)) return SQ_OK;
      break;
    default: return Fail(v, "rawset works only on array/table/class and instance");
  }
  return Guard(v, [&]() -> SQRESULT { v->RaiseIdxError(key); });
}
SQRESULT sq_get(HSQUIRRELVM v, SQInteger idx) {
  SQObjectPtr self = StackAt(v, idx), key = v->GetUp(-1), res;
  const SQRESULT r = Guard(v, [&] {
    if (!v->Get(self, key, res, false, false)) return Fail(v, "the index doesn't exist");
    return SQ_OK;
  });
  v->Pop();
  if (SQ_SUCCEEDED(r)) v->Push(res);
  return r;
}
SQRESULT sq_rawget(HSQUIRRELVM v, SQInteger idx) {
  SQObjectPtr self = StackAt(v, idx), key = v->GetUp(-1), res;
  v->Pop();
  bool found = false;
  switch (type(self)) {
    case OT_TABLE: found = _table(self)->Get(key, res); break;
    case OT_CLASS: found = _class(self)->Get(key, res); break;
    case OT_INSTANCE: found = _instance(self)->Get(key, res); break;
    case OT_ARRAY: found = sq_isnumeric(key) && _array(self)->Get(tointeger(key), res); break;
    default: return Fail(v, "rawget works only on array/table/instance and class");
  }
  if (!found) return Fail(v, "the index doesn't exist");
  v->Push(res);
  return SQ_OK;
}
SQRESULT sq_rawdeleteslot(HSQUIRRELVM v, SQInteger idx, SQBool pushval) {
  SQObjectPtr self = StackAt(v, idx), key = v->GetUp(-1), t;
  v->Pop();
  if (type(self) != OT_TABLE) return Fail(v, "rawdeleteslot works only on tables");
  if (type(key) == OT_NULL) return Fail(v, "null is not a valid key");
  if (_table(self)->Get(key, t)) _table(self)->Remove(key);
  if (pushval) v->Push(t);
  return SQ_OK;
}
SQRESULT sq_arrayappend(HSQUIRRELVM v, SQInteger idx) {
  SQObjectPtr& a = StackAt(v, idx);
  if (type(a) != OT_ARRAY) return InvalidType(v, type(a));
  _array(a)->_values.push_back(std::move(v->GetUp(-1)));  // the popped slot is left null
  --v->_top;
  return SQ_OK;
}
SQRESULT sq_arraypop(HSQUIRRELVM v, SQInteger idx, SQBool pushval) {
  SQObjectPtr a = StackAt(v, idx);
  if (type(a) != OT_ARRAY) return InvalidType(v, type(a));
  SQArray* arr = _array(a);
  if (arr->Size() == 0) return Fail(v, "empty array");
  SQObjectPtr val = arr->_values.back();
  arr->_values.pop_back();
  if (pushval) v->Push(val);
  return SQ_OK;
}
SQRESULT sq_arrayresize(HSQUIRRELVM v, SQInteger idx, SQInteger newsize) {
  SQObjectPtr& a = StackAt(v, idx);
  if (type(a) != OT_ARRAY) return InvalidType(v, type(a));
  if (newsize < 0) return Fail(v, "negative size");
  _array(a)->Resize(newsize);
  return SQ_OK;
}
SQRESULT sq_arrayreverse(HSQUIRRELVM v, SQInteger idx) {
  SQObjectPtr& a = StackAt(v, idx);
  if (type(a) != OT_ARRAY) return InvalidType(v, type(a));
  SQObjectPtrVec& vals = _array(a)->_values;
  const SQUnsignedInteger n = vals.size();
  for (SQUnsignedInteger i = 0; i < n / 2; ++i) {
    SQObjectPtr t = vals[i];
    vals[i] = vals[n - 1 - i];
    vals[n - 1 - i] = t;
  }
  return SQ_OK;
}
SQRESULT sq_arrayremove(HSQUIRRELVM v, SQInteger idx, SQInteger itemidx) {
  SQObjectPtr& a = StackAt(v, idx);
  if (type(a) != OT_ARRAY) return InvalidType(v, type(a));
  if (itemidx < 0 || itemidx >= _array(a)->Size()) return Fail(v, "index out of range");
  _array(a)->_values.remove(static_cast<SQUnsignedInteger>(itemidx));
  return SQ_OK;
}
SQRESULT sq_arrayinsert(HSQUIRRELVM v, SQInteger idx, SQInteger destpos) {
  SQObjectPtr a = StackAt(v, idx);
  if (type(a) != OT_ARRAY) return InvalidType(v, type(a));
  if (destpos < 0 || destpos > _array(a)->Size()) {
    v->Pop();
    return Fail(v, "index out of range");
  }
  _array(a)->_values.insert(static_cast<SQUnsignedInteger>(destpos), v->GetUp(-1));
  v->Pop();
  return SQ_OK;
}
SQRESULT sq_setdelegate(HSQUIRRELVM v, SQInteger idx) {
  SQObjectPtr self = StackAt(v, idx), mt = v->GetUp(-1);
  if (type(self) != OT_TABLE && type(self) != OT_USERDATA) return InvalidType(v, type(self));
  if (type(mt) != OT_TABLE && type(mt) != OT_NULL) return Fail(v, "invalid type");
  if (!_delegable(self)->SetDelegate(type(mt) == OT_TABLE ? _table(mt) : nullptr)) return Fail(v, "delagate cycle");
  v->Pop();
  return SQ_OK;
}
SQRESULT sq_getdelegate(HSQUIRRELVM v, SQInteger idx) {
  SQObjectPtr& self = StackAt(v, idx);
  if (type(self) != OT_TABLE && type(self) != OT_USERDATA) return InvalidType(v, type(self));
  SQTable* d = _delegable(self)->_delegate;
  v->EnsureStack(1);
  if (d)
    v->Push(SQObjectPtr(d));
  else
    v->Push(SQObjectPtr());
  return SQ_OK;
}
SQRESULT sq_clone(HSQUIRRELVM v, SQInteger idx) {
  SQObjectPtr o = StackAt(v, idx), res;
  return Guard(v, [&] {
    v->Clone(o, res);
    v->EnsureStack(1);
    v->Push(res);
    return SQ_OK;
  });
}
SQRESULT sq_setfreevariable(HSQUIRRELVM v, SQInteger idx, SQUnsignedInteger nval) {
  SQObjectPtr& self = StackAt(v, idx);
  switch (type(self)) {
    case OT_CLOSURE:
      if (nval >= _closure(self)->_outervalues.size()) return Fail(v, "invalid free var index");
      *_outer(_closure(self)->_outervalues[nval])->_valptr = v->GetUp(-1);
      break;
    case OT_NATIVECLOSURE:
      if (nval >= _nativeclosure(self)->_outervalues.size()) return Fail(v, "invalid free var index");
      _nativeclosure(self)->_outervalues[nval] = v->GetUp(-1);
      break;
    default: return InvalidType(v, type(self));
  }
  v->Pop();
  return SQ_OK;
}
SQRESULT sq_next(HSQUIRRELVM v, SQInteger idx) {
  SQObjectPtr o = StackAt(v, idx);
  SQObjectPtr& ref = v->GetUp(-1);
  const SQInteger pos = type(ref) == OT_NULL ? 0 : tointeger(ref);
  SQObjectPtr k, val;
  SQInteger next;
  switch (type(o)) {
    case OT_TABLE: next = _table(o)->Next(pos, k, val); break;
    case OT_ARRAY: next = _array(o)->Next(pos, k, val); break;
    case OT_CLASS: next = _class(o)->Next(pos, k, val); break;
    case OT_STRING:
      if (pos >= _string(o)->_len) return SQ_ERROR;
      k = pos;
      val = static_cast<SQInteger>(_string(o)->_val[pos]);
      next = pos + 1;
      break;
    default: return Fail(v, "cannot iterate");
  }
  if (next == -1) return SQ_ERROR;
  ref = next;
  v->EnsureStack(2);
  v->Push(k);
  v->Push(val);
  return SQ_OK;
}
SQRESULT sq_clear(HSQUIRRELVM v, SQInteger idx) {
  SQObjectPtr& o = StackAt(v, idx);
  switch (type(o)) {
    case OT_TABLE: _table(o)->Clear(); return SQ_OK;
    case OT_ARRAY: _array(o)->Resize(0); return SQ_OK;
    default: return Fail(v, "clear only works on table and array");
  }
}

// ---- calls ----

SQRESULT sq_call(HSQUIRRELVM v, SQInteger params, SQBool retval, SQBool raiseerror) {
  SQObjectPtr res;
  SQObjectPtr clo = v->GetUp(-(params + 1));
  if (v->_nnativecalls == 0) v->_errorreported = false;
  if (v->Call(clo, params, v->_top - params, res, raiseerror != 0)) {
    if (!v->_suspended) v->Pop(params);
    if (retval) {
      v->EnsureStack(1);
      v->Push(res);
    }
    return SQ_OK;
  }
  v->Pop(params);
  return SQ_ERROR;
}
SQRESULT sq_resume(HSQUIRRELVM v, SQBool retval, SQBool raiseerror) {
  SQObjectPtr g = v->GetUp(-1), res;
  if (type(g) != OT_GENERATOR) return Fail(v, "only generators can be resumed");
  const SQRESULT r = Guard(v, [&] {
    v->ResumeGenerator(_generator(g), res, raiseerror != 0);
    return SQ_OK;
  });
  if (SQ_SUCCEEDED(r) && retval) v->Push(res);
  return r;
}
const SQChar* sq_getlocal(HSQUIRRELVM v, SQUnsignedInteger level, SQUnsignedInteger idx) {
  const SQInteger cssize = v->_callsstacksize;
  const SQInteger lvl = static_cast<SQInteger>(level);
  if (lvl >= cssize) return nullptr;
  const SQInteger stackbase =
      lvl == 0 ? v->_stackbase : v->_callsstack[static_cast<SQUnsignedInteger>(cssize - lvl)]._prevstkbase;
  SQCallInfo& ci = v->_callsstack[static_cast<SQUnsignedInteger>(cssize - lvl - 1)];
  if (type(ci._closure) != OT_CLOSURE) return nullptr;
  SQFunctionProto* f = _closure(ci._closure)->Proto();
  const SQInteger nop = static_cast<SQInteger>(ci._ip - f->_instructions.data()) - 1;
  SQUnsignedInteger seq = idx;
  for (SQUnsignedInteger i = 0; i < f->_localvarinfos.size(); ++i) {
    const SQLocalVarInfo& lvi = f->_localvarinfos[i];
    if (lvi._start_op <= nop && lvi._end_op >= nop) {
      if (seq == 0) {
        v->EnsureStack(1);
        v->Push(v->_stack[static_cast<SQUnsignedInteger>(stackbase + lvi._pos)]);
        return _string(lvi._name)->_val;
      }
      seq--;
    }
  }
  return nullptr;
}
const SQChar* sq_getfreevariable(HSQUIRRELVM v, SQInteger idx, SQUnsignedInteger nval) {
  SQObjectPtr& self = StackAt(v, idx);
  switch (type(self)) {
    case OT_CLOSURE: {
      SQClosure* c = _closure(self);
      if (nval >= c->_outervalues.size()) return nullptr;
      v->EnsureStack(1);
      v->Push(*_outer(c->_outervalues[nval])->_valptr);
      return _string(c->Proto()->_outervalues[nval]._name)->_val;
    }
    case OT_NATIVECLOSURE: {
      SQNativeClosure* c = _nativeclosure(self);
      if (nval >= c->_outervalues.size()) return nullptr;
      v->EnsureStack(1);
      v->Push(c->_outervalues[nval]);
      return "@NATIVE";
    }
    default: return nullptr;
  }
}
SQRESULT sq_throwerror(HSQUIRRELVM v, const SQChar* err) {
  v->_lasterror = SQObjectPtr(_ss(v)->Str(err ? err : ""));
  return SQ_ERROR;
}
SQRESULT sq_throwobject(HSQUIRRELVM v) {
  v->_lasterror = v->Top();
  v->Pop();
  return SQ_ERROR;
}
void sq_reseterror(HSQUIRRELVM v) { v->_lasterror.Null(); }
void sq_getlasterror(HSQUIRRELVM v) {
  v->EnsureStack(1);
  v->Push(v->_lasterror);
}

// ---- raw objects ----

SQRESULT sq_getstackobj(HSQUIRRELVM v, SQInteger idx, HSQOBJECT* po) {
  *po = StackAt(v, idx);
  return SQ_OK;
}
SQRESULT sq_getstackobjs(HSQUIRRELVM v, SQInteger idx, SQInteger count, HSQOBJECT* out) {
  if (idx < 1 || count < 0 || idx + count - 1 > sq_gettop(v)) return Fail(v, "stack index out of range");
  static_assert(sizeof(SQObjectPtr) == sizeof(SQObject), "stack slots are plain objects");
  memcpy(static_cast<void*>(out), &StackAt(v, idx), static_cast<size_t>(count) * sizeof(SQObject));
  return SQ_OK;
}
void sq_pushobject(HSQUIRRELVM v, HSQOBJECT obj) {
  v->EnsureStack(1);
  v->Push(SQObjectPtr(obj));
}
void sq_addref(HSQUIRRELVM v, HSQOBJECT* po) {
  if (!ISREFCOUNTED(po->_type) || type(_ss(v)->_refs) != OT_TABLE) return;
  SQTable* refs = _table(_ss(v)->_refs);
  SQObjectPtr key(*po), count;
  if (refs->Get(key, count))
    refs->Set(key, SQObjectPtr(_integer(count) + 1));
  else
    refs->NewSlot(key, SQObjectPtr(static_cast<SQInteger>(1)));
}
SQBool sq_release(HSQUIRRELVM v, HSQOBJECT* po) {
  if (!ISREFCOUNTED(po->_type)) return SQTrue;
  if (type(_ss(v)->_refs) != OT_TABLE) return SQTrue;
  SQTable* refs = _table(_ss(v)->_refs);
  SQObjectPtr key(*po), count;
  if (!refs->Get(key, count)) return SQFalse;
  if (_integer(count) > 1) {
    refs->Set(key, SQObjectPtr(_integer(count) - 1));
    return SQFalse;
  }
  refs->Remove(key);
  return SQTrue;
}
SQUnsignedInteger sq_getrefcount(HSQUIRRELVM v, HSQOBJECT* po) {
  if (!ISREFCOUNTED(po->_type) || type(_ss(v)->_refs) != OT_TABLE) return 0;
  SQObjectPtr key(*po), count;
  if (_table(_ss(v)->_refs)->Get(key, count)) return static_cast<SQUnsignedInteger>(_integer(count));
  return 0;
}
void sq_resetobject(HSQOBJECT* po) {
  po->_type = OT_NULL;
  po->_unVal.raw = 0;
}
const SQChar* sq_objtostring(const HSQOBJECT* o) { return o->_type == OT_STRING ? o->_unVal.pString->_val : nullptr; }
SQBool sq_objtobool(const HSQOBJECT* o) { return SqIsFalse(*o) ? SQFalse : SQTrue; }
SQInteger sq_objtointeger(const HSQOBJECT* o) {
  if (o->_type == OT_INTEGER) return o->_unVal.nInteger;
  if (o->_type == OT_FLOAT) return SqFloatToInt(o->_unVal.fFloat);
  return 0;
}
SQFloat sq_objtofloat(const HSQOBJECT* o) {
  if (o->_type == OT_FLOAT) return o->_unVal.fFloat;
  if (o->_type == OT_INTEGER) return static_cast<SQFloat>(o->_unVal.nInteger);
  return 0;
}
SQUserPointer sq_objtouserpointer(const HSQOBJECT* o) {
  return o->_type == OT_USERPOINTER ? o->_unVal.pUserPointer : nullptr;
}

SQInteger sq_collectgarbage(HSQUIRRELVM v) { return _ss(v)->CollectGarbage(v); }

SQRESULT sq_writeclosure(HSQUIRRELVM v, SQWRITEFUNC, SQUserPointer) {
  return sq_throwerror(v, "closure serialization is not supported");
}
SQRESULT sq_readclosure(HSQUIRRELVM v, SQREADFUNC, SQUserPointer) {
  return sq_throwerror(v, "closure serialization is not supported");
}

SQRESULT sq_stackinfos(HSQUIRRELVM v, SQInteger level, SQStackInfos* si) {
  const SQInteger cssize = v->_callsstacksize;
  if (level < 0 || level >= cssize) return SQ_ERROR;
  SQCallInfo& ci = v->_callsstack[static_cast<SQUnsignedInteger>(cssize - level - 1)];
  si->funcname = nullptr;
  si->source = nullptr;
  si->line = -1;
  switch (type(ci._closure)) {
    case OT_CLOSURE: {
      SQFunctionProto* f = _closure(ci._closure)->Proto();
      if (type(f->_name) == OT_STRING) si->funcname = _string(f->_name)->_val;
      if (type(f->_sourcename) == OT_STRING) si->source = _string(f->_sourcename)->_val;
      si->line = f->GetLine(ci._ip - 1);
      break;
    }
    case OT_NATIVECLOSURE: {
      si->source = "NATIVE";
      SQNativeClosure* nc = _nativeclosure(ci._closure);
      if (type(nc->_name) == OT_STRING) si->funcname = _string(nc->_name)->_val;
      si->line = -1;
      break;
    }
    default: break;
  }
  return SQ_OK;
}

SQRESULT sq_getcallee(HSQUIRRELVM v) {
  if (v->_callsstacksize < 2) return sq_throwerror(v, "no closure in the calls stack");
  v->EnsureStack(1);
  v->Push(v->_callsstack[static_cast<SQUnsignedInteger>(v->_callsstacksize - 2)]._closure);
  return SQ_OK;
}

// ---- thread helpers (extensions) ----

namespace {
void CopyError(HSQUIRRELVM to, HSQUIRRELVM from) { to->_lasterror = from->_lasterror; }
}  // namespace

SQRESULT sq_threadcall(HSQUIRRELVM v, SQInteger idx, SQInteger nargs) {
  SQObjectPtr th = StackAt(v, idx);
  if (type(th) != OT_THREAD) return Fail(v, "thread expected");
  SQVM* t = _thread(th);
  if (sq_getvmstate(t) != SQ_VMSTATE_IDLE) return Fail(v, "wrong status");
  SQObjectPtr clo = v->GetUp(-1);
  t->EnsureStack(nargs + 2);
  t->Push(clo);
  t->Push(t->_roottable);
  for (SQInteger i = 0; i < nargs; ++i) t->Push(v->GetUp(-1 - nargs + i));
  v->Pop(nargs + 1);
  if (SQ_FAILED(sq_call(t, nargs + 1, SQTrue, SQTrue))) {
    CopyError(v, t);
    t->Pop();
    return SQ_ERROR;
  }
  SQObjectPtr res = t->Top();
  t->Pop();
  if (!t->_suspended) t->Pop();  // the closure
  v->EnsureStack(1);
  v->Push(res);
  return SQ_OK;
}

SQRESULT sq_threadwakeup(HSQUIRRELVM v, SQInteger idx, SQBool haswakeupval) {
  SQObjectPtr th = StackAt(v, idx);
  if (type(th) != OT_THREAD) return Fail(v, "thread expected");
  SQVM* t = _thread(th);
  if (!t->_suspended) {
    if (haswakeupval) v->Pop();
    return Fail(v,
                sq_getvmstate(t) == SQ_VMSTATE_IDLE ? "cannot wakeup a idle thread" : "cannot wakeup a running thread");
  }
  if (haswakeupval) {
    t->EnsureStack(1);
    t->Push(v->Top());
    v->Pop();
  }
  if (SQ_FAILED(sq_wakeupvm(t, haswakeupval, SQTrue, SQTrue, SQFalse))) {
    CopyError(v, t);
    if (sq_getvmstate(t) == SQ_VMSTATE_IDLE) sq_settop(t, 1);
    return SQ_ERROR;
  }
  SQObjectPtr res = t->Top();
  t->Pop();
  if (sq_getvmstate(t) == SQ_VMSTATE_IDLE) sq_settop(t, 1);
  v->EnsureStack(1);
  v->Push(res);
  return SQ_OK;
}
