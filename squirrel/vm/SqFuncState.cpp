// Function compile state.
#include "SqFuncState.h"

#include "SqState.h"

SQFuncState::SQFuncState(SQSharedState* ss, SQFuncState* parent, ErrorFn err, void* ud)
    : _parent(parent), _ss(ss), _err(err), _ud(ud) {
  _literalmap = SQObjectPtr(SQTable::Create(ss, 0));
}

SQFuncState::~SQFuncState() {
  for (SQUnsignedInteger i = 0; i < _loops.size(); ++i) SqDelete(_loops[i]);
}

void SQFuncState::AddInstruction(uint8_t op, SQInteger a0, SQInteger a1, SQInteger a2, SQInteger a3) {
  _instructions.push_back(SQInstruction(op, static_cast<int>(a0), a1, static_cast<int>(a2), static_cast<int>(a3)));
  _lines.push_back(_curline);
}

void SQFuncState::SetInstructionParam(SQInteger pos, int arg, SQInteger val) {
  SQInstruction& i = Instr(pos);
  switch (arg) {
    case 0: i._arg0 = static_cast<uint8_t>(val); break;
    case 1: i._arg1 = val; break;
    case 2: i._arg2 = static_cast<uint8_t>(val); break;
    default: i._arg3 = static_cast<uint8_t>(val); break;
  }
}

void SQFuncState::PopInstructions(SQInteger size) {
  for (SQInteger i = 0; i < size; ++i) {
    _instructions.pop_back();
    _lines.pop_back();
  }
  // targets past the end went with their code
  const SQInteger end = static_cast<SQInteger>(_instructions.size());
  while (!_jumptargets.empty() && _jumptargets.back() > end) _jumptargets.pop_back();
}

void SQFuncState::MarkJumpTarget() {
  const SQInteger end = static_cast<SQInteger>(_instructions.size());
  if (_jumptargets.empty() || _jumptargets.back() < end) _jumptargets.push_back(end);
}

bool SQFuncState::IsJumpTarget(SQInteger pos) const {
  for (SQUnsignedInteger i = _jumptargets.size(); i > 0; --i) {
    if (_jumptargets[i - 1] == pos) return true;
    if (_jumptargets[i - 1] < pos) return false;
  }
  return false;
}

SQInteger SQFuncState::GetConstant(const SQObject& cons) {
  SQObjectPtr key(cons), val;
  if (_table(_literalmap)->Get(key, val)) return _integer(val);
  const SQInteger n = static_cast<SQInteger>(_literals.size());
  _table(_literalmap)->NewSlot(key, SQObjectPtr(n));
  _literals.push_back(key);
  if (n > 0x7FFFFF) Error("internal compiler error: too many literals");
  return n;
}

SQInteger SQFuncState::GetNumericConstant(SQInteger cons) { return GetConstant(SQObjectPtr(cons)); }
SQInteger SQFuncState::GetNumericConstant(SQFloat cons) { return GetConstant(SQObjectPtr(cons)); }

SQInteger SQFuncState::AllocStackPos() {
  const SQInteger npos = static_cast<SQInteger>(_vlocals.size());
  _vlocals.push_back(SQCompileLocal());
  if (static_cast<SQInteger>(_vlocals.size()) > _stacksize) {
    if (_stacksize >= kMaxFuncStack - 1) Error("internal compiler error: too many locals");
    _stacksize = static_cast<SQInteger>(_vlocals.size());
  }
  return npos;
}

SQInteger SQFuncState::PushTarget(SQInteger n) {
  if (n != -1) {
    _targetstack.push_back(n);
    return n;
  }
  n = AllocStackPos();
  _targetstack.push_back(n);
  return n;
}

SQInteger SQFuncState::PopTarget() {
  if (_targetstack.empty()) Error("internal compiler error: no value");
  const SQInteger npos = _targetstack.back();
  if (!IsLocal(npos) && npos == static_cast<SQInteger>(_vlocals.size()) - 1) _vlocals.pop_back();
  _targetstack.pop_back();
  return npos;
}

void SQFuncState::DiscardTarget() {
  const SQInteger discarded = PopTarget();
  const SQInteger size = static_cast<SQInteger>(_instructions.size());
  if (size > 0) {
    SQInstruction& pi = _instructions.back();
    switch (pi.op) {
      case _OP_SET:
      case _OP_NEWSLOT:
      case _OP_SETOUTER:
      case _OP_CALL:
        if (pi._arg0 == discarded) pi._arg0 = kNoTarget;
        break;
      case _OP_PINCL:  // value unused: increment in place
        if (pi._arg0 == discarded) {
          pi.op = _OP_INCL;
          pi._arg0 = static_cast<uint8_t>(pi._arg1);
        }
        break;
      case _OP_PINC:
        if (pi._arg0 == discarded) pi.op = _OP_INC;
        break;
      default: break;
    }
  }
}

bool SQFuncState::RedirectLast(SQInteger from, SQInteger to, bool compares) {
  if (_instructions.empty() || LastIsJumpTarget() || IsLocal(from)) return false;
  SQInstruction& pi = _instructions.back();
  if (pi._arg0 != from) return false;
  switch (pi.op) {
    case _OP_ADD:
    case _OP_SUB:
    case _OP_ADDI:
    case _OP_SUBI:
    case _OP_MUL:
    case _OP_DIV:
    case _OP_MOD:
    case _OP_BITW:
    case _OP_LOAD:
    case _OP_LOADINT:
    case _OP_LOADFLOAT:
    case _OP_GETK:
    case _OP_GET: break;
    case _OP_CMP:
    case _OP_EQ:
    case _OP_NE:
      if (!compares) return false;
      break;
    default: return false;
  }
  pi._arg0 = static_cast<uint8_t>(to);
  return true;
}

void SQFuncState::SetStackSize(SQInteger n) {
  while (static_cast<SQInteger>(_vlocals.size()) > n) {
    SQCompileLocal& l = _vlocals.back();
    if (type(l._name) != OT_NULL) {
      SQLocalVarInfo lvi;
      lvi._name = l._name;
      lvi._start_op = l._start_op;
      lvi._end_op = GetCurrentPos();
      lvi._pos = l._pos;
      _localvarinfos.push_back(lvi);
    }
    _vlocals.pop_back();
  }
}

bool SQFuncState::CountOuters(SQInteger stacksize) const {
  for (SQInteger k = static_cast<SQInteger>(_vlocals.size()) - 1; k >= stacksize; --k) {
    if (_vlocals[static_cast<SQUnsignedInteger>(k)]._captured) return true;
  }
  return false;
}

SQInteger SQFuncState::PushLocalVariable(const SQObjectPtr& name) {
  const SQInteger pos = static_cast<SQInteger>(_vlocals.size());
  SQCompileLocal l;
  l._name = name;
  l._start_op = GetCurrentPos() + 1;
  l._pos = pos;
  _vlocals.push_back(l);
  if (static_cast<SQInteger>(_vlocals.size()) > _stacksize) {
    if (_stacksize >= kMaxFuncStack - 1) Error("internal compiler error: too many locals");
    _stacksize = static_cast<SQInteger>(_vlocals.size());
  }
  return pos;
}

void SQFuncState::AddParameter(const SQObjectPtr& name) {
  PushLocalVariable(name);
  _parameters.push_back(name);
}

SQInteger SQFuncState::GetLocalVariable(const SQObjectPtr& name) {
  for (SQInteger i = static_cast<SQInteger>(_vlocals.size()) - 1; i >= 0; --i) {
    if (SqRawEqual(_vlocals[static_cast<SQUnsignedInteger>(i)]._name, name)) return i;
  }
  return -1;
}

SQInteger SQFuncState::GetOuterVariable(const SQObjectPtr& name) {
  for (SQUnsignedInteger i = 0; i < _outervalues.size(); ++i) {
    if (SqRawEqual(_outervalues[i]._name, name)) return static_cast<SQInteger>(i);
  }
  if (!_parent) return -1;
  SQInteger pos = _parent->GetLocalVariable(name);
  SQOuterVar ov;
  ov._name = name;
  if (pos == -1) {
    pos = _parent->GetOuterVariable(name);
    if (pos == -1) return -1;
    ov._kind = SQOuterVar::kOuter;
  } else {
    _parent->_vlocals[static_cast<SQUnsignedInteger>(pos)]._captured = true;
    ov._kind = SQOuterVar::kLocal;
  }
  ov._src = pos;
  _outervalues.push_back(ov);
  return static_cast<SQInteger>(_outervalues.size()) - 1;
}

SQFunctionProto* SQFuncState::BuildProto() {
  SQFunctionProto* f = SQFunctionProto::Create(_ss);
  f->_name = _name;
  f->_sourcename = _sourcename;
  f->_instructions = _instructions;
  f->_literals = _literals;
  f->_functions = _functions;
  f->_outervalues = _outervalues;
  f->_localvarinfos = _localvarinfos;
  f->_defaultparams = _defaultparams;
  f->_parameters = _parameters;
  f->_stacksize = _stacksize + 1;
  f->_bgenerator = _bgenerator;
  f->_varparams = _varparams;
  f->_plainargs = _varparams || _bgenerator ? -1 : static_cast<SQInteger>(_parameters.size());
  SQInteger last = -1;
  for (SQUnsignedInteger i = 0; i < _lines.size(); ++i) {
    if (_lines[i] != last) {
      f->_lineinfos.push_back(SQLineInfo{_lines[i], static_cast<SQInteger>(i)});
      last = _lines[i];
    }
  }
  return f;
}
