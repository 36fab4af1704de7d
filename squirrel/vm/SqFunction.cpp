// Function prototypes, closures, outers, native closures and generators.
#include "SqFunction.h"

#include "SqState.h"
#include "SqVM.h"

SQFunctionProto* SQFunctionProto::Create(SQSharedState* ss) {
  SQFunctionProto* f = SqNew<SQFunctionProto>();
  f->_serial = static_cast<SQUnsignedInteger>(ss->NextSerial());
  return f;
}

SQFunctionProto::~SQFunctionProto() = default;
void SQFunctionProto::Release() { SqDelete(this); }

SQInteger SQFunctionProto::GetLine(const SQInstruction* curr) {
  const SQInteger op = static_cast<SQInteger>(curr - _instructions.data());
  SQInteger line = _lineinfos.empty() ? 0 : _lineinfos[0]._line;
  for (SQUnsignedInteger i = 0; i < _lineinfos.size(); ++i) {
    if (_lineinfos[i]._op > op) break;
    line = _lineinfos[i]._line;
  }
  return line;
}

// ---- outers ----

SQOuter* SQOuter::Create(SQSharedState* ss, SQObjectPtr* slot) {
  SQOuter* o = SqNew<SQOuter>();
  o->_valptr = slot;
  o->AddToChain(ss);
  return o;
}

SQOuter::~SQOuter() { RemoveFromChain(); }
void SQOuter::Release() { SqDelete(this); }
// While open the value is in a stack slot, which may be a suspended generator's.
void SQOuter::Mark(SQCollector& c) { c.Mark(*_valptr); }

// ---- closures ----

SQClosure* SQClosure::Create(SQSharedState* ss, SQFunctionProto* func) {
  SQClosure* c = SqNew<SQClosure>();
  c->_function = SQObjectPtr(func);
  c->_outervalues.resize(func->_outervalues.size());
  c->_defaultparams.resize(func->_defaultparams.size());
  c->_plainargs = func->_plainargs;
  c->AddToChain(ss);
  return c;
}

SQClosure::~SQClosure() {
  if (_base) SqDecRef(_base);
  RemoveFromChain();
}

void SQClosure::Release() { SqDelete(this); }

void SQClosure::Finalize() {
  _outervalues.resize(0);
  _defaultparams.resize(0);
  _env.Null();
  SQClass* b = _base;
  _base = nullptr;
  if (b) SqDecRef(b);
}

void SQClosure::Mark(SQCollector& c) {
  for (SQUnsignedInteger i = 0; i < _outervalues.size(); ++i) c.Mark(_outervalues[i]);
  for (SQUnsignedInteger i = 0; i < _defaultparams.size(); ++i) c.Mark(_defaultparams[i]);
  c.MarkRaw(_base);
  SQFunctionProto* f = Proto();
  for (SQUnsignedInteger i = 0; i < f->_literals.size(); ++i) c.Mark(f->_literals[i]);
}

SQClosure* SQClosure::Clone() {
  SQClosure* c = Create(_gcstate, Proto());
  c->_outervalues = _outervalues;
  c->_defaultparams = _defaultparams;
  c->_env = _env;
  c->_plainargs = _plainargs;
  c->_base = _base;
  if (_base) ++_base->_uiRef;
  return c;
}

// ---- native closures ----

SQNativeClosure* SQNativeClosure::Create(SQSharedState* ss, SQFUNCTION func, SQInteger nouters) {
  SQNativeClosure* c = SqNew<SQNativeClosure>();
  c->_function = func;
  c->_outervalues.resize(static_cast<SQUnsignedInteger>(nouters));
  c->AddToChain(ss);
  return c;
}

SQNativeClosure::~SQNativeClosure() { RemoveFromChain(); }
void SQNativeClosure::Release() { SqDelete(this); }

void SQNativeClosure::Finalize() {
  _outervalues.resize(0);
  _env.Null();
}

void SQNativeClosure::Mark(SQCollector& c) {
  for (SQUnsignedInteger i = 0; i < _outervalues.size(); ++i) c.Mark(_outervalues[i]);
}

SQNativeClosure* SQNativeClosure::Clone() {
  SQNativeClosure* c = Create(_gcstate, _function, 0);
  c->_outervalues = _outervalues;
  c->_typecheck = _typecheck;
  c->_nparamscheck = _nparamscheck;
  c->_name = _name;
  c->_env = _env;
  return c;
}

// ---- generators ----

SQGenerator* SQGenerator::Create(SQSharedState* ss, SQClosure* closure) {
  SQGenerator* g = SqNew<SQGenerator>();
  g->_closure = SQObjectPtr(closure);
  g->_state = eRunning;
  g->AddToChain(ss);
  return g;
}

SQGenerator::~SQGenerator() {
  CloseOuters();
  RemoveFromChain();
}
void SQGenerator::Release() { SqDelete(this); }

void SQGenerator::Finalize() {
  CloseOuters();
  _stack.resize(0);
  _closure.Null();
  _ci._closure.Null();
}

void SQGenerator::Mark(SQCollector& c) {
  for (SQUnsignedInteger i = 0; i < _stack.size(); ++i) c.Mark(_stack[i]);
  for (SQOuter* o = _outers; o; o = o->_next) c.MarkRaw(o);
  c.Mark(_closure);
}

bool SQGenerator::Yield(SQVM* v, SQInteger) {
  const SQInteger size = v->_top - v->_stackbase;
  _stack.resize(static_cast<SQUnsignedInteger>(size));
  for (SQInteger n = 0; n < size; ++n) {
    _stack[static_cast<SQUnsignedInteger>(n)] = v->_stack[static_cast<SQUnsignedInteger>(v->_stackbase + n)];
  }
  // the frame's open outers move with it and refer to the saved slots
  SQOuter** tail = &_outers;  // empty: a resume handed them back
  while (SQOuter* o = v->_openouters) {
    if (o->_idx < v->_stackbase) break;
    v->_openouters = o->_next;
    o->_idx -= v->_stackbase;
    o->_valptr = &_stack[static_cast<SQUnsignedInteger>(o->_idx)];
    o->_owner = nullptr;
    o->_next = nullptr;
    *tail = o;
    tail = &o->_next;
  }
  _ci._ip = v->ci->_ip;
  _ci._literals = v->ci->_literals;
  _ci._closure = v->ci->_closure;
  _ci._root = v->ci->_root;
  const SQInteger ntraps = v->ci->_etraps;
  _etraps.resize(0);
  for (SQInteger n = 0; n < ntraps; ++n) {
    SQExceptionTrap et = v->_etraps[v->_etraps.size() - static_cast<SQUnsignedInteger>(ntraps - n)];
    et._stackbase -= v->_stackbase;
    et._stacksize -= v->_stackbase;
    _etraps.push_back(et);
  }
  for (SQInteger n = 0; n < ntraps; ++n) v->_etraps.pop_back();
  v->ci->_etraps = 0;
  v->ci->_generator = nullptr;
  _state = eSuspended;
  return true;
}

void SQGenerator::CloseOuters() {
  while (SQOuter* o = _outers) {
    _outers = o->_next;
    o->_value = *o->_valptr;
    o->_valptr = &o->_value;
    o->_next = nullptr;
    SqDecRef(o);
  }
}

bool SQGenerator::Resume(SQVM* v, SQObjectPtr&) {
  const SQInteger size = static_cast<SQInteger>(_stack.size());
  const SQInteger newbase = v->_top;
  v->EnterFrame(newbase, newbase + size, false);
  for (SQInteger n = 0; n < size; ++n) {
    v->_stack[static_cast<SQUnsignedInteger>(newbase + n)] = std::move(_stack[static_cast<SQUnsignedInteger>(n)]);
  }
  _stack.resize(0);
  // the frame is above every other, so its outers go first in the VM's list
  if (_outers) {
    SQOuter* last = _outers;
    for (SQOuter* o = _outers; o; o = o->_next) {
      o->_idx += newbase;
      o->_valptr = &v->_stack[static_cast<SQUnsignedInteger>(o->_idx)];
      o->_owner = v;
      last = o;
    }
    last->_next = v->_openouters;
    v->_openouters = _outers;
    _outers = nullptr;
  }
  v->ci->_closure = _ci._closure;
  v->ci->_ip = _ci._ip;
  v->ci->_literals = _ci._literals;
  v->ci->_generator = this;
  v->ci->_etraps = static_cast<SQInteger>(_etraps.size());
  for (SQUnsignedInteger n = 0; n < _etraps.size(); ++n) {
    SQExceptionTrap et = _etraps[n];
    et._stackbase += newbase;
    et._stacksize += newbase;
    v->_etraps.push_back(et);
  }
  _etraps.resize(0);
  _state = eRunning;
  return true;
}
