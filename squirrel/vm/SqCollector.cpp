// The cycle collector: mark from the roots (main VM, registry, constants, host references,
// default delegates), then finalize and release every unmarked object of the collectable
// chain. Finalizing first drops the references inside garbage cycles; a temporary extra count
// keeps each dead object alive until all of them are finalized.
#include "SqCollector.h"

#include "SqState.h"
#include "SqVM.h"

void SQCollector::MarkTable(SQTable* t) {
  MarkRaw(t->_delegate);
  for (SQInteger i = 0; i < t->_numofnodes; ++i) {
    Mark(t->_nodes[i].Key());
    Mark(t->_nodes[i].val);
  }
}

SQInteger SQSharedState::CollectGarbage(SQVM* vm) {
  if (_collecting || _releasing) return 0;
  _collecting = true;
  for (SQCollectable* p = _gcchain; p; p = p->_gcnext) p->_marked = false;
  SQCollector c;
  c.MarkRaw(_root_vm);
  c.MarkRaw(vm);
  c.Mark(_registry);
  c.Mark(_consts);
  c.Mark(_refs);
  c.Mark(_metamethodsmap);
  for (SQObjectPtr& d : _delegates) c.Mark(d);
  c.Drain();
  SqVec<SQCollectable*> dead;
  for (SQCollectable* p = _gcchain; p; p = p->_gcnext) {
    if (!p->_marked) dead.push_back(p);
  }
  for (SQUnsignedInteger i = 0; i < dead.size(); ++i) ++dead[i]->_uiRef;
  for (SQUnsignedInteger i = 0; i < dead.size(); ++i) dead[i]->Finalize();
  const SQInteger n = static_cast<SQInteger>(dead.size());
  for (SQUnsignedInteger i = 0; i < dead.size(); ++i) {
    SqDecRef(dead[i]);
  }
  _collecting = false;
  return n;
}
