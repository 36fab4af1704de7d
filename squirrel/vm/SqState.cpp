// Shared state set-up and teardown, metamethod names, default delegates, scratch pad.
#include "SqState.h"

#include "SqVM.h"

namespace {
const char* const kMetaMethodNames[MT_LAST] = {
    "_add",   "_sub", "_mul",  "_div",    "_unm",     "_modulo",  "_set",      "_get",       "_typeof",
    "_nexti", "_cmp", "_call", "_cloned", "_newslot", "_delslot", "_tostring", "_newmember", "_inherited"};
}  // namespace

SQSharedState::SQSharedState() = default;

void SQSharedState::Init(SQVM* mainvm) {
  _root_vm = mainvm;
  _stringtable = SqNew<SQStringTable>(this);
  _registry = SQObjectPtr(SQTable::Create(this, 0));
  _consts = SQObjectPtr(SQTable::Create(this, 0));
  _refs = SQObjectPtr(SQTable::Create(this, 0));
  _metamethodsmap = SQObjectPtr(SQTable::Create(this, MT_LAST));
  for (SQInteger i = 0; i < MT_LAST; ++i) {
    SQObjectPtr name(Str(kMetaMethodNames[i]));
    _metamethodnames.push_back(name);
    _table(_metamethodsmap)->NewSlot(name, SQObjectPtr(i));
  }
  _constructoridx = SQObjectPtr(Str("constructor"));
  _thisname = SQObjectPtr(Str("this"));
  _vargvname = SQObjectPtr(Str("vargv"));
  _mainname = SQObjectPtr(Str("main"));
}

SQSharedState::~SQSharedState() {
  if (_scratchpad) sq_vm_free(_scratchpad, static_cast<SQUnsignedInteger>(_scratchpadsize));
  if (_stringtable) SqDelete(_stringtable);
}

SQInteger SQSharedState::GetMetaMethodIdxByName(const SQObjectPtr& name) {
  if (type(name) != OT_STRING) return -1;
  SQObjectPtr ret;
  if (_table(_metamethodsmap)->Get(name, ret)) return _integer(ret);
  return -1;
}

SQChar* SQSharedState::GetScratchPad(SQInteger size) {
  if (size < 0) size = 0;
  if (_scratchpadsize < size) {
    const SQInteger newsize = size + (size >> 1);
    _scratchpad = static_cast<SQChar*>(sq_vm_realloc(_scratchpad, static_cast<SQUnsignedInteger>(_scratchpadsize),
                                                     static_cast<SQUnsignedInteger>(newsize)));
    _scratchpadsize = newsize;
  } else if (_scratchpadsize == 0) {
    _scratchpad = static_cast<SQChar*>(sq_vm_malloc(16));
    _scratchpadsize = 16;
  }
  return _scratchpad;
}
