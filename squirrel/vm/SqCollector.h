// The cycle collector's marking state: a gray list of reached objects whose references are
// still to be followed.
#pragma once
#include "SqObject.h"

struct SQCollector {
  SqVec<SQCollectable*> _gray;
  // Strings, weak references and prototypes reference nothing the collector follows.
  void Mark(const SQObject& o) {
    if (!ISREFCOUNTED(o._type) || o._type == OT_STRING || o._type == OT_WEAKREF || o._type == OT_FUNCPROTO) return;
    MarkRaw(static_cast<SQCollectable*>(o._unVal.pRefCounted));
  }
  void MarkRaw(SQCollectable* r) {
    if (!r || r->_marked) return;
    r->_marked = true;
    _gray.push_back(r);
  }
  void MarkTable(SQTable* t);
  void Drain() {
    while (!_gray.empty()) {
      SQCollectable* r = _gray.back();
      _gray.pop_back();
      r->Mark(*this);
    }
  }
};
