// State shared by a VM and its threads: string table, registry, constants, host references,
// metamethod names, default delegates, the chain of collectable objects and the collector.
#pragma once
#include "SqArray.h"
#include "SqClass.h"
#include "SqFunction.h"
#include "SqString.h"
#include "SqUserData.h"
#include "SqCollector.h"

struct SQSharedState {
  SQSharedState();
  ~SQSharedState();
  void Init(SQVM* mainvm);
  SQInteger CollectGarbage(SQVM* vm);
  SQInteger NextSerial() { return ++_serial; }
  SQInteger GetMetaMethodIdxByName(const SQObjectPtr& name);
  SQChar* GetScratchPad(SQInteger size);
  SQString* Str(const SQChar* s) { return SQString::Create(this, s); }
  // The default delegate of values of type t (native closures share the closures'), or null.
  SQTable* DefaultDelegate(SQObjectType t);

  SQStringTable* _stringtable = nullptr;
  SQObjectPtr _registry;
  SQObjectPtr _consts;
  SQObjectPtr _refs;  // host references: object -> count
  SQObjectPtrVec _metamethodnames;
  SQObjectPtr _metamethodsmap;
  SQObjectPtr _delegates[18];  // by raw type bit index
  SQObjectPtr _constructoridx;
  SQObjectPtr _thisname, _vargvname, _mainname;
  SQCollectable* _gcchain = nullptr;
  SQVM* _root_vm = nullptr;
  SQUnsignedInteger _serial = 0;
  SQPRINTFUNCTION _printfunc = nullptr;
  SQPRINTFUNCTION _errorfunc = nullptr;
  SQCOMPILERERROR _compilererrorhandler = nullptr;
  // Native calls and interpreter entries under way in all threads together: the depth of
  // the C stack that the limit of nested native calls bounds.
  SQInteger _nativenesting = 0;
  bool _debuginfo = false;
  bool _notifyallexceptions = false;
  bool _collecting = false;
  bool _releasing = false;
  SqVec<SQRefCounted*> _pendingrelease;
  SQChar* _scratchpad = nullptr;
  SQInteger _scratchpadsize = 0;
};

// Raw type bit index: 0 for null, 1 for integer, ... (used to index per-type tables).
inline SQInteger SqTypeIndex(SQObjectType t) {
  return __builtin_ctz(static_cast<SQUnsignedInteger>(_RAW_TYPE(t)) | 0x80000000u);
}

inline SQTable* SQSharedState::DefaultDelegate(SQObjectType t) {
  SQInteger idx = SqTypeIndex(t);
  if (type(_delegates[idx]) != OT_TABLE && t == OT_NATIVECLOSURE) idx = SqTypeIndex(OT_CLOSURE);
  return type(_delegates[idx]) == OT_TABLE ? _table(_delegates[idx]) : nullptr;
}
