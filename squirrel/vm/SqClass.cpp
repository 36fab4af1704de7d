// Classes and instances.
#include "SqClass.h"

#include "SqFunction.h"
#include "SqState.h"

SQClass::SQClass(SQSharedState* ss, SQClass* base) : _base(base), _ss(ss) {
  _members = base ? base->_members->Clone() : SQTable::Create(ss, 0);
  ++_members->_uiRef;
  if (base) {
    ++base->_uiRef;
    _defaultvalues = base->_defaultvalues;
    _methods = base->_methods;
    for (SQInteger i = 0; i < MT_LAST; ++i) _metamethods[i] = base->_metamethods[i];
    _typetag = nullptr;
    _udsize = base->_udsize;
    _hook = base->_hook;
    _constructoridx = base->_constructoridx;
  }
  AddToChain(ss);
}

SQClass* SQClass::Create(SQSharedState* ss, SQClass* base) { return SqNew<SQClass>(ss, base); }

SQClass::~SQClass() {
  Finalize();
  RemoveFromChain();
}

void SQClass::Release() { SqDelete(this); }

void SQClass::Finalize() {
  _defaultvalues.resize(0);
  _methods.resize(0);
  for (SQInteger i = 0; i < MT_LAST; ++i) _metamethods[i].Null();
  _attributes.Null();
  if (_members) {
    SQTable* m = _members;
    _members = nullptr;
    SqDecRef(m);
  }
  if (_base) {
    SQClass* b = _base;
    _base = nullptr;
    SqDecRef(b);
  }
}

void SQClass::Mark(SQCollector& c) {
  c.MarkRaw(_members);
  c.MarkRaw(_base);
  c.Mark(_attributes);
  for (SQUnsignedInteger i = 0; i < _defaultvalues.size(); ++i) {
    c.Mark(_defaultvalues[i].val);
    c.Mark(_defaultvalues[i].attrs);
  }
  for (SQUnsignedInteger i = 0; i < _methods.size(); ++i) {
    c.Mark(_methods[i].val);
    c.Mark(_methods[i].attrs);
  }
  for (SQInteger i = 0; i < MT_LAST; ++i) c.Mark(_metamethods[i]);
}

bool SQClass::NewSlot(SQSharedState* ss, const SQObjectPtr& key, const SQObjectPtr& val, bool bstatic) {
  const bool isfunction = type(val) == OT_CLOSURE || type(val) == OT_NATIVECLOSURE;
  const bool belongs_to_static_table = isfunction || bstatic;
  if (_locked && !belongs_to_static_table) return false;
  SQObjectPtr temp;
  const bool exists = _members->Get(key, temp);
  if (exists && SqIsField(temp)) {
    _defaultvalues[static_cast<SQUnsignedInteger>(SqMemberIdx(temp))].val = val;
    return true;
  }
  if (_locked && !exists && !isfunction) return false;
  if (belongs_to_static_table) {
    SQObjectPtr theval = val;
    if (_base && type(val) == OT_CLOSURE) {
      theval = SQObjectPtr(_closure(val)->Clone());
      SQClass*& b = _closure(theval)->_base;
      if (b) SqDecRef(b);
      b = _base;
      ++b->_uiRef;
    }
    const SQInteger mmidx = isfunction ? ss->GetMetaMethodIdxByName(key) : -1;
    if (mmidx != -1) {
      _metamethods[mmidx] = theval;
      return true;
    }
    if (!exists) {
      if (SqRawEqual(ss->_constructoridx, key)) _constructoridx = static_cast<SQInteger>(_methods.size());
      SQClassMember m;
      m.val = theval;
      _members->NewSlot(key,
                        SQObjectPtr(static_cast<SQInteger>(kMemberMethod | static_cast<SQInteger>(_methods.size()))));
      _methods.push_back(m);
    } else {
      _methods[static_cast<SQUnsignedInteger>(SqMemberIdx(temp))].val = theval;
    }
    return true;
  }
  SQClassMember m;
  m.val = val;
  _members->NewSlot(key,
                    SQObjectPtr(static_cast<SQInteger>(kMemberField | static_cast<SQInteger>(_defaultvalues.size()))));
  _defaultvalues.push_back(m);
  return true;
}

bool SQClass::Get(const SQObjectPtr& key, SQObjectPtr& val) {
  const SQObjectPtr* m = Member(key);
  if (!m) return false;
  val = *m;
  return true;
}

bool SQClass::SetAttributes(const SQObjectPtr& key, const SQObjectPtr& val) {
  SQObjectPtr idx;
  if (!_members->Get(key, idx)) return false;
  const SQUnsignedInteger i = static_cast<SQUnsignedInteger>(SqMemberIdx(idx));
  (SqIsField(idx) ? _defaultvalues[i] : _methods[i]).attrs = val;
  return true;
}

bool SQClass::GetAttributes(const SQObjectPtr& key, SQObjectPtr& outval) {
  SQObjectPtr idx;
  if (!_members->Get(key, idx)) return false;
  const SQUnsignedInteger i = static_cast<SQUnsignedInteger>(SqMemberIdx(idx));
  outval = (SqIsField(idx) ? _defaultvalues[i] : _methods[i]).attrs;
  return true;
}

SQInstance* SQClass::CreateInstance() {
  if (!_locked) Lock();
  return SQInstance::Create(_ss, this);
}

SQInteger SQClass::Next(SQInteger refpos, SQObjectPtr& outkey, SQObjectPtr& outval) {
  SQObjectPtr idx;
  const SQInteger n = _members->Next(refpos, outkey, idx);
  if (n == -1) return -1;
  const SQUnsignedInteger i = static_cast<SQUnsignedInteger>(SqMemberIdx(idx));
  outval = SqIsField(idx) ? _defaultvalues[i].val : _methods[i].val;
  return n;
}

// ---- instances ----

SQInstance* SQInstance::Create(SQSharedState* ss, SQClass* theclass) {
  const SQUnsignedInteger n = theclass->_defaultvalues.size();
  const size_t bytes = ValuesOffset() + n * sizeof(SQObjectPtr);
  char* mem = static_cast<char*>(sq_vm_malloc(static_cast<SQUnsignedInteger>(bytes)));
  SQInstance* inst = new (mem) SQInstance;
  inst->_ss = ss;
  inst->_class = theclass;
  ++theclass->_uiRef;
  inst->_values = reinterpret_cast<SQObjectPtr*>(mem + ValuesOffset());
  inst->_nvalues = n;
  for (SQUnsignedInteger i = 0; i < n; ++i) new (&inst->_values[i]) SQObjectPtr(theclass->_defaultvalues[i].val);
  inst->_hook = theclass->_hook;
  if (theclass->_udsize > 0) {
    inst->_memsize = theclass->_udsize;
    inst->_userpointer = sq_vm_malloc(static_cast<SQUnsignedInteger>(theclass->_udsize));
    memset(inst->_userpointer, 0, static_cast<size_t>(theclass->_udsize));
  }
  inst->AddToChain(ss);
  return inst;
}

SQInstance::~SQInstance() {
  Finalize();
  RemoveFromChain();
}

void SQInstance::Release() {
  if (_hook) {
    SQRELEASEHOOK h = _hook;
    _hook = nullptr;
    ++_uiRef;  // the hook may look at the instance
    h(_userpointer, _memsize);
    --_uiRef;
  }
  if (_memsize > 0 && _userpointer) {
    sq_vm_free(_userpointer, static_cast<SQUnsignedInteger>(_memsize));
    _userpointer = nullptr;
  }
  const SQUnsignedInteger n = _nvalues;
  SQObjectPtr* vals = _values;
  const size_t bytes = ValuesOffset() + n * sizeof(SQObjectPtr);
  this->~SQInstance();
  for (SQUnsignedInteger i = 0; i < n; ++i) vals[i].~SQObjectPtr();
  sq_vm_free(this, static_cast<SQUnsignedInteger>(bytes));
}

void SQInstance::Finalize() {
  for (SQUnsignedInteger i = 0; i < _nvalues; ++i) _values[i].Null();
  if (_class) {
    SQClass* c = _class;
    _class = nullptr;
    SqDecRef(c);
  }
}

void SQInstance::Mark(SQCollector& c) {
  c.MarkRaw(_class);
  for (SQUnsignedInteger i = 0; i < _nvalues; ++i) c.Mark(_values[i]);
}

SQInstance* SQInstance::Clone(SQSharedState* ss) {
  SQInstance* n = Create(ss, _class);
  for (SQUnsignedInteger i = 0; i < _nvalues && i < n->_nvalues; ++i) n->_values[i] = _values[i];
  return n;
}

bool SQInstance::Get(const SQObjectPtr& key, SQObjectPtr& val) {
  const SQObjectPtr* m = _class ? Member(key) : nullptr;
  if (!m) return false;
  val = SqRealVal(*m);
  return true;
}

bool SQInstance::Set(const SQObjectPtr& key, const SQObjectPtr& val) {
  SQObjectPtr* field = _class ? Field(key) : nullptr;
  if (!field) return false;
  *field = val;
  return true;
}

bool SQInstance::InstanceOf(SQClass* trg) {
  for (SQClass* p = _class; p; p = p->_base) {
    if (p == trg) return true;
  }
  return false;
}
