// Arrays: a vector of values.
#pragma once
#include "SqUserData.h"

struct SQArray : public SQCollectable {
  SQObjectPtrVec _values;

  static SQArray* Create(SQSharedState* ss, SQInteger size);
  // An array the VM uses for itself and never gives to a script: it takes no creation
  // serial, so script objects get the serials (hashes, texts) they would get without it.
  static SQArray* CreateHidden(SQSharedState* ss, SQInteger size);
  ~SQArray() override;
  void Release() override;
  void Finalize() override { _values.resize(0); }
  void Mark(SQCollector& c) override;
  SQObjectType GetType() override { return OT_ARRAY; }

  SQInteger Size() const { return static_cast<SQInteger>(_values.size()); }
  bool Get(SQInteger idx, SQObjectPtr& val) {
    if (idx < 0 || idx >= Size()) return false;
    val = SqRealVal(_values[static_cast<SQUnsignedInteger>(idx)]);
    return true;
  }
  bool Set(SQInteger idx, const SQObjectPtr& val) {
    if (idx < 0 || idx >= Size()) return false;
    _values[static_cast<SQUnsignedInteger>(idx)] = val;
    return true;
  }
  void Append(const SQObject& o) { _values.push_back(SQObjectPtr(o)); }
  void Resize(SQInteger size, const SQObjectPtr& fill = SQObjectPtr()) {
    _values.resize(static_cast<SQUnsignedInteger>(size), fill);
  }
  SQInteger Next(SQInteger refpos, SQObjectPtr& outkey, SQObjectPtr& outval) {
    if (refpos < 0 || refpos >= Size()) return -1;
    outkey = refpos;
    outval = SqRealVal(_values[static_cast<SQUnsignedInteger>(refpos)]);
    return refpos + 1;
  }
  SQArray* Clone();
};
