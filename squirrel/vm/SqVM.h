// A VM thread: value stack, call frames, exception traps, open outers, and the interpreter.
#pragma once
#include "SqState.h"

// Thrown inside the VM when a script error is raised; the error value is in _lasterror.
struct SQVMError {};

struct SQVM : public SQCollectable {
  enum ExecutionType { ET_CALL, ET_RESUME_GENERATOR, ET_RESUME_VM, ET_RESUME_THROW_VM };

  SQVM(SQSharedState* ss);
  ~SQVM() override;
  bool Init(SQVM* friendvm, SQInteger stacksize);
  void Release() override;
  void Finalize() override;
  void Mark(SQCollector& c) override;
  SQObjectType GetType() override { return OT_THREAD; }

  // Calls closure with nparams values at stackbase (this first). False on error.
  bool Call(SQObjectPtr& closure, SQInteger nparams, SQInteger stackbase, SQObjectPtr& outres, bool raiseerror);
  // Calls closure with the root table as this and a, b as arguments, without the error
  // handler; for natives that call a script function many times. The caller keeps closure
  // referenced during the call. False on error.
  bool CallWithTwoArgs(SQObjectPtr& closure, const SQObject& a, const SQObject& b, SQObjectPtr& outres);
  bool Execute(SQObjectPtr& closure, SQInteger nargs, SQInteger stackbase, SQObjectPtr& outres, bool raiseerror,
               ExecutionType et = ET_CALL);
  bool CallNative(SQNativeClosure* nclosure, SQInteger nargs, SQInteger newbase, SQObjectPtr& retval, bool& suspend);
  void CallErrorHandler(SQObjectPtr& e);
  // True when no further native call or interpreter entry may nest.
  bool NativeNestingFull() const { return _sharedstate->_nativenesting >= _nativelimit; }
  void CallDebugHook(SQInteger evtype, SQInteger line);
  bool CallMetaMethod(SQObjectPtr& closure, SQInteger nparams, SQObjectPtr& outres);

  // Object operations (throw SQVMError on failure unless noted).
  bool Get(const SQObjectPtr& self, const SQObjectPtr& key, SQObjectPtr& dest, bool raw,
           bool selfisthis);  // false when missing (no error set)
  void GetOrThrow(const SQObjectPtr& self, const SQObjectPtr& key, SQObjectPtr& dest, bool selfisthis);
  bool Set(const SQObjectPtr& self, const SQObjectPtr& key, const SQObjectPtr& val,
           bool selfisthis);  // false when missing
  void SetOrThrow(const SQObjectPtr& self, const SQObjectPtr& key, const SQObjectPtr& val, bool selfisthis);
  void NewSlot(const SQObjectPtr& self, const SQObjectPtr& key, const SQObjectPtr& val, bool bstatic);
  void DeleteSlot(const SQObjectPtr& self, const SQObjectPtr& key, SQObjectPtr& res);
  void Clone(const SQObjectPtr& self, SQObjectPtr& target);
  SQInteger ObjCmp(const SQObjectPtr& o1, const SQObjectPtr& o2);
  bool IsEqual(const SQObjectPtr& o1, const SQObjectPtr& o2);
  void ToString(const SQObjectPtr& o, SQObjectPtr& res);
  SQString* PrintObjVal(const SQObject& o);
  void TypeOf(const SQObjectPtr& obj1, SQObjectPtr& dest);
  void ArithOp(SQInteger op, SQObjectPtr& trg, const SQObjectPtr& o1, const SQObjectPtr& o2);
  void BitwOp(SQInteger op, SQObjectPtr& trg, const SQObjectPtr& o1, const SQObjectPtr& o2);
  void NegOp(SQObjectPtr& trg, const SQObjectPtr& o);
  void StringCat(const SQObjectPtr& str, const SQObjectPtr& obj, SQObjectPtr& dest);
  bool ArithMetaMethod(SQInteger op, const SQObjectPtr& o1, const SQObjectPtr& o2, SQObjectPtr& dest);
  void CmpOp(SQInteger op, const SQObjectPtr& o1, const SQObjectPtr& o2, SQObjectPtr& res);
  // foreach step over the container at stack index o1; key, value and iterator live at
  // stack indices base, base+1, base+2. False when iteration is over.
  bool ForEach(SQInteger o1, SQInteger base, int& jump, bool raiseerror);
  bool GetMM(const SQObjectPtr& o, SQInteger mm, SQObjectPtr& closure);
  void DerefInc(SQInteger op, SQObjectPtr& target, const SQObjectPtr& self, const SQObjectPtr& key,
                const SQObjectPtr& incr, bool postfix);
  SQTable* GetDefaultDelegate(const SQObjectPtr& o);
  bool CreateClassInstance(SQClass* theclass, SQObjectPtr& inst, SQObjectPtr& constructor);

  [[noreturn]] void RaiseError(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  [[noreturn]] void RaiseIdxError(const SQObjectPtr& key);
  [[noreturn]] void RaiseCompareError(const SQObject& o1, const SQObject& o2);
  [[noreturn]] void RaiseParamTypeError(SQInteger nparam, SQInteger typemask, SQInteger type);

  bool StartCall(SQClosure* closure, SQInteger target, SQInteger nargs, SQInteger stackbase, bool tailcall);
  // Enters a call that needs no argument adjustment, environment, hook or growth and returns
  // the callee's first instruction; null (nothing done) otherwise.
  // root: the frame is a call from native code (its return ends the loop that runs it).
  const SQInstruction* EnterPlainCall(SQClosure* closure, SQInteger target, SQInteger nargs, SQInteger stackbase,
                                      bool root = false);
  // True when a call of closure with nargs arguments needs no adjustment, environment or hook.
  bool IsPlainCall(SQClosure* closure, SQInteger nargs) const;
  // The same for a tail call, which reuses the running frame.
  const SQInstruction* EnterPlainTailCall(SQClosure* closure, SQInteger nargs, SQInteger stackbase);
  // Moves nparams values at stackbase down to the running frame's base, releases the rest of
  // the frame and makes closure its function (a tail call).
  void ReuseFrame(SQClosure* closure, SQInteger nparams, SQInteger stackbase);
  // A call of fn (a value on the stack) other than a script function's: a native, a generator
  // function (makes the generator), a class (makes an instance and starts its constructor)
  // or a value with a _call metamethod; nargs arguments from stack index base on, the result
  // to register target of the running frame (-1: none). True when a native suspended the
  // thread (its value in outres).
  bool CallValue(const SQObjectPtr& fn, SQInteger target, SQInteger nargs, SQInteger base, SQInteger traps,
                 SQObjectPtr& outres);
  // The root table's slot for key when a lookup of key on `this` (self) that self itself does not
  // hold ends there: self is a table without delegate or an instance whose class has no _get, and
  // the default delegate of self's type has no key. Null when the full lookup has to decide (also
  // for a table self and a key other than a string).
  const SQObjectPtr* RootSlot(const SQObjectPtr& self, const SQObjectPtr& key);
  // thisreg = self, then fnreg = fn (both values as they were before either register changed).
  void SetMethodAndThis(SQObjectPtr& fnreg, SQObjectPtr& thisreg, SQObject fn, SQObject self);
  // CallValue for a value that is not a native.
  void CallObject(const SQObjectPtr& fn, SQInteger target, SQInteger nargs, SQInteger base);
  bool Run(SQObjectPtr& outres, SQInteger& traps, bool raiseerror);
  // Runs the root frame just started until it returns, handling errors raised meanwhile.
  bool RunRoot(SQObjectPtr& outres, SQInteger& traps, bool raiseerror);
  bool HandleException(SQInteger& traps, bool raiseerror);
  bool Return(SQInteger arg0, SQInteger arg1, SQObjectPtr& retval);
  bool ResumeGenerator(SQGenerator* gen, SQObjectPtr& dest, bool raiseerror);

  // stack
  void Push(const SQObjectPtr& o) { _stack[static_cast<SQUnsignedInteger>(_top++)] = o; }
  void Pop() { _stack[static_cast<SQUnsignedInteger>(--_top)].Null(); }
  void Pop(SQInteger n) {
    for (SQInteger i = 0; i < n; ++i) Pop();
  }
  void Remove(SQInteger n);
  SQObjectPtr& Top() { return _stack[static_cast<SQUnsignedInteger>(_top - 1)]; }
  SQObjectPtr& GetUp(SQInteger n) { return _stack[static_cast<SQUnsignedInteger>(_top + n)]; }
  SQObjectPtr& GetAt(SQInteger n) { return _stack[static_cast<SQUnsignedInteger>(n)]; }
  // Grows the stack so that _top + needed (and the VM's reserve) fits.
  bool EnsureStack(SQInteger needed) {
    if (__builtin_expect(_top + needed + kStackReserve > static_cast<SQInteger>(_stack.size()), 0)) GrowStack(needed);
    return true;
  }
  void GrowStack(SQInteger needed);
  static constexpr SQInteger kStackReserve = 15;  // slots kept free above _top

  // frames
  bool EnterFrame(SQInteger newbase, SQInteger newtop, bool tailcall);
  void GrowCallStack();
  void GrowStackFor(SQInteger newtop);
  void LeaveFrame();
  // LeaveFrame's parts: the call frame goes; the stack slots floor .. top (both inclusive, top
  // below the stack's size) release what they hold from the top down.
  void PopCallInfo();
  void LeaveOuterlessFrame();
  void ReleaseSlotsDown(SQInteger top, SQInteger floor);
  // The same for the stack slots *b .. *t, out of the interpreter loop, then last (a value moved
  // out of the stack). False: no object died (no code ran, the VM is as it was).
  bool ReleaseFrameSlots(SQObject last, SQObjectPtr* b, SQObjectPtr* t);
  // ReleaseFrameSlots one slot at a time, after dead (when not null), the value of the slot
  // above top, lost its last count. True (code may have run).
  bool ReleaseSlotsFrom(SQObject last, SQRefCounted* dead, SQInteger top, SQInteger floor);
  void FindOuter(SQObjectPtr& target, SQInteger stackidx);
  void CloseOuters(SQInteger stackidx);
  // True when an outer is open on a stack slot at or above stackidx.
  bool HasOpenOuters(SQInteger stackidx) const { return _openouters && _openouters->_idx >= stackidx; }
  // True when an outer is open on the stack slot stackidx.
  bool HasOpenOuterAt(SQInteger stackidx) const {
    for (const SQOuter* p = _openouters; p && p->_idx >= stackidx; p = p->_next)
      if (p->_idx == stackidx) return true;
    return false;
  }
  void RelocateOuters(SQObjectPtr* oldbase);

  SQObjectPtrVec _stack;
  SQInteger _top = 0;
  SQInteger _stackbase = 0;
  SqVec<SQCallInfo> _callsstack;
  SQInteger _callsstacksize = 0;
  SQCallInfo* ci = nullptr;
  SqVec<SQExceptionTrap> _etraps;
  SQOuter* _openouters = nullptr;
  SQObjectPtr _roottable;
  SQObjectPtr _lasterror;
  SQObjectPtr _errorhandler;
  SQObjectPtr _debughook;
  SQObjectPtr temp_reg;
  SQSharedState* _sharedstate;
  SQInteger _nnativecalls = 0;  // native calls and interpreter entries under way in this thread
  // A native call or interpreter entry fails while this many are under way in all threads
  // (more while the error handler runs).
  static constexpr SQInteger kMaxNativeCalls = 200;
  SQInteger _nativelimit = kMaxNativeCalls;
  SQInteger _nmetamethodscall = 0;
  SQInteger _handlerdepth = 0;  // call depth where the error handler was entered, 0 outside it
  bool _suspended = false;
  bool _errorreported = false;
  bool _indebughook = false;
  bool _uncatchable = false;
  SQInteger _suspended_traps = 0;
  bool _suspended_root = false;
  SQInteger _suspended_target = -1;
  SQUserPointer _foreignptr = nullptr;
};
