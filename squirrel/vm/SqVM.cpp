// The interpreter loop and calls: frames, script and native calls, returns, exception
// traps and error propagation, generators and suspended threads.
#include "SqVM.h"

#include <cstdarg>
#include <cstdio>

#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpedantic"
#define SQ_COMPUTED_GOTO 1
#endif

namespace {
constexpr SQInteger kHandlerNativeCalls = 16;  // nesting the error handler may add beyond the limit
constexpr SQInteger kMaxCallDepth = 20000;
constexpr SQInteger kHandlerFrames = 64;  // frames the error handler may add beyond the limit
constexpr SQInteger kMinStackOverhead = SQVM::kStackReserve;
constexpr SQInteger kSuspendFlag = -666;
}  // namespace
// The hot frame entry and exit, inlined into the interpreter loop.
#define SQ_ALWAYS_INLINE inline __attribute__((always_inline))
// A fast path's condition, laid out as the fall-through.
#define SQ_LIKELY(x) __builtin_expect(!!(x), 1)

SQVM::SQVM(SQSharedState* ss) : _sharedstate(ss) {
  _serial = ss->NextSerial();
  AddToChain(ss);
}

SQVM::~SQVM() {
  Finalize();
  RemoveFromChain();
}

void SQVM::Release() { SqDelete(this); }

void SQVM::Finalize() {
  if (_openouters) CloseOuters(0);
  _roottable.Null();
  _lasterror.Null();
  _errorhandler.Null();
  _debughook.Null();
  temp_reg.Null();
  for (SQInteger i = 0; i < _callsstacksize; ++i) {
    SQCallInfo& c = _callsstack[static_cast<SQUnsignedInteger>(i)];
    c.DropClosure();
    c._generator = nullptr;
    c._etraps = 0;
  }
  _callsstacksize = 0;
  ci = nullptr;
  const SQUnsignedInteger n = _stack.size();
  for (SQUnsignedInteger i = 0; i < n; ++i) _stack[i].Null();
  _top = 0;
  _stackbase = 0;
}

bool SQVM::Init(SQVM* friendvm, SQInteger stacksize) {
  _stack.resize(static_cast<SQUnsignedInteger>(stacksize < 64 ? 64 : stacksize));
  _callsstack.resize(4);
  _callsstacksize = 0;
  ci = nullptr;
  _top = 0;
  _stackbase = 0;
  if (friendvm) {
    _roottable = friendvm->_roottable;
    _errorhandler = friendvm->_errorhandler;
    _debughook = friendvm->_debughook;
  } else {
    _roottable = SQObjectPtr(SQTable::Create(_sharedstate, 0));
  }
  return true;
}

void SQVM::Mark(SQCollector& c) {
  c.Mark(_roottable);
  c.Mark(_lasterror);
  c.Mark(_errorhandler);
  c.Mark(_debughook);
  c.Mark(temp_reg);
  for (SQUnsignedInteger i = 0; i < _stack.size(); ++i) c.Mark(_stack[i]);
  for (SQInteger i = 0; i < _callsstacksize; ++i) c.Mark(_callsstack[static_cast<SQUnsignedInteger>(i)]._closure);
}

void SQVM::Remove(SQInteger n) {
  n = n >= 0 ? n + _stackbase - 1 : _top + n;
  for (SQInteger i = n; i < _top - 1; ++i)
    _stack[static_cast<SQUnsignedInteger>(i)] = _stack[static_cast<SQUnsignedInteger>(i + 1)];
  _stack[static_cast<SQUnsignedInteger>(_top - 1)].Null();
  _top--;
}

void SQVM::GrowStack(SQInteger needed) {
  const SQInteger want = _top + needed + kMinStackOverhead;
  if (want <= static_cast<SQInteger>(_stack.size())) return;
  SQObjectPtr* oldbase = _stack.data();
  SQUnsignedInteger newsize = _stack.size() * 2;
  while (static_cast<SQInteger>(newsize) < want) newsize *= 2;
  _stack.resize(newsize);
  RelocateOuters(oldbase);
}

void SQVM::RelocateOuters(SQObjectPtr* oldbase) {
  if (oldbase == _stack.data()) return;
  for (SQOuter* o = _openouters; o; o = o->_next) o->_valptr = &_stack[static_cast<SQUnsignedInteger>(o->_idx)];
}

void SQVM::GrowCallStack() {
  SQUnsignedInteger newsize = _callsstack.size() * 2;
  if (newsize > static_cast<SQUnsignedInteger>(kMaxCallDepth)) newsize = kMaxCallDepth;
  if (_callsstacksize >= kMaxCallDepth) {
    // the error handler may still report an overflow from a full call stack
    if (!_handlerdepth || _callsstacksize >= _handlerdepth + kHandlerFrames) RaiseError("stack overflow");
    newsize = static_cast<SQUnsignedInteger>(_handlerdepth + kHandlerFrames);
  }
  _callsstack.resize(newsize);
}

void SQVM::GrowStackFor(SQInteger newtop) {
  const SQInteger saved = _top;
  _top = newtop;
  EnsureStack(0);
  _top = saved;
}

bool SQVM::EnterFrame(SQInteger newbase, SQInteger newtop, bool tailcall) {
  if (!tailcall) {
    if (__builtin_expect(_callsstacksize == static_cast<SQInteger>(_callsstack.size()), 0)) GrowCallStack();
    ci = &_callsstack[static_cast<SQUnsignedInteger>(_callsstacksize++)];
    ci->_prevstkbase = _stackbase;
    ci->_prevtop = _top;
    ci->_target = -1;
    ci->_root = false;
    // (_generator and _etraps are clear: see PopCallInfo)
    ci->_borrowed = false;
    ci->_plainret = false;
  }
  _stackbase = newbase;
  _top = newtop;
  if (__builtin_expect(newtop + kMinStackOverhead > static_cast<SQInteger>(_stack.size()), 0)) GrowStackFor(newtop);
  return true;
}

// An entry left holds no generator and no traps (EnterPlainCall does not set them; the plain
// return leaves a frame that never had them: only a resume gives a frame its generator, through
// EnterFrame, and the compiler pops a frame's traps before each RETURN).
SQ_ALWAYS_INLINE void SQVM::PopCallInfo() {
  const SQInteger css = --_callsstacksize;
  ci->DropClosure();
  ci->_generator = nullptr;
  ci->_etraps = 0;
  _stackbase = ci->_prevstkbase;
  _top = ci->_prevtop;
  ci = css ? &_callsstack[static_cast<SQUnsignedInteger>(css - 1)] : nullptr;
}

SQ_ALWAYS_INLINE void SQVM::LeaveFrame() {
  SQInteger last_top = _top;
  const SQInteger last_stackbase = _stackbase;
  PopCallInfo();
  if (HasOpenOuters(last_stackbase)) CloseOuters(last_stackbase);
  const SQInteger limit = static_cast<SQInteger>(_stack.size()) - 1;
  if (last_top > limit) last_top = limit;
  ReleaseSlotsDown(last_top, last_stackbase < _top ? last_stackbase : _top);
}

// LeaveFrame for a script frame with no outer open on it: its top lies inside the stack.
SQ_ALWAYS_INLINE void SQVM::LeaveOuterlessFrame() {
  const SQInteger last_top = _top;
  const SQInteger last_stackbase = _stackbase;
  PopCallInfo();
  ReleaseSlotsDown(last_top, last_stackbase < _top ? last_stackbase : _top);
}

SQ_ALWAYS_INLINE void SQVM::ReleaseSlotsDown(SQInteger top, SQInteger floor) {
  // The whole frame releases what it holds, its arguments included (they are dead
  // temporaries of the caller), so objects go when the script drops them; plain values may
  // stay (every register is written before it is read).
  // (A release hook may use the VM, so the stack is re-read after an object dies.)
  SQObjectPtr* o = _stack.data() + top;
  SQObjectPtr* end = _stack.data() + floor;
  for (; o >= end; --o) {
    if (ISREFCOUNTED(o->_type)) {
      SQRefCounted* r = o->_unVal.pRefCounted;
      o->_type = OT_NULL;
      o->_unVal.raw = 0;
      if (--r->_uiRef == 0) {
        const SQInteger at = o - _stack.data();
        SqReleaseObject(r);
        o = _stack.data() + at;
        end = _stack.data() + floor;
      }
    }
  }
}

namespace {
// SqReleaseObject in tail position for ReleaseFrameSlots: true (code may have run).
__attribute__((noinline)) bool ReleaseDeadObject(SQRefCounted* r) {
  SqReleaseObject(r);
  return true;
}
}  // namespace

// Out of the interpreter loop: inlined there, it left the registers of the loop's hot paths to
// the stack. It calls nothing but in tail position, so it saves no registers of its own.
__attribute__((noinline)) bool SQVM::ReleaseFrameSlots(SQObject last, SQObjectPtr* b, SQObjectPtr* t) {
  // The whole frame releases what it holds, its arguments included (they are dead
  // temporaries of the caller), so objects go when the script drops them, from the top down;
  // plain values may stay (every register is written before it is read). Mostly only the
  // bottom slot (this) holds a counted value: one test of the union of the other slots' types
  // (four at a time, the last four overlapping the ones before; a frame of up to eight slots above
  // this in one go) finds that out; else ReleaseSlotsFrom takes them one by one.
  if (t > b) {
    const SQObjectPtr* p = t;
    unsigned types = 0;
    if (static_cast<size_t>(t - b - 4) <= 4) {
      types = b[1]._type | b[2]._type | b[3]._type | b[4]._type | t[0]._type | t[-1]._type | t[-2]._type | t[-3]._type;
    } else if (p - b >= 4) {
      do {
        types |= p[0]._type | p[-1]._type | p[-2]._type | p[-3]._type;
        p -= 4;
      } while (p - b > 4);
      types |= b[4]._type | b[3]._type | b[2]._type | b[1]._type;
    } else {
      for (; p > b; --p) types |= p->_type;
    }
    if (types & SQOBJECT_REF_COUNTED) return ReleaseSlotsFrom(last, nullptr, t - _stack.data(), b - _stack.data());
  }
  if (t >= b && ISREFCOUNTED(b->_type)) {
    SQRefCounted* r = b->_unVal.pRefCounted;
    b->_type = OT_NULL;
    b->_unVal.raw = 0;
    if (--r->_uiRef == 0) {
      const SQInteger floor = b - _stack.data();
      return ReleaseSlotsFrom(last, r, floor - 1, floor);
    }
  }
  if (ISREFCOUNTED(last._type) && --last._unVal.pRefCounted->_uiRef == 0)
    return ReleaseDeadObject(last._unVal.pRefCounted);
  return false;
}

// ReleaseFrameSlots one slot at a time: destroys dead (an object a slot above top held, or none),
// then releases slots top down to floor and last. A release hook may use the VM (and grow its
// stack): the stack is re-read after each object that dies.
__attribute__((noinline)) bool SQVM::ReleaseSlotsFrom(SQObject last, SQRefCounted* dead, SQInteger top,
                                                      SQInteger floor) {
  if (dead) SqReleaseObject(dead);
  for (SQInteger i = top; i >= floor; --i) {
    SQObjectPtr& o = _stack[static_cast<SQUnsignedInteger>(i)];
    if (ISREFCOUNTED(o._type)) {
      SQRefCounted* r = o._unVal.pRefCounted;
      o._type = OT_NULL;
      o._unVal.raw = 0;
      SqDecRef(r);
    }
  }
  SqReleaseRaw(last._type, last._unVal);
  return true;
}

void SQVM::FindOuter(SQObjectPtr& target, SQInteger stackidx) {
  SQOuter** pp = &_openouters;
  SQOuter* p;
  while ((p = *pp) != nullptr && p->_idx >= stackidx) {
    if (p->_idx == stackidx) {
      target = SQObjectPtr(p);
      return;
    }
    pp = &p->_next;
  }
  SQOuter* o = SQOuter::Create(_sharedstate, &_stack[static_cast<SQUnsignedInteger>(stackidx)]);
  o->_idx = stackidx;
  o->_owner = this;
  o->_next = *pp;
  *pp = o;
  ++o->_uiRef;  // held by the open list
  target = SQObjectPtr(o);
}

void SQVM::CloseOuters(SQInteger stackidx) {
  SQOuter* p;
  while ((p = _openouters) != nullptr && p->_idx >= stackidx) {
    p->_value = *p->_valptr;
    p->_valptr = &p->_value;
    p->_owner = nullptr;
    _openouters = p->_next;
    p->_next = nullptr;
    SqDecRef(p);
  }
}

// ---- errors ----

void SQVM::RaiseError(const char* fmt, ...) {
  char buf[1024];
  va_list args;
  va_start(args, fmt);
  vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  _lasterror = SQObjectPtr(_sharedstate->Str(buf));
  throw SQVMError();
}

namespace {
// Short text of a value in error messages: strings and numbers by value, others by type.
void ValueText(const SQObject& o, char* buf, size_t size) {
  switch (o._type) {
    case OT_STRING: snprintf(buf, size, "%s", o._unVal.pString->_val); break;
    case OT_INTEGER: snprintf(buf, size, "%d", static_cast<int>(o._unVal.nInteger)); break;
    case OT_FLOAT: snprintf(buf, size, "%.14g", static_cast<double>(o._unVal.fFloat)); break;
    case OT_BOOL: snprintf(buf, size, "%s", o._unVal.nInteger ? "true" : "false"); break;
    default: snprintf(buf, size, "%s", SqTypeName(o._type)); break;
  }
}
}  // namespace

void SQVM::RaiseIdxError(const SQObjectPtr& key) {
  char buf[256];
  ValueText(key, buf, sizeof buf);
  RaiseError("the index '%s' does not exist", buf);
}

void SQVM::RaiseCompareError(const SQObject& o1, const SQObject& o2) {
  char a[128], b[128];
  ValueText(o1, a, sizeof a);
  ValueText(o2, b, sizeof b);
  RaiseError("comparison between '%s' and '%s'", a, b);
}

void SQVM::RaiseParamTypeError(SQInteger nparam, SQInteger typemask, SQInteger t) {
  char exptypes[256] = {0};
  static const SQObjectType kTypes[] = {OT_NULL,      OT_INTEGER,     OT_FLOAT,    OT_BOOL,      OT_STRING,
                                        OT_TABLE,     OT_ARRAY,       OT_USERDATA, OT_CLOSURE,   OT_NATIVECLOSURE,
                                        OT_GENERATOR, OT_USERPOINTER, OT_THREAD,   OT_FUNCPROTO, OT_CLASS,
                                        OT_INSTANCE,  OT_WEAKREF};
  bool first = true;
  for (SQObjectType k : kTypes) {
    if (typemask & _RAW_TYPE(k)) {
      if (!first) strncat(exptypes, "|", sizeof exptypes - strlen(exptypes) - 1);
      strncat(exptypes, SqTypeName(k), sizeof exptypes - strlen(exptypes) - 1);
      first = false;
    }
  }
  RaiseError("parameter %d has an invalid type '%s' ; expected: '%s'", static_cast<int>(nparam),
             SqTypeName(static_cast<SQObjectType>(t)), exptypes);
}

void SQVM::CallErrorHandler(SQObjectPtr& error) {
  if (type(_errorhandler) != OT_CLOSURE && type(_errorhandler) != OT_NATIVECLOSURE) return;
  SQObjectPtr handler = _errorhandler;
  SQObjectPtr out;
  EnsureStack(2);
  Push(_roottable);
  Push(error);
  const SQInteger saveddepth = _handlerdepth;
  if (!_handlerdepth) _handlerdepth = _callsstacksize;
  // the handler may report an error raised at the nesting limit
  const SQInteger savedlimit = _nativelimit;
  const SQInteger headroom = _sharedstate->_nativenesting + kHandlerNativeCalls;
  if (headroom > _nativelimit) _nativelimit = headroom;
  Call(handler, 2, _top - 2, out, false);
  _nativelimit = savedlimit;
  _handlerdepth = saveddepth;
  // the frames a handler took beyond the depth limit are not left to later calls
  if (!saveddepth && _callsstack.size() > static_cast<SQUnsignedInteger>(kMaxCallDepth))
    _callsstack.resize(kMaxCallDepth);
  Pop(2);
}

void SQVM::CallDebugHook(SQInteger evtype, SQInteger line) {
  if (_indebughook) return;
  SQObjectPtr hook = _debughook, src, name, res;
  if (type(ci->_closure) == OT_CLOSURE) {
    src = _closure(ci->_closure)->Proto()->_sourcename;
    name = _closure(ci->_closure)->Proto()->_name;
  }
  _indebughook = true;
  EnsureStack(5);
  Push(_roottable);
  Push(SQObjectPtr(evtype));
  Push(src);
  Push(SQObjectPtr(line));
  Push(name);
  const bool ok = Call(hook, 5, _top - 5, res, false);
  Pop(5);
  _indebughook = false;
  if (!ok) {
    _uncatchable = true;  // a failing hook ends the script: no trap may catch it
    throw SQVMError();
  }
}

// ---- calls ----

namespace {
// Counts a native call or interpreter entry in its thread and in all threads while it runs.
struct NativeCallCount {
  SQInteger& thread;
  SQInteger& all;
  explicit NativeCallCount(SQVM* v) : thread(v->_nnativecalls), all(v->_sharedstate->_nativenesting) {
    ++thread;
    ++all;
  }
  ~NativeCallCount() {
    --thread;
    --all;
  }
};
}  // namespace

// The native's frame holds a count on the closure, so a caller need not keep it referenced.
bool SQVM::CallNative(SQNativeClosure* nclosure, SQInteger nargs, SQInteger newbase, SQObjectPtr& retval,
                      bool& suspend) {
  if (NativeNestingFull()) RaiseError("Native stack overflow");
  const SQInteger nparamscheck = nclosure->_nparamscheck;
  if (nparamscheck && ((nparamscheck > 0 && nparamscheck != nargs) || (nparamscheck < 0 && nargs < -nparamscheck)))
    RaiseError("wrong number of parameters");
  const SQInteger tcs = static_cast<SQInteger>(nclosure->_typecheck.size());
  const SQInteger nchecks = nargs < tcs ? nargs : tcs;
  const SQInteger* masks = nclosure->_typecheck.data();
  const SQObjectPtr* args = _stack.data() + newbase;
  for (SQInteger i = 0; i < nchecks; ++i) {
    const SQObjectType t = type(args[i]);
    if (masks[i] != -1 && !(t & masks[i])) RaiseParamTypeError(i, masks[i], t);
  }
  const SQInteger nouters = static_cast<SQInteger>(nclosure->_outervalues.size());
  EnterFrame(newbase, newbase + nargs + nouters, false);
  SQObjectPtr& held = ci->_closure;  // null: a leaving frame drops its closure
  held._type = OT_NATIVECLOSURE;
  held._unVal.pNativeClosure = nclosure;
  ++nclosure->_uiRef;
  if (nouters) {
    SQObjectPtr* outers = _stack.data() + newbase + nargs;
    for (SQInteger i = 0; i < nouters; ++i) outers[i] = nclosure->_outervalues[static_cast<SQUnsignedInteger>(i)];
  }
  if (type(nclosure->_env) == OT_WEAKREF)
    _stack[static_cast<SQUnsignedInteger>(newbase)] = _weakref(nclosure->_env)->_obj;
  SQInteger ret;
  {
    NativeCallCount count(this);
    ret = nclosure->_function(this);
  }
  suspend = ret == kSuspendFlag;
  if (ret < 0 && !suspend) {
    LeaveFrame();
    throw SQVMError();
  }
  if (ret) {
    // a value inside the frame moves out (the frame drops it anyway)
    SQObjectPtr& top = Top();
    if (_top > _stackbase)
      retval = std::move(top);
    else
      retval = top;
  } else {
    retval.Null();
  }
  LeaveFrame();
  return true;
}

bool SQVM::Call(SQObjectPtr& closure, SQInteger nparams, SQInteger stackbase, SQObjectPtr& outres, bool raiseerror) {
  switch (type(closure)) {
    case OT_CLOSURE: return Execute(closure, nparams, stackbase, outres, raiseerror);
    case OT_NATIVECLOSURE: {
      bool suspend;
      try {
        return CallNative(_nativeclosure(closure), nparams, stackbase, outres, suspend);
      } catch (SQVMError&) {
        return false;
      }
    }
    case OT_CLASS: {
      SQObjectPtr constr, temp;
      try {
        CreateClassInstance(_class(closure), outres, constr);
      } catch (SQVMError&) {
        return false;
      }
      if (type(constr) != OT_NULL) {
        _stack[static_cast<SQUnsignedInteger>(stackbase)] = outres;
        return Call(constr, nparams, stackbase, temp, raiseerror);
      }
      return true;
    }
    default: _lasterror = SQObjectPtr(_sharedstate->Str("attempt to call a non-callable value")); return false;
  }
}

bool SQVM::CallWithTwoArgs(SQObjectPtr& closure, const SQObject& a, const SQObject& b, SQObjectPtr& outres) {
  EnsureStack(3);
  const SQInteger base = _top;
  SQObjectPtr* args = &_stack[static_cast<SQUnsignedInteger>(base)];
  args[0] = _roottable;
  args[1] = a;
  args[2] = b;
  _top = base + 3;
  if (type(closure) != OT_CLOSURE || _closure(closure)->Proto()->_bgenerator || NativeNestingFull()) {
    const bool ok = Call(closure, 3, base, outres, false);
    Pop(3);
    return ok;
  }
  // what Execute does for such a call, minus its generic set-up
  NativeCallCount count(this);
  SQInteger traps = 0;
  temp_reg = closure;
  SQClosure* clo = _closure(closure);
  try {
    if (!EnterPlainCall(clo, 3, 3, base, true)) {
      StartCall(clo, 3, 3, base, false);
      ci->SetRoot(true);
    }
  } catch (SQVMError&) {
    Pop(3);
    return false;
  }
  const bool ok = RunRoot(outres, traps, false);
  _top = base;  // the frame released its arguments when it left
  return ok;
}

bool SQVM::CallMetaMethod(SQObjectPtr& closure, SQInteger nparams, SQObjectPtr& outres) {
  _nmetamethodscall++;
  const bool ok = Call(closure, nparams, _top - nparams, outres, false);
  _nmetamethodscall--;
  Pop(nparams);
  return ok;
}

bool SQVM::CreateClassInstance(SQClass* theclass, SQObjectPtr& inst, SQObjectPtr& constructor) {
  inst = SQObjectPtr(theclass->CreateInstance());
  if (!theclass->GetConstructor(constructor)) constructor.Null();
  return true;
}

// ---- the interpreter ----

namespace {
inline SQInteger IntAdd(SQInteger a, SQInteger b) {
  return static_cast<SQInteger>(static_cast<SQUnsignedInteger>(a) + static_cast<SQUnsignedInteger>(b));
}
inline SQInteger IntSub(SQInteger a, SQInteger b) {
  return static_cast<SQInteger>(static_cast<SQUnsignedInteger>(a) - static_cast<SQUnsignedInteger>(b));
}
// Branch-free: bit r + 1 of the op's mask says whether the three-way result r satisfies it.
inline bool CompareInts(SQInteger op, SQInteger x, SQInteger y) {
  static constexpr uint8_t kHolds[] = {4, 6, 1, 3, 0, 2, 5};  // G GE L LE (3W) EQ NE
  const int r = (x > y) - (x < y);
  return (kHolds[op] >> (r + 1)) & 1;
}
inline SQInteger IntMul(SQInteger a, SQInteger b) {
  return static_cast<SQInteger>(static_cast<SQUnsignedInteger>(a) * static_cast<SQUnsignedInteger>(b));
}
}  // namespace

SQ_ALWAYS_INLINE bool SQVM::IsPlainCall(SQClosure* closure, SQInteger nargs) const {
  return closure->_plainargs == nargs && type(_debughook) == OT_NULL;
}

SQ_ALWAYS_INLINE const SQInstruction* SQVM::EnterPlainCall(SQClosure* closure, SQInteger target, SQInteger nargs,
                                                           SQInteger stackbase, bool root) {
  SQFunctionProto* func = closure->Proto();
  const SQInteger newtop = stackbase + func->_stacksize;
  if (!SQ_LIKELY(IsPlainCall(closure, nargs) && _callsstacksize < static_cast<SQInteger>(_callsstack.size()) &&
                 newtop + kMinStackOverhead <= static_cast<SQInteger>(_stack.size())))
    return nullptr;
  SQCallInfo* n = &_callsstack[static_cast<SQUnsignedInteger>(_callsstacksize++)];
  n->_prevstkbase = _stackbase;
  n->_prevtop = _top;
  n->_target = target;
  n->_root = root;
  // (_generator and _etraps are clear in every entry above the running frame: see PopCallInfo)
  // The closure sits in a register of the caller below the new frame, which nothing changes
  // while this frame runs (the call site sees that no outer is open on it), so the frame
  // borrows it instead of counting it.
  n->_closure._type = OT_CLOSURE;
  n->_closure._unVal.raw = 0;
  n->_closure._unVal.pClosure = closure;
  n->_borrowed = true;
  n->_plainret = !root && target != -1 && _stackbase + target < stackbase;
  n->_literals = func->_literals.data();
  const SQInstruction* start = func->_instructions.data();
  n->_ip = start;
  ci = n;
  _stackbase = stackbase;
  _top = newtop;
  return start;
}

SQ_ALWAYS_INLINE void SQVM::ReuseFrame(SQClosure* closure, SQInteger nparams, SQInteger stackbase) {
  SQObjectPtr keep(OT_CLOSURE, closure);  // its register may be in the part being released
  if (HasOpenOuters(_stackbase)) CloseOuters(_stackbase);
  for (SQInteger i = 0; i < nparams; ++i)
    _stack[static_cast<SQUnsignedInteger>(_stackbase + i)] =
        std::move(_stack[static_cast<SQUnsignedInteger>(stackbase + i)]);
  const SQInteger oldtop = _top;
  for (SQInteger i = _stackbase + nparams; i < oldtop; ++i) _stack[static_cast<SQUnsignedInteger>(i)].Null();
  EnterFrame(_stackbase, _stackbase + closure->Proto()->_stacksize, true);
  ci->_plainret = false;
  ci->DropClosure();
  ci->_closure = std::move(keep);
}

SQ_ALWAYS_INLINE const SQInstruction* SQVM::EnterPlainTailCall(SQClosure* closure, SQInteger nargs,
                                                               SQInteger stackbase) {
  if (!IsPlainCall(closure, nargs)) return nullptr;
  SQFunctionProto* func = closure->Proto();
  ReuseFrame(closure, nargs, stackbase);
  ci->_literals = func->_literals.data();
  const SQInstruction* start = func->_instructions.data();
  ci->_ip = start;
  return start;
}

bool SQVM::StartCall(SQClosure* closure, SQInteger target, SQInteger nargs, SQInteger stackbase, bool tailcall) {
  SQFunctionProto* func = closure->Proto();
  SQInteger paramssize = func->NParams();
  const SQInteger newtop = stackbase + func->_stacksize;
  if (func->_varparams) {
    paramssize--;
    if (nargs < paramssize) RaiseError("wrong number of parameters");
    const SQInteger nvargs = nargs - paramssize;
    SQArray* arr = SQArray::Create(_sharedstate, nvargs);
    SQObjectPtr arrobj(arr);
    for (SQInteger n = 0; n < nvargs; ++n) {
      SQObjectPtr& slot = _stack[static_cast<SQUnsignedInteger>(stackbase + paramssize + n)];
      arr->_values[static_cast<SQUnsignedInteger>(n)] = slot;
      slot.Null();
    }
    _stack[static_cast<SQUnsignedInteger>(stackbase + paramssize)] = arrobj;
  } else if (paramssize != nargs) {
    const SQInteger ndef = static_cast<SQInteger>(closure->_defaultparams.size());
    if (ndef && nargs < paramssize && (paramssize - nargs) <= ndef) {
      for (SQInteger n = nargs; n < paramssize; ++n)
        _stack[static_cast<SQUnsignedInteger>(stackbase + n)] =
            closure->_defaultparams[static_cast<SQUnsignedInteger>(ndef - (paramssize - n))];
    } else {
      RaiseError("wrong number of parameters");
    }
  }
  if (type(closure->_env) == OT_WEAKREF)
    _stack[static_cast<SQUnsignedInteger>(stackbase)] = _weakref(closure->_env)->_obj;
  if (tailcall) {
    ReuseFrame(closure, func->NParams(), stackbase);
  } else {
    EnterFrame(stackbase, newtop, false);
    ci->_target = target;
    ci->_closure = SQObjectPtr(OT_CLOSURE, closure);
  }
  ci->_literals = func->_literals.data();
  ci->_ip = func->_instructions.data();
  if (__builtin_expect(type(_debughook) != OT_NULL, 0) && _sharedstate->_debuginfo)
    CallDebugHook('c', func->_lineinfos.empty() ? 0 : func->_lineinfos[0]._line);
  return true;
}

bool SQVM::Return(SQInteger arg0, SQInteger arg1, SQObjectPtr& retval) {
  if (__builtin_expect(type(_debughook) != OT_NULL, 0) && _sharedstate->_debuginfo)
    CallDebugHook('r', _closure(ci->_closure)->Proto()->GetLine(ci->_ip - 1));
  const bool isroot = ci->_root;
  const SQInteger callerbase = ci->_prevstkbase;
  SQObjectPtr val;
  if (arg0 != kNoTarget) {
    // moved out unless an open outer may still read the slot when the frame closes
    SQObjectPtr& slot = _stack[static_cast<SQUnsignedInteger>(_stackbase + arg1)];
    if (_openouters)
      val = slot;
    else
      val = std::move(slot);
  }
  const SQInteger target = ci->_target;
  LeaveFrame();
  if (isroot)
    retval = std::move(val);
  else if (target != -1)
    _stack[static_cast<SQUnsignedInteger>(callerbase + target)] = std::move(val);
  return isroot;
}

bool SQVM::ResumeGenerator(SQGenerator* gen, SQObjectPtr& dest, bool raiseerror) {
  if (gen->_state == SQGenerator::eDead) RaiseError("resuming dead generator");
  if (gen->_state == SQGenerator::eRunning) RaiseError("resuming active generator");
  SQObjectPtr g(gen);
  if (!Execute(g, 0, _top, dest, raiseerror, ET_RESUME_GENERATOR)) throw SQVMError();
  return true;
}

bool SQVM::HandleException(SQInteger& traps, bool raiseerror) {
  SQObjectPtr currerror = _lasterror;
  if (!_errorreported && (_sharedstate->_notifyallexceptions || ((!traps || _uncatchable) && raiseerror))) {
    _errorreported = true;
    CallErrorHandler(currerror);
  }
  while (ci) {
    if (ci->_etraps > 0 && !_uncatchable) {
      SQExceptionTrap et = _etraps.back();
      _etraps.pop_back();
      traps--;
      ci->_etraps--;
      SQInteger last_top = _top;
      ci->_ip = et._ip;
      _top = et._stacksize;
      _stackbase = et._stackbase;
      if (HasOpenOuters(_top)) CloseOuters(_top);
      while (last_top >= _top) _stack[static_cast<SQUnsignedInteger>(last_top--)].Null();
      _stack[static_cast<SQUnsignedInteger>(_stackbase + et._extarget)] = currerror;
      _errorreported = false;
      return true;
    }
    if (ci->_generator) ci->_generator->Kill();
    const bool mustbreak = ci->_root;
    LeaveFrame();
    if (mustbreak) break;
  }
  _lasterror = currerror;
  if (_nnativecalls <= 1) _uncatchable = false;
  return false;
}

bool SQVM::Execute(SQObjectPtr& closure, SQInteger nargs, SQInteger stackbase, SQObjectPtr& outres, bool raiseerror,
                   ExecutionType et) {
  if (NativeNestingFull()) {
    _lasterror = SQObjectPtr(_sharedstate->Str("Native stack overflow"));
    return false;
  }
  NativeCallCount count(this);
  SQInteger traps = 0;
  try {
    switch (et) {
      case ET_CALL: {
        temp_reg = closure;
        SQObjectPtr clo = closure;
        StartCall(_closure(clo), _top - stackbase, nargs, stackbase, false);
        if (_closure(clo)->Proto()->_bgenerator) {  // the call makes the generator
          SQGenerator* gen = SQGenerator::Create(_sharedstate, _closure(clo));
          outres = SQObjectPtr(gen);
          gen->Yield(this, 0);
          LeaveFrame();
          return true;
        }
        ci->SetRoot(true);
        break;
      }
      case ET_RESUME_GENERATOR: {
        SQGenerator* gen = _generator(closure);
        gen->Resume(this, outres);
        ci->SetRoot(true);
        traps += ci->_etraps;
        break;
      }
      case ET_RESUME_VM:
      case ET_RESUME_THROW_VM:
        traps = _suspended_traps;
        ci->SetRoot(_suspended_root);
        _suspended = false;
        if (et == ET_RESUME_THROW_VM) throw SQVMError();
        break;
    }
  } catch (SQVMError&) {
    if (et != ET_RESUME_THROW_VM) return false;
    if (!HandleException(traps, raiseerror)) return false;
  }
  return RunRoot(outres, traps, raiseerror);
}

bool SQVM::RunRoot(SQObjectPtr& outres, SQInteger& traps, bool raiseerror) {
  for (;;) {
    try {
      return Run(outres, traps, raiseerror);
    } catch (SQVMError&) {
      if (!HandleException(traps, raiseerror)) return false;
    }
  }
}

#define A0 (in->_arg0)
#define A1 (in->_arg1)
#define A2 (in->_arg2)
#define A3 (in->_arg3)
#define STK(a) stk[a]
#define TARGET stk[in->_arg0]
#define RELOAD() (stk = _stack.data() + _stackbase, ip = ci->_ip, lits = ci->_literals)
#define SAVE_IP() (ci->_ip = ip)
// The right operand of a binary op: a literal when A3 has kLiteralOperand, else a register.
#define RHS ((A3 & kLiteralOperand) ? lits[A2] : STK(A2))
#define SUBOP (A3 & ~kLiteralOperand)
// A copy of a stack value for a helper that may call out (a metamethod, a native), which can
// grow the stack or write to it under a reference.
#define HELD(x) SQObjectPtr(x)
// The slow path of an op: `call` runs a helper (on HELD operands) that may raise an error or
// call out, with ip saved first for error reports and call-stack inspection; stk and ip are
// reloaded after, then `store` puts the helper's result `res` where the op wants it.
#define PROTECT(call, store) \
  {                          \
    SQObjectPtr res;         \
    SAVE_IP();               \
    call;                    \
    RELOAD();                \
    store;                   \
  }                          \
  NEXT()
// +, -, *: integers wrap, mixed numbers compute in float, anything else goes through ArithOp.
#define ARITH_FAST(opchar, intfn, floatop)                                              \
  {                                                                                     \
    const SQObjectPtr& a = STK(A1);                                                     \
    const SQObjectPtr& b = RHS;                                                         \
    const SQObjectType ta = type(a), tb = type(b);                                      \
    if ((ta | tb) == OT_INTEGER) {                                                      \
      TARGET = intfn(_integer(a), _integer(b));                                         \
      NEXT_FAST();                                                                      \
    }                                                                                   \
    if (ta & tb & SQOBJECT_NUMERIC) {                                                   \
      const SQFloat x = ta == OT_FLOAT ? _float(a) : static_cast<SQFloat>(_integer(a)); \
      const SQFloat y = tb == OT_FLOAT ? _float(b) : static_cast<SQFloat>(_integer(b)); \
      TARGET = x floatop y;                                                             \
      NEXT_FAST();                                                                      \
    }                                                                                   \
    PROTECT(ArithOp(opchar, res, HELD(a), HELD(b)), TARGET = std::move(res));           \
  }
// + and - with the immediate A1 on R(A2): as ARITH_FAST with an integer right operand.
#define ARITH_IMMEDIATE(opchar, intfn, floatop)                                                               \
  {                                                                                                           \
    const SQObjectPtr& a = STK(A2);                                                                           \
    if (type(a) == OT_INTEGER) {                                                                              \
      TARGET = intfn(_integer(a), A1);                                                                        \
      NEXT_FAST();                                                                                            \
    }                                                                                                         \
    if (type(a) == OT_FLOAT) {                                                                                \
      TARGET = _float(a) floatop static_cast<SQFloat>(A1);                                                    \
      NEXT_FAST();                                                                                            \
    }                                                                                                         \
    PROTECT(ArithOp(opchar, res, HELD(a), SQObjectPtr(static_cast<SQInteger>(A1))), TARGET = std::move(res)); \
  }
// == on two values: same-typed ones by their bits, others through IsEqual.
#define VALUES_EQUAL(a, b) (type(a) == type(b) ? _rawval(a) == _rawval(b) : IsEqual(a, b))
// Compare-and-jump: jumps by A1 unless STK(A0) <op A3> rhs holds.
#define JUMP_UNLESS_COMPARE(rhs)                                             \
  {                                                                          \
    const SQObjectPtr& a = STK(A0);                                          \
    const SQObjectPtr& b = (rhs);                                            \
    if ((type(a) | type(b)) == OT_INTEGER) {                                 \
      if (!CompareInts(A3, _integer(a), _integer(b))) ip += A1;              \
      NEXT_FAST();                                                           \
    }                                                                        \
    if (A3 >= CMP_EQ) {                                                      \
      if (VALUES_EQUAL(a, b) != (A3 == CMP_EQ)) ip += A1;                    \
      NEXT_FAST();                                                           \
    }                                                                        \
    if (sq_isnumeric(a) && sq_isnumeric(b)) {                                \
      if (!SqOrderHolds(A3, SqCompareNumbers(a, b))) ip += A1;               \
      NEXT_FAST();                                                           \
    }                                                                        \
    PROTECT(CmpOp(A3, HELD(a), HELD(b), res), if (SqIsFalse(res)) ip += A1); \
  }

SQ_ALWAYS_INLINE bool SQVM::CallValue(const SQObjectPtr& fn, SQInteger target, SQInteger nargs, SQInteger base,
                                      SQInteger traps, SQObjectPtr& outres) {
  if (type(fn) != OT_NATIVECLOSURE) {
    CallObject(fn, target, nargs, base);
    return false;
  }
  // natives take tail calls as plain calls; the native's frame holds the closure
  bool suspend;
  SQObjectPtr ret;
  CallNative(_nativeclosure(fn), nargs, base, ret, suspend);
  if (suspend) {
    _suspended = true;
    _suspended_target = target;
    _suspended_root = ci->_root;
    _suspended_traps = traps;
    outres = std::move(ret);
    return true;
  }
  if (target != -1) _stack[static_cast<SQUnsignedInteger>(_stackbase + target)] = std::move(ret);
  return false;
}

// Out of the interpreter loop: these calls are rare, and the loop's hot paths keep their registers.
__attribute__((noinline)) void SQVM::CallObject(const SQObjectPtr& fn, SQInteger target, SQInteger nargs,
                                                SQInteger base) {
  switch (type(fn)) {
    case OT_CLOSURE: {  // a generator function: the call makes the generator
      SQObjectPtr clo = fn;
      SQClosure* c = _closure(clo);
      StartCall(c, -1, nargs, base, false);
      SQGenerator* gen = SQGenerator::Create(_sharedstate, c);
      SQObjectPtr g(gen);
      gen->Yield(this, 0);
      LeaveFrame();
      if (target != -1) _stack[static_cast<SQUnsignedInteger>(_stackbase + target)] = std::move(g);
      return;
    }
    case OT_CLASS: {
      SQObjectPtr cls = fn, inst, ctor;
      CreateClassInstance(_class(cls), inst, ctor);
      if (target != -1) _stack[static_cast<SQUnsignedInteger>(_stackbase + target)] = inst;
      if (type(ctor) != OT_CLOSURE && type(ctor) != OT_NATIVECLOSURE) return;
      // The constructor's frame releases its arguments when it ends. When the result register is
      // one of them (a class called from a local), the arguments move above the caller's
      // registers first, so the instance stays in the result.
      SQInteger callbase = base;
      if (target != -1 && _stackbase + target >= base) {
        callbase = _top;
        EnsureStack(nargs);
        for (SQInteger n = 0; n < nargs; ++n)
          _stack[static_cast<SQUnsignedInteger>(callbase + n)] = _stack[static_cast<SQUnsignedInteger>(base + n)];
      }
      _stack[static_cast<SQUnsignedInteger>(callbase)] = inst;
      if (type(ctor) == OT_CLOSURE) {
        StartCall(_closure(ctor), -1, nargs, callbase, false);
      } else {
        bool suspend;
        SQObjectPtr ret;
        CallNative(_nativeclosure(ctor), nargs, callbase, ret, suspend);
      }
      return;
    }
    case OT_TABLE:
    case OT_USERDATA:
    case OT_INSTANCE: {
      SQObjectPtr obj = fn, mm;
      if (!GetMM(obj, MT_CALL, mm)) RaiseError("attempt to call '%s'", SqTypeName(type(obj)));
      EnsureStack(nargs + 1);
      Push(obj);
      for (SQInteger n = 0; n < nargs; ++n) Push(_stack[static_cast<SQUnsignedInteger>(base + n)]);
      SQObjectPtr res;
      if (!CallMetaMethod(mm, nargs + 1, res)) throw SQVMError();
      if (target != -1) _stack[static_cast<SQUnsignedInteger>(_stackbase + target)] = std::move(res);
      return;
    }
    default: RaiseError("attempt to call '%s'", SqTypeName(type(fn)));
  }
}

// Out of the loop (rare there: a register held a counted value), so the loop's hot paths keep
// their registers.
__attribute__((noinline)) void SQVM::SetMethodAndThis(SQObjectPtr& fnreg, SQObjectPtr& thisreg, SQObject fn,
                                                      SQObject self) {
  SQObjectPtr held(fn);
  thisreg = SQObjectPtr(self);
  fnreg = std::move(held);
}

// Out of the loop: inlined there, it left the loop's other ops slower.
__attribute__((noinline)) const SQObjectPtr* SQVM::RootSlot(const SQObjectPtr& self, const SQObjectPtr& key) {
  if (type(self) == OT_TABLE) {
    // (PREPCALL looks only string keys up in the table first)
    if (_table(self)->_delegate || type(key) != OT_STRING) return nullptr;
  } else if (type(self) == OT_INSTANCE) {
    const SQClass* c = _instance(self)->_class;
    if (!c || type(c->_metamethods[MT_GET]) != OT_NULL) return nullptr;
  } else {
    return nullptr;
  }
  if (type(_roottable) != OT_TABLE) return nullptr;
  if (SQTable* dd = _sharedstate->DefaultDelegate(type(self))) {
    if (dd->GetPtr(key)) return nullptr;
  }
  return _table(_roottable)->GetPtr(key);
}

bool SQVM::Run(SQObjectPtr& outres, SQInteger& traps, bool raiseerror) {
  // The running frame's registers, next instruction and literals, kept in locals.
  SQObjectPtr* stk;
  const SQInstruction* ip;
  const SQObjectPtr* lits;
  RELOAD();
// The instruction being run is the one before ip (one register less than a separate pointer).
#define in (ip - 1)
// An op starts with OPCODE when it may raise an error or call out anywhere (it stores ip into
// the frame first: error reports and call-stack inspection read it), with OPCODE_PURE when it
// cannot or does so only through PROTECT. Ops that build or unwind structure (returns, object
// creation, foreach steps, traps, closing outers, class tests, the line hook) end with NEXT,
// through the one dispatch point, which keeps their code small; the others end their fast
// paths with NEXT_FAST, a dispatch of their own. A path with a local that has a destructor in
// scope always ends with NEXT (a computed goto out of its scope would skip the destructor).
// clang-format off
#ifdef SQ_COMPUTED_GOTO
  static void* const kLabels[] = {
#define SQ_OP_LABEL(name) &&L_##name,
      SQ_OPCODES(SQ_OP_LABEL)
#undef SQ_OP_LABEL
  };
#define OPCODE(name) L_##name : ci->_ip = ip;
#define OPCODE_PURE(name) L_##name:
#define NEXT() goto dispatch
#define NEXT_FAST() do { ++ip; goto* kLabels[in->op]; } while (0)
dispatch:
  ++ip;
  goto* kLabels[in->op];
#else
#define OPCODE(name) case _OP_##name: ci->_ip = ip;
#define OPCODE_PURE(name) case _OP_##name:
#define NEXT() continue
#define NEXT_FAST() continue
  for (;;) {
    ++ip;
    switch (in->op) {
#endif
  // clang-format on
  OPCODE(LINE) {
    if (type(_debughook) != OT_NULL) {
      CallDebugHook('l', A1);
      RELOAD();
    }
    NEXT();
  }
  OPCODE_PURE(LOAD) {
    TARGET = lits[A1];
    NEXT_FAST();
  }
  OPCODE_PURE(LOADINT) {
    TARGET = static_cast<SQInteger>(A1);
    NEXT_FAST();
  }
  OPCODE_PURE(LOADFLOAT) {
    SQFloat f;
    memcpy(&f, &in->_arg1, sizeof f);
    TARGET = f;
    NEXT_FAST();
  }
  OPCODE_PURE(LOADNULLS) {
    for (SQInteger n = 0; n < A1; ++n) STK(A0 + n).Null();
    NEXT_FAST();
  }
  OPCODE_PURE(LOADBOOL) {
    TARGET = (A1 != 0);
    NEXT_FAST();
  }
  OPCODE_PURE(LOADROOT) {
    TARGET = _roottable;
    NEXT_FAST();
  }
  OPCODE_PURE(MOVE) {
    TARGET = STK(A1);
    NEXT_FAST();
  }
  OPCODE_PURE(DMOVE) {
    STK(A0) = STK(A1);
    STK(A2) = STK(A3);
    NEXT_FAST();
  }
  OPCODE_PURE(GETK) {
    const SQObjectPtr& self = STK(A2);
    const SQObjectPtr& key = lits[A1];
    if (type(self) == OT_TABLE) {
      if (SQObjectPtr* p = _table(self)->GetPtr(key)) {
        TARGET = SqRealVal(*p);
        NEXT_FAST();
      }
    } else if (type(self) == OT_INSTANCE) {
      if (const SQObjectPtr* m = _instance(self)->Member(key)) {
        TARGET = SqRealVal(*m);
        NEXT_FAST();
      }
    } else if (type(self) == OT_CLASS) {
      if (const SQObjectPtr* m = _class(self)->Member(key)) {
        TARGET = *m;
        NEXT_FAST();
      }
    }
    if (A2 == 0) {
      if (const SQObjectPtr* g = RootSlot(self, key)) {
        TARGET = SqRealVal(*g);
        NEXT_FAST();
      }
    }
    PROTECT(GetOrThrow(HELD(self), HELD(key), res, A2 == 0), TARGET = std::move(res));
  }
  OPCODE_PURE(GET) {
    const SQObjectPtr& self = STK(A1);
    const SQObjectPtr& key = STK(A2);
    if (type(self) == OT_TABLE) {
      if (SQObjectPtr* p = _table(self)->GetPtr(key)) {
        TARGET = SqRealVal(*p);
        NEXT_FAST();
      }
    } else if (type(self) == OT_ARRAY && type(key) == OT_INTEGER) {
      SQArray* a = _array(self);
      const SQInteger idx = _integer(key);
      if (idx >= 0 && idx < a->Size()) {
        TARGET = SqRealVal(a->_values[static_cast<SQUnsignedInteger>(idx)]);
        NEXT_FAST();
      }
    }
    PROTECT(GetOrThrow(HELD(self), HELD(key), res, A1 == 0), TARGET = std::move(res));
  }
  OPCODE_PURE(SET) {
    const SQObjectPtr& self = STK(A1);
    if (type(self) == OT_TABLE) {
      if (SQObjectPtr* p = _table(self)->GetPtr(STK(A2))) {
        *p = STK(A3);
        if (A0 != kNoTarget) TARGET = STK(A3);
        NEXT_FAST();
      }
    } else if (type(self) == OT_ARRAY && type(STK(A2)) == OT_INTEGER) {
      SQArray* a = _array(self);
      const SQInteger idx = _integer(STK(A2));
      if (idx >= 0 && idx < a->Size()) {
        a->_values[static_cast<SQUnsignedInteger>(idx)] = STK(A3);
        if (A0 != kNoTarget) TARGET = STK(A3);
        NEXT_FAST();
      }
    } else if (type(self) == OT_INSTANCE) {
      if (SQObjectPtr* field = _instance(self)->Field(STK(A2))) {
        *field = STK(A3);
        if (A0 != kNoTarget) TARGET = STK(A3);
        NEXT_FAST();
      }
    }
    PROTECT((res = STK(A3), SetOrThrow(HELD(self), HELD(STK(A2)), res, A1 == 0)), if (A0 != kNoTarget) TARGET = res);
  }
  OPCODE(NEWSLOT) {
    SQObjectPtr s = STK(A1), k = STK(A2), v = STK(A3);
    NewSlot(s, k, v, false);
    RELOAD();
    if (A0 != kNoTarget) TARGET = v;
    NEXT();
  }
  OPCODE(NEWSLOTA) {
    SQObjectPtr s = STK(A1), k = STK(A2), v = STK(A3);
    SQObjectPtr attrs;
    if (A0 & 1) attrs = STK(A2 - 1);
    if (type(s) != OT_CLASS) RaiseError("trying to add a member to a %s", SqTypeName(type(s)));
    SQClass* cls = _class(s);
    if (type(cls->_metamethods[MT_NEWMEMBER]) != OT_NULL) {
      SQObjectPtr mm = cls->_metamethods[MT_NEWMEMBER], res;
      EnsureStack(5);
      Push(s);
      Push(k);
      Push(v);
      Push(attrs);
      Push(SQObjectPtr((A0 & 2) != 0));
      if (!CallMetaMethod(mm, 5, res)) throw SQVMError();
    } else {
      NewSlot(s, k, v, (A0 & 2) != 0);
      if (A0 & 1) cls->SetAttributes(k, attrs);
    }
    RELOAD();
    NEXT();
  }
  OPCODE_PURE(DELETE) PROTECT(DeleteSlot(HELD(STK(A1)), HELD(STK(A2)), res), TARGET = std::move(res));
// PREPCALLK and PREPCALL, with the method's name key: R(A0) = R(A2)[key], R(A3) = R(A2).
#define PREPCALL_OP(keyexpr)                                                                                 \
  {                                                                                                          \
    const SQObjectPtr& key = (keyexpr);                                                                      \
    const SQObjectPtr& self = STK(A2);                                                                       \
    if (type(self) == OT_TABLE && type(key) == OT_STRING) {                                                  \
      if (SQObjectPtr* p = _table(self)->GetPtrOfString(key)) {                                              \
        const SQObject& found = SqRealVal(*p);                                                               \
        SQObjectPtr& thisreg = STK(A3);                                                                      \
        if (SQ_LIKELY(!((thisreg._type | TARGET._type) & SQOBJECT_REF_COUNTED))) {                           \
          /* neither register (A3 is A0 + 1) held a counted value: no release runs while they are written */ \
          SqAddRefRaw(found._type, found._unVal);                                                            \
          SqAddRefRaw(self._type, self._unVal);                                                              \
          static_cast<SQObject&>(thisreg) = self;                                                            \
          static_cast<SQObject&>(TARGET) = found;                                                            \
          NEXT_FAST();                                                                                       \
        }                                                                                                    \
        if (found._type == TARGET._type && found._unVal.raw == TARGET._unVal.raw && A0 != A2) {              \
          thisreg = self; /* the register already holds the function */                                      \
          NEXT_FAST();                                                                                       \
        }                                                                                                    \
        SetMethodAndThis(TARGET, thisreg, found, self);                                                      \
        NEXT();                                                                                              \
      }                                                                                                      \
      /* not in the table: the root table or the full lookup (RootSlot leaves keys of other types to it) */  \
    } else if (type(self) == OT_INSTANCE) {                                                                  \
      if (const SQObjectPtr* m = _instance(self)->Member(key)) {                                             \
        SQObjectPtr fn = SqRealVal(*m);                                                                      \
        STK(A3) = self;                                                                                      \
        TARGET = std::move(fn);                                                                              \
        NEXT();                                                                                              \
      }                                                                                                      \
    } else if (type(key) == OT_STRING && type(self) != OT_USERDATA && type(self) != OT_CLASS) {              \
      /* methods of arrays, strings, numbers, functions, generators and threads come from */                 \
      /* their default delegate */                                                                           \
      if (SQTable* dd = _sharedstate->DefaultDelegate(type(self))) {                                         \
        if (SQObjectPtr* p = dd->GetPtr(key)) {                                                              \
          STK(A3) = self;                                                                                    \
          TARGET = *p;                                                                                       \
          NEXT_FAST();                                                                                       \
        }                                                                                                    \
      }                                                                                                      \
    }                                                                                                        \
    if (A2 == 0) {                                                                                           \
      if (const SQObjectPtr* g = RootSlot(self, key)) {                                                      \
        SQObjectPtr fn = SqRealVal(*g);                                                                      \
        STK(A3) = self;                                                                                      \
        TARGET = std::move(fn);                                                                              \
        NEXT();                                                                                              \
      }                                                                                                      \
    }                                                                                                        \
    SQObjectPtr s = self; /* this, also when the lookup changes its register */                              \
    PROTECT(GetOrThrow(s, HELD(key), res, A2 == 0), (STK(A3) = s, TARGET = std::move(res)));                 \
  }
  OPCODE_PURE(PREPCALLK) PREPCALL_OP(lits[A1]);
  OPCODE_PURE(PREPCALL) PREPCALL_OP(STK(A1));
  OPCODE_PURE(CALL) {
    // a plain call of a script function runs inline: the frame is entered here
    const SQObjectPtr& fn = STK(A1);
    if (SQ_LIKELY(type(fn) == OT_CLOSURE && A1 < A2)) {
      SQClosure* c = _closure(fn);
      // (an outer open on the closure's register would let the callee overwrite it)
      if (SQ_LIKELY(!HasOpenOuterAt(_stackbase + A1))) {
        SAVE_IP();
        const SQInstruction* start = EnterPlainCall(c, A0 == kNoTarget ? -1 : A0, A3, _stackbase + A2);
        if (SQ_LIKELY(start != nullptr)) {
          stk = _stack.data() + _stackbase;
          ip = start;
          lits = ci->_literals;
          NEXT_FAST();
        }
      }
    } else if (type(fn) == OT_NATIVECLOSURE) {
      SAVE_IP();
      // a native suspending the thread ends the loop
      if (CallValue(fn, A0 == kNoTarget ? -1 : A0, A3, _stackbase + A2, traps, outres)) return true;
      RELOAD();
      NEXT_FAST();
    }
  }
  // else on into TAILCALL, which tells them apart
  OPCODE(TAILCALL) {
    if (type(STK(A1)) == OT_CLOSURE && !_closure(STK(A1))->Proto()->_bgenerator) {
      // the closure stays referenced by its register during the call
      SQClosure* c = _closure(STK(A1));
      const SQInteger newbase = _stackbase + A2;
      if (in->op == _OP_TAILCALL && !ci->_generator && ci->_etraps == 0) {
        // a tail call: the callee takes over this frame
        if (const SQInstruction* start = EnterPlainTailCall(c, A3, newbase)) {
          stk = _stack.data() + _stackbase;
          ip = start;
          lits = ci->_literals;
          NEXT_FAST();
        }
        StartCall(c, ci->_target, A3, newbase, true);
        RELOAD();
        NEXT_FAST();
      }
      const SQInteger target = A0 == kNoTarget ? -1 : A0;
      // (an outer open on the closure's register would let the callee overwrite it)
      if (A1 < A2 && !HasOpenOuterAt(_stackbase + A1)) {
        if (const SQInstruction* start = EnterPlainCall(c, target, A3, newbase)) {
          stk = _stack.data() + newbase;
          ip = start;
          lits = c->Proto()->_literals.data();
          NEXT_FAST();
        }
      }
      StartCall(c, target, A3, newbase, false);
      RELOAD();
      NEXT_FAST();
    }
    // a native suspending the thread ends the loop
    if (CallValue(STK(A1), A0 == kNoTarget ? -1 : A0, A3, _stackbase + A2, traps, outres)) return true;
    RELOAD();
    NEXT_FAST();
  }
  OPCODE_PURE(RETURN) {
    if (SQ_LIKELY(type(_debughook) == OT_NULL && !HasOpenOuters(_stackbase))) {
      if (SQ_LIKELY(ci->_plainret)) {
        // a plain return into a script caller's register below this frame, no outer open on
        // it: the value goes there first, then the frame is released
        SQCallInfo* const leaving = ci;
        SQObjectPtr& slot = _stack[static_cast<SQUnsignedInteger>(leaving->_prevstkbase + leaving->_target)];
        // the old value may be the closure this frame borrows: it goes once the frame is left
        const SQObject old = slot;
        if (A0 != kNoTarget) {
          SQObjectPtr& val = STK(A1);
          // field by field: the value is often just written so (a whole copy would stall)
          slot._type = val._type;
          slot._unVal = val._unVal;
          val._type = OT_NULL;
          val._unVal.raw = 0;
        } else {
          slot._type = OT_NULL;
          slot._unVal.raw = 0;
        }
        // the frame goes (a frame entered from a script lies above its caller's); its borrowed
        // closure is dropped without a count (the flags are set anew when the entry is reused)
        const SQInteger last_top = _top;
        const SQInteger last_stackbase = _stackbase;
        --_callsstacksize;
        leaving->_closure._type = OT_NULL;
        leaving->_closure._unVal.raw = 0;
        _stackbase = leaving->_prevstkbase;
        _top = leaving->_prevtop;
        SQCallInfo* const caller = leaving - 1;
        ci = caller;
        SQObjectPtr* const slots = _stack.data();
        // the caller's frame is read before the release: it holds unless an object died
        stk = slots + _stackbase;
        ip = caller->_ip;
        lits = caller->_literals;
        if (__builtin_expect(
                ReleaseFrameSlots(old, slots + (last_stackbase < _top ? last_stackbase : _top), slots + last_top), 0))
          RELOAD();  // (a release hook may have used the VM)
        NEXT_FAST();
      }
      if (!ci->_generator) {
        SQObjectPtr val;
        if (A0 != kNoTarget) val = std::move(STK(A1));
        if (__builtin_expect(ci->_root, 0)) {
          // the end of a call from native code: the value goes to the caller's result
          LeaveOuterlessFrame();
          outres = std::move(val);
          return true;
        }
        const SQInteger target = ci->_target;
        const SQInteger dest = ci->_prevstkbase + target;
        LeaveOuterlessFrame();
        if (target != -1) _stack[static_cast<SQUnsignedInteger>(dest)] = std::move(val);
        // (the release may have run a hook that used the VM: the caller's frame is read anew)
        RELOAD();
        NEXT();
      }
    }
    SAVE_IP();
    if (ci->_generator) ci->_generator->Kill();
    if (Return(A0, A1, outres)) return true;
    RELOAD();
    NEXT();
  }
  OPCODE_PURE(ADD) ARITH_FAST('+', IntAdd, +);
  OPCODE_PURE(SUB) ARITH_FAST('-', IntSub, -);
  OPCODE_PURE(MUL) ARITH_FAST('*', IntMul, *);
  OPCODE_PURE(ADDI) ARITH_IMMEDIATE('+', IntAdd, +);
  OPCODE_PURE(SUBI) ARITH_IMMEDIATE('-', IntSub, -);
  OPCODE_PURE(DIV)
  OPCODE_PURE(MOD) {
    if ((type(STK(A1)) | type(RHS)) == OT_INTEGER) {
      const SQInteger x = _integer(STK(A1)), y = _integer(RHS);
      if (y != 0 && y != -1) {  // zero and -1 (overflow) take the general path
        TARGET = in->op == _OP_DIV ? x / y : x % y;
        NEXT_FAST();
      }
    }
    PROTECT(ArithOp(in->op == _OP_DIV ? '/' : '%', res, HELD(STK(A1)), HELD(RHS)), TARGET = std::move(res));
  }
  OPCODE_PURE(BITW) {
    if ((type(STK(A1)) | type(RHS)) == OT_INTEGER) {
      TARGET = SqIntBitwise(SUBOP, _integer(STK(A1)), _integer(RHS));
      NEXT_FAST();
    }
    PROTECT(BitwOp(SUBOP, res, HELD(STK(A1)), HELD(RHS)), TARGET = std::move(res));
  }
  OPCODE_PURE(EQ)
  OPCODE_PURE(NE) {
    const SQObjectPtr& a = STK(A1);
    const SQObjectPtr& b = RHS;
    const bool eq = VALUES_EQUAL(a, b);
    TARGET = in->op == _OP_EQ ? eq : !eq;
    NEXT_FAST();
  }
  OPCODE_PURE(CMP) {
    const SQObjectPtr& a = STK(A1);
    const SQObjectPtr& b = RHS;
    if ((type(a) | type(b)) == OT_INTEGER) {
      const SQInteger x = _integer(a), y = _integer(b);
      if (SUBOP == CMP_3W)
        TARGET = static_cast<SQInteger>((x > y) - (x < y));
      else
        TARGET = CompareInts(SUBOP, x, y);
      NEXT_FAST();
    }
    if (SUBOP != CMP_3W && sq_isnumeric(a) && sq_isnumeric(b)) {
      TARGET = SqOrderHolds(SUBOP, SqCompareNumbers(a, b));
      NEXT_FAST();
    }
    PROTECT(CmpOp(SUBOP, HELD(a), HELD(b), res), TARGET = std::move(res));
  }
  OPCODE_PURE(JMP) {
    ip += A1;
    NEXT_FAST();
  }
  OPCODE_PURE(JZ) {
    if (SqIsFalse(STK(A0))) ip += A1;
    NEXT_FAST();
  }
  OPCODE_PURE(JCMP) JUMP_UNLESS_COMPARE(STK(A2));
  OPCODE_PURE(JCMPK) JUMP_UNLESS_COMPARE(lits[A2]);
  OPCODE_PURE(JCMPI) {
    const SQObjectPtr& a = STK(A0);
    const SQInteger y = static_cast<int8_t>(A2);
    if (type(a) == OT_INTEGER) {
      if (!CompareInts(A3, _integer(a), y)) ip += A1;
      NEXT_FAST();
    }
    const SQObjectPtr b(y);
    if (A3 >= CMP_EQ) {
      if (IsEqual(a, b) != (A3 == CMP_EQ)) ip += A1;
      NEXT();
    }
    if (type(a) == OT_FLOAT) {
      if (!SqOrderHolds(A3, SqCompareNumbers(a, b))) ip += A1;
      NEXT();
    }
    PROTECT(CmpOp(A3, HELD(a), b, res), if (SqIsFalse(res)) ip += A1);
  }
  OPCODE_PURE(AND) {
    if (SqIsFalse(STK(A2))) {
      TARGET = STK(A2);
      ip += A1;
    }
    NEXT_FAST();
  }
  OPCODE_PURE(OR) {
    if (!SqIsFalse(STK(A2))) {
      TARGET = STK(A2);
      ip += A1;
    }
    NEXT_FAST();
  }
  OPCODE_PURE(NOT) {
    TARGET = SqIsFalse(STK(A1));
    NEXT_FAST();
  }
  OPCODE_PURE(NEG) PROTECT(NegOp(res, HELD(STK(A1))), TARGET = std::move(res));
  OPCODE(BWNOT) {
    if (type(STK(A1)) != OT_INTEGER) RaiseError("attempt to perform a bitwise op on a %s", SqTypeName(type(STK(A1))));
    TARGET = static_cast<SQInteger>(~_integer(STK(A1)));
    NEXT_FAST();
  }
  OPCODE_PURE(INC)
  OPCODE_PURE(PINC) {
    const SQObjectPtr step(static_cast<SQInteger>(static_cast<int8_t>(A3)));
    PROTECT(DerefInc('+', res, HELD(STK(A1)), HELD(STK(A2)), step, in->op == _OP_PINC), TARGET = std::move(res));
  }
  OPCODE_PURE(INCL)
  OPCODE_PURE(PINCL) {
    SQObjectPtr& o = STK(A1);
    const SQInteger diff = static_cast<int8_t>(A3);
    if (type(o) == OT_INTEGER) {
      const SQInteger old = _integer(o);
      o = IntAdd(old, diff);
      TARGET = in->op == _OP_PINCL ? old : _integer(o);
      NEXT_FAST();
    }
    const SQObjectPtr old = o;
    PROTECT(ArithOp('+', res, old, SQObjectPtr(diff)), (STK(A1) = res, TARGET = in->op == _OP_PINCL ? old : res));
  }
  OPCODE_PURE(COMPARITH) {
    const SQInteger self = (static_cast<SQUnsignedInteger>(A1) & 0xFFFF0000u) >> 16, value = A1 & 0xFFFF;
    PROTECT(DerefInc(A3, res, HELD(STK(self)), HELD(STK(A2)), HELD(STK(value)), false), TARGET = std::move(res));
  }
  OPCODE_PURE(GETOUTER) {
    SQOuter* o = _outer(_closure(ci->_closure)->_outervalues[static_cast<SQUnsignedInteger>(A1)]);
    TARGET = *o->_valptr;
    NEXT_FAST();
  }
  OPCODE_PURE(SETOUTER) {
    SQOuter* o = _outer(_closure(ci->_closure)->_outervalues[static_cast<SQUnsignedInteger>(A1)]);
    *o->_valptr = STK(A2);
    if (A0 != kNoTarget) TARGET = STK(A2);
    NEXT_FAST();
  }
  OPCODE(NEWOBJ) {
    switch (A3) {
      case NOT_TABLE: TARGET = SQObjectPtr(SQTable::Create(_sharedstate, A1)); break;
      case NOT_ARRAY: {
        SQArray* a = SQArray::Create(_sharedstate, 0);
        a->_values.reserve(static_cast<SQUnsignedInteger>(A1));
        TARGET = SQObjectPtr(a);
        break;
      }
      default: {
        SQClass* base = nullptr;
        if (A1 != -1) {
          if (type(STK(A1)) != OT_CLASS) RaiseError("trying to inherit from a %s", SqTypeName(type(STK(A1))));
          base = _class(STK(A1));
        }
        SQObjectPtr attrs;
        if (A2 != kNoTarget) attrs = STK(A2);
        SQObjectPtr cls(SQClass::Create(_sharedstate, base));
        _class(cls)->_attributes = attrs;
        if (base && type(base->_metamethods[MT_INHERITED]) != OT_NULL) {
          SQObjectPtr mm = base->_metamethods[MT_INHERITED], res;
          EnsureStack(2);
          Push(cls);
          Push(attrs);
          if (!CallMetaMethod(mm, 2, res)) throw SQVMError();
          RELOAD();
        }
        TARGET = std::move(cls);
        break;
      }
    }
    NEXT();
  }
  OPCODE_PURE(APPENDARRAY) {
    SQArray* a = _array(STK(A0));
    switch (A2) {
      case AAT_STACK: a->Append(STK(A1)); break;
      case AAT_LITERAL: a->Append(lits[A1]); break;
      case AAT_INT: a->Append(SQObjectPtr(static_cast<SQInteger>(A1))); break;
      case AAT_FLOAT: {
        SQFloat f;
        memcpy(&f, &in->_arg1, sizeof f);
        a->Append(SQObjectPtr(f));
        break;
      }
      default: a->Append(SQObjectPtr(A1 != 0)); break;
    }
    NEXT();
  }
  OPCODE(CLOSURE) {
    SQClosure* c = _closure(ci->_closure);
    SQFunctionProto* fp = _funcproto(c->Proto()->_functions[static_cast<SQUnsignedInteger>(A1)]);
    SQClosure* nc = SQClosure::Create(_sharedstate, fp);
    SQObjectPtr ncobj(nc);
    for (SQUnsignedInteger n = 0; n < fp->_outervalues.size(); ++n) {
      const SQOuterVar& ov = fp->_outervalues[n];
      if (ov._kind == SQOuterVar::kLocal)
        FindOuter(nc->_outervalues[n], _stackbase + ov._src);
      else
        nc->_outervalues[n] = c->_outervalues[static_cast<SQUnsignedInteger>(ov._src)];
    }
    for (SQUnsignedInteger n = 0; n < fp->_defaultparams.size(); ++n)
      nc->_defaultparams[n] = STK(fp->_defaultparams[n]);
    TARGET = std::move(ncobj);
    NEXT();
  }
  OPCODE(FOREACH) {
    // arrays and tables step inline while the iterator holds a position (null: the start)
    const SQObjectPtr& cont = STK(A0);
    SQObjectPtr* slots = &STK(A2);  // key, value, iterator
    const SQObjectType itype = type(slots[2]);
    if ((itype == OT_INTEGER || itype == OT_NULL) && (type(cont) == OT_ARRAY || type(cont) == OT_TABLE)) {
      const SQInteger pos = itype == OT_NULL ? 0 : _integer(slots[2]);
      const SQInteger next = type(cont) == OT_ARRAY ? _array(cont)->Next(pos, slots[0], slots[1])
                                                    : _table(cont)->Next(pos, slots[0], slots[1]);
      if (next < 0) {
        ip += A1;
        NEXT();
      }
      slots[2] = next;
      ++ip;  // over POSTFOREACH
      NEXT();
    }
    int jump = 1;
    const bool more = ForEach(_stackbase + A0, _stackbase + A2, jump, raiseerror && traps == 0);
    RELOAD();
    ip += more ? jump : A1;
    NEXT();
  }
  OPCODE_PURE(POSTFOREACH) {
    if (type(STK(A0)) == OT_GENERATOR && _generator(STK(A0))->_state == SQGenerator::eDead) ip += A1 - 1;
    NEXT();
  }
  OPCODE_PURE(TYPEOF) PROTECT(TypeOf(HELD(STK(A1)), res), TARGET = std::move(res));
  OPCODE(INSTANCEOF) {
    if (type(STK(A2)) != OT_CLASS)
      RaiseError("cannot apply instanceof between a %s and a %s", SqTypeName(type(STK(A1))), SqTypeName(type(STK(A2))));
    TARGET = type(STK(A1)) == OT_INSTANCE ? _instance(STK(A1))->InstanceOf(_class(STK(A2))) : false;
    NEXT();
  }
  OPCODE(EXISTS) {
    SQObjectPtr k = STK(A1), s = STK(A2), tmp;
    const bool found = Get(s, k, tmp, true, false);
    RELOAD();
    TARGET = found;
    NEXT();
  }
  OPCODE_PURE(CLONE) PROTECT(Clone(HELD(STK(A1)), res), TARGET = std::move(res));
  OPCODE(THROW) {
    _lasterror = STK(A0);
    throw SQVMError();
  }
  OPCODE(PUSHTRAP) {
    SQExceptionTrap et;
    et._stackbase = _stackbase;
    et._stacksize = _top;
    et._ip = ip + A1;
    et._extarget = A0;
    _etraps.push_back(et);
    traps++;
    ci->_etraps++;
    NEXT();
  }
  OPCODE_PURE(POPTRAP) {
    for (SQInteger n = 0; n < A0; ++n) {
      _etraps.pop_back();
      traps--;
      ci->_etraps--;
    }
    NEXT();
  }
  OPCODE(YIELD) {
    if (!ci->_generator)
      RaiseError("trying to yield a '%s',only genenerator can be yielded", SqTypeName(type(ci->_closure)));
    SQObjectPtr val;
    if (A0 != kNoTarget) val = STK(A1);
    traps -= ci->_etraps;
    ci->_generator->Yield(this, 0);
    const bool isroot = ci->_root;
    LeaveFrame();
    outres = std::move(val);
    if (isroot) return true;
    RELOAD();
    NEXT();
  }
  OPCODE(RESUME) {
    if (type(STK(A1)) != OT_GENERATOR)
      RaiseError("trying to resume a '%s',only genenerator can be resumed", SqTypeName(type(STK(A1))));
    PROTECT(ResumeGenerator(_generator(HELD(STK(A1))), res, raiseerror && traps == 0), TARGET = std::move(res));
  }
  OPCODE_PURE(GETBASE) {
    SQClosure* c = _closure(ci->_closure);
    if (c->_base)
      TARGET = SQObjectPtr(c->_base);
    else
      TARGET.Null();
    NEXT();
  }
  OPCODE(CLOSE) {
    if (HasOpenOuters(_stackbase + A1)) CloseOuters(_stackbase + A1);
    NEXT();
  }
#ifndef SQ_COMPUTED_GOTO
}
}
#endif
}
#undef in
