// Per-function compile state: instruction buffer with line numbers, literals, register
// allocation (locals and temporaries as a target stack), outer-variable resolution, loop
// jump bookkeeping; builds the finished SQFunctionProto.
#pragma once
#include "SqFunction.h"

constexpr SQInteger kMaxFuncStack = 255;

struct SQCompileLocal {
  SQObjectPtr _name;  // null for a temporary
  SQInteger _start_op = 0;
  SQInteger _pos = 0;
  bool _captured = false;
};

struct SQLoopInfo {
  SQInteger _traps = 0;      // try blocks opened inside the loop
  SQInteger _stacksize = 0;  // locals at loop entry
  SqVec<SQInteger> _breaks;
  SqVec<SQInteger> _continues;
  bool _isswitch = false;
};

class SQFuncState {
public:
  typedef void (*ErrorFn)(void* ud, const char* msg);
  SQFuncState(SQSharedState* ss, SQFuncState* parent, ErrorFn err, void* ud);

  SQInteger GetCurrentPos() const { return static_cast<SQInteger>(_instructions.size()) - 1; }
  void AddInstruction(uint8_t op, SQInteger a0 = 0, SQInteger a1 = 0, SQInteger a2 = 0, SQInteger a3 = 0);
  SQInstruction& Instr(SQInteger pos) { return _instructions[static_cast<SQUnsignedInteger>(pos)]; }
  void SetInstructionParam(SQInteger pos, int arg, SQInteger val);
  void PopInstructions(SQInteger size);
  SQInteger LineAt(SQInteger pos) const { return _lines[static_cast<SQUnsignedInteger>(pos)]; }

  SQInteger GetConstant(const SQObject& cons);
  const SQObjectPtr& Literal(SQInteger idx) const { return _literals[static_cast<SQUnsignedInteger>(idx)]; }
  SQInteger GetNumericConstant(SQInteger cons);
  SQInteger GetNumericConstant(SQFloat cons);

  SQInteger PushTarget(SQInteger n = -1);
  SQInteger PopTarget();
  SQInteger TopTarget() {
    if (_targetstack.empty()) Error("internal compiler error: no value");
    return _targetstack.back();
  }
  void DiscardTarget();
  // Makes the last instruction write `to` instead of the temporary `from` when it is a plain
  // computation into `from` (saves the move after it). A compare or equality test is
  // redirected only where the caller allows it: one that ends a branch must stay apart from
  // a following jump.
  bool RedirectLast(SQInteger from, SQInteger to, bool compares);
  // Records that a jump lands after the last instruction (which then keeps its target).
  void MarkJumpTarget();
  // Whether a jump of an expression lands on position pos (or after the code for pos == size).
  bool IsJumpTarget(SQInteger pos) const;
  bool LastIsJumpTarget() const { return IsJumpTarget(static_cast<SQInteger>(_instructions.size())); }
  SQInteger GetStackSize() const { return static_cast<SQInteger>(_vlocals.size()); }
  void SetStackSize(SQInteger n);
  bool CountOuters(SQInteger stacksize) const;
  // A position above the live registers (a temporary just popped) is not a local.
  bool IsLocal(SQInteger pos) const {
    return pos >= 0 && pos < static_cast<SQInteger>(_vlocals.size()) &&
           type(_vlocals[static_cast<SQUnsignedInteger>(pos)]._name) != OT_NULL;
  }

  SQInteger PushLocalVariable(const SQObjectPtr& name);
  void AddParameter(const SQObjectPtr& name);
  void AddDefaultParam(SQInteger trg) { _defaultparams.push_back(trg); }
  SQInteger GetLocalVariable(const SQObjectPtr& name);
  SQInteger GetOuterVariable(const SQObjectPtr& name);

  SQFunctionProto* BuildProto();

  SQObjectPtr _name;
  SQObjectPtr _sourcename;
  SQObjectPtrVec _functions;
  SQObjectPtrVec _parameters;
  SqVec<SQInteger> _defaultparams;
  SqVec<SQLoopInfo*> _loops;
  SQInteger _traps = 0;
  SQInteger _curline = 1;
  SqVec<SQInteger> _jumptargets;  // ascending
  bool _varparams = false;
  bool _bgenerator = false;
  SQFuncState* _parent;
  SQSharedState* _ss;

  ~SQFuncState();

private:
  SQInteger AllocStackPos();
  void Error(const char* msg) { _err(_ud, msg); }

  SqVec<SQInstruction> _instructions;
  SqVec<SQInteger> _lines;
  SQObjectPtrVec _literals;
  SQObjectPtr _literalmap;  // value -> literal index
  SqVec<SQCompileLocal> _vlocals;
  SqVec<SQLocalVarInfo> _localvarinfos;
  SqVec<SQInteger> _targetstack;
  SqVec<SQOuterVar> _outervalues;
  SQInteger _stacksize = 0;
  ErrorFn _err;
  void* _ud;
};
