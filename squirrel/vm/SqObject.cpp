// Reference-counted base with queued release, value constructors and type names.
#include "SqObject.h"

#include "SqState.h"
#include "SqVM.h"

SQRefCounted::SQRefCounted() = default;

void SqReleaseObject(SQRefCounted* p) {
  SQSharedState* ss = p->ReleaseState();
  if (!ss) {
    p->Release();
    return;
  }
  if (ss->_releasing) {
    ss->_pendingrelease.push_back(p);
    return;
  }
  ss->_releasing = true;
  p->Release();
  while (!ss->_pendingrelease.empty()) {
    SQRefCounted* q = ss->_pendingrelease.back();
    ss->_pendingrelease.pop_back();
    q->Release();
  }
  ss->_releasing = false;
}

SQRefCounted::~SQRefCounted() {
  if (_weakref) {
    _weakref->_obj._type = OT_NULL;
    _weakref->_obj._unVal.raw = 0;
  }
}

SQWeakRef* SQRefCounted::GetWeakRef(SQObjectType t) {
  if (!_weakref) {
    _weakref = SqNew<SQWeakRef>();
    _weakref->_serial = _serial;  // hashes like the object it refers to
    _weakref->_obj._type = t;
    _weakref->_obj._unVal.raw = 0;
    _weakref->_obj._unVal.pRefCounted = this;
  }
  return _weakref;
}

void SQCollectable::AddToChain(SQSharedState* ss) {
  _gcstate = ss;
  _serial = static_cast<SQUnsignedInteger>(ss->NextSerial());
  _gcnext = ss->_gcchain;
  _gcprev = nullptr;
  if (ss->_gcchain) ss->_gcchain->_gcprev = this;
  ss->_gcchain = this;
}

void SQCollectable::RemoveFromChain() {
  if (!_gcstate) return;
  if (_gcprev)
    _gcprev->_gcnext = _gcnext;
  else
    _gcstate->_gcchain = _gcnext;
  if (_gcnext) _gcnext->_gcprev = _gcprev;
  _gcnext = _gcprev = nullptr;
  _gcstate = nullptr;
}

#define SQ_PTR_CTOR(T, OT)         \
  SQObjectPtr::SQObjectPtr(T* p) { \
    _type = OT;                    \
    _unVal.raw = 0;                \
    _unVal.pRefCounted = p;        \
    ++p->_uiRef;                   \
  }
SQ_PTR_CTOR(SQString, OT_STRING)
SQ_PTR_CTOR(SQTable, OT_TABLE)
SQ_PTR_CTOR(SQArray, OT_ARRAY)
SQ_PTR_CTOR(SQClosure, OT_CLOSURE)
SQ_PTR_CTOR(SQNativeClosure, OT_NATIVECLOSURE)
SQ_PTR_CTOR(SQGenerator, OT_GENERATOR)
SQ_PTR_CTOR(SQOuter, OT_OUTER)
SQ_PTR_CTOR(SQClass, OT_CLASS)
SQ_PTR_CTOR(SQInstance, OT_INSTANCE)
SQ_PTR_CTOR(SQUserData, OT_USERDATA)
SQ_PTR_CTOR(SQWeakRef, OT_WEAKREF)
SQ_PTR_CTOR(SQFunctionProto, OT_FUNCPROTO)
SQ_PTR_CTOR(SQVM, OT_THREAD)
#undef SQ_PTR_CTOR

const SQChar* SqTypeName(SQObjectType t) {
  switch (_RAW_TYPE(t)) {
    case _RT_NULL: return "null";
    case _RT_INTEGER: return "integer";
    case _RT_FLOAT: return "float";
    case _RT_BOOL: return "bool";
    case _RT_STRING: return "string";
    case _RT_TABLE: return "table";
    case _RT_ARRAY: return "array";
    case _RT_GENERATOR: return "generator";
    case _RT_CLOSURE:
    case _RT_NATIVECLOSURE: return "function";
    case _RT_USERDATA: return "userdata";
    case _RT_USERPOINTER: return "userpointer";
    case _RT_THREAD: return "thread";
    case _RT_FUNCPROTO: return "function";
    case _RT_CLASS: return "class";
    case _RT_INSTANCE: return "instance";
    case _RT_WEAKREF: return "weakref";
    case _RT_OUTER: return "outer";
    default: return "unknown";
  }
}
