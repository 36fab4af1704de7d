// User data blocks (host memory owned by the VM, with a release hook and a type tag) and
// weak references.
#pragma once
#include "SqTable.h"

struct SQUserData : public SQDelegable {
  SQInteger _size = 0;
  SQRELEASEHOOK _hook = nullptr;
  SQUserPointer _typetag = nullptr;

  static SQUserData* Create(SQSharedState* ss, SQInteger size);
  ~SQUserData() override;
  void Release() override;
  void Finalize() override { SetDelegate(nullptr); }
  void Mark(SQCollector& c) override;
  SQObjectType GetType() override { return OT_USERDATA; }
  SQUserPointer Data() { return reinterpret_cast<char*>(this) + DataOffset(); }
  static size_t DataOffset() { return (sizeof(SQUserData) + 15) & ~static_cast<size_t>(15); }
};

struct SQWeakRef : public SQRefCounted {
  SQObject _obj;  // not counted; nulled when the object dies
  ~SQWeakRef() override;
  void Release() override;
  SQObjectType GetType() override { return OT_WEAKREF; }
};

// A weak reference stored in a container reads as the object it refers to.
inline const SQObject& SqRealVal(const SQObject& o) { return o._type == OT_WEAKREF ? o._unVal.pWeakRef->_obj : o; }
