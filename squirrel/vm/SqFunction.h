// Functions: compiled prototypes, script closures with their outers (captured variables),
// native closures with free variables and parameter checks, and generators.
#pragma once
#include "SqArray.h"
#include "SqOpcodes.h"
#include "SqTable.h"

struct SQOuterVar {
  enum Kind { kLocal, kOuter };
  SQObjectPtr _name;
  SQInteger _src = 0;  // stack position (kLocal) or outer index of the enclosing function
  Kind _kind = kLocal;
};

struct SQLocalVarInfo {
  SQObjectPtr _name;
  SQInteger _start_op = 0;
  SQInteger _end_op = 0;
  SQInteger _pos = 0;
};

struct SQLineInfo {
  SQInteger _line;
  SQInteger _op;
};

struct SQFunctionProto : public SQRefCounted {
  SQObjectPtr _sourcename;
  SQObjectPtr _name;
  SqVec<SQInstruction> _instructions;
  SQObjectPtrVec _literals;
  SQObjectPtrVec _functions;
  SqVec<SQOuterVar> _outervalues;
  SqVec<SQLocalVarInfo> _localvarinfos;
  SqVec<SQLineInfo> _lineinfos;
  SqVec<SQInteger> _defaultparams;  // stack positions of the default values at creation
  SQObjectPtrVec _parameters;       // names, `this` first
  SQInteger _stacksize = 0;
  // arguments of a call that needs no adjustment and makes no generator; -1: none
  SQInteger _plainargs = -1;
  bool _bgenerator = false;
  bool _varparams = false;

  static SQFunctionProto* Create(SQSharedState* ss);
  ~SQFunctionProto() override;
  void Release() override;
  SQObjectType GetType() override { return OT_FUNCPROTO; }
  SQInteger GetLine(const SQInstruction* curr);
  SQInteger NParams() const { return static_cast<SQInteger>(_parameters.size()); }
};

struct SQOuter : public SQCollectable {
  SQObjectPtr* _valptr = nullptr;  // the stack slot while open, &_value once closed
  SQInteger _idx = 0;              // absolute stack index while open
  SQObjectPtr _value;
  SQOuter* _next = nullptr;  // open outers of a VM, by decreasing stack index
  SQVM* _owner = nullptr;    // the VM whose stack holds it while open

  static SQOuter* Create(SQSharedState* ss, SQObjectPtr* slot);
  ~SQOuter() override;
  void Release() override;
  void Finalize() override { _value.Null(); }
  void Mark(SQCollector& c) override;
  SQObjectType GetType() override { return OT_OUTER; }
};

struct SQClosure : public SQCollectable {
  SQObjectPtr _function;  // SQFunctionProto
  SQObjectPtrVec _outervalues;
  SQObjectPtrVec _defaultparams;
  SQObjectPtr _env;          // weak reference set by bindenv
  SQClass* _base = nullptr;  // base class for `base` in methods
  // The argument count of a plain call (the prototype's, -1 once an environment is bound).
  SQInteger _plainargs = -1;

  static SQClosure* Create(SQSharedState* ss, SQFunctionProto* func);
  ~SQClosure() override;
  void Release() override;
  void Finalize() override;
  void Mark(SQCollector& c) override;
  SQObjectType GetType() override { return OT_CLOSURE; }
  SQClosure* Clone();
  SQFunctionProto* Proto() { return _funcproto(_function); }
};

struct SQNativeClosure : public SQCollectable {
  SQFUNCTION _function = nullptr;
  SQObjectPtrVec _outervalues;
  SqVec<SQInteger> _typecheck;
  SQInteger _nparamscheck = 0;
  SQObjectPtr _name;
  SQObjectPtr _env;

  static SQNativeClosure* Create(SQSharedState* ss, SQFUNCTION func, SQInteger nouters);
  ~SQNativeClosure() override;
  void Release() override;
  void Finalize() override;
  void Mark(SQCollector& c) override;
  SQObjectType GetType() override { return OT_NATIVECLOSURE; }
  SQNativeClosure* Clone();
};

struct SQExceptionTrap {
  SQInteger _stackbase = 0;
  SQInteger _stacksize = 0;
  const SQInstruction* _ip = nullptr;
  SQInteger _extarget = 0;
};

struct SQCallInfo {
  const SQInstruction* _ip = nullptr;
  SQObjectPtr* _literals = nullptr;
  SQObjectPtr _closure;
  SQGenerator* _generator = nullptr;
  SQInteger _etraps = 0;
  SQInteger _prevstkbase = 0;
  SQInteger _prevtop = 0;
  SQInteger _target = -1;
  bool _root = false;
  // _closure is borrowed from the caller's register (no count held): see SQVM::EnterPlainCall
  bool _borrowed = false;
  // A frame entered by EnterPlainCall that returns to a caller's register below it, its closure
  // borrowed, not a root: the plain return takes it without testing those one by one.
  bool _plainret = false;
  // A root frame ends the loop it runs in when it returns.
  void SetRoot(bool root) {
    _root = root;
    if (root) _plainret = false;
  }
  // Drops the frame's closure, whether held or borrowed.
  void DropClosure() {
    if (_borrowed) {
      _closure._type = OT_NULL;
      _closure._unVal.raw = 0;
      _borrowed = false;
    } else {
      _closure.Null();
    }
  }
};

struct SQGenerator : public SQCollectable {
  enum State { eRunning, eSuspended, eDead };
  SQObjectPtr _closure;
  SQObjectPtrVec _stack;
  SQCallInfo _ci;
  SqVec<SQExceptionTrap> _etraps;
  State _state = eRunning;
  SQOuter* _outers = nullptr;  // open outers of the saved frame while suspended, as on a VM

  static SQGenerator* Create(SQSharedState* ss, SQClosure* closure);
  ~SQGenerator() override;
  void Release() override;
  void Finalize() override;
  void Mark(SQCollector& c) override;
  SQObjectType GetType() override { return OT_GENERATOR; }
  // Moves the running frame out of the VM (yield).
  bool Yield(SQVM* v, SQInteger target);
  // Moves the saved frame back onto the VM at its top (resume).
  bool Resume(SQVM* v, SQObjectPtr& dest);
  // Gives the outers of the saved frame their own copy of the values.
  void CloseOuters();
  void Kill() {
    CloseOuters();
    _state = eDead;
    _stack.resize(0);
    _closure.Null();
  }
};
