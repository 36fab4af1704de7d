// Table layout: power-of-two node array (at least 4), main position hash & (size-1), free
// cursor moving down from the last node, collisions resolved by moving nodes that are not in
// their main position, rehash by load (grow at 3/4, shrink at 1/4).
#include "SqTable.h"

#include "SqState.h"
#include "SqUserData.h"

namespace {
constexpr SQInteger kMinNodes = 4;

// A live entry held outside the nodes while a rehash rebuilds them; owns its references.
struct MovedEntry {
  SQObjectValue key, val;
  SQObjectType keytype, valtype;
};

MovedEntry* GrowMoved(MovedEntry* moved, SQInteger& cap) {
  const size_t bytes = sizeof(MovedEntry) * static_cast<size_t>(cap);
  cap *= 2;
  return static_cast<MovedEntry*>(
      sq_vm_realloc(moved, static_cast<SQUnsignedInteger>(bytes), static_cast<SQUnsignedInteger>(bytes * 2)));
}
}  // namespace

SQHash SqHashKeySlow(const SQObject& key) {
  switch (key._type) {
    case OT_STRING: return key._unVal.pString->_hash;
    case OT_INTEGER:
    case OT_BOOL: return static_cast<SQHash>(key._unVal.nInteger);
    case OT_FLOAT: return static_cast<SQHash>(SqFloatToInt(key._unVal.fFloat));
    case OT_USERPOINTER: return static_cast<SQHash>(reinterpret_cast<uintptr_t>(key._unVal.pUserPointer) >> 3);
    default: return key._unVal.pRefCounted->_serial;
  }
}

bool SQDelegable::SetDelegate(SQTable* t) {
  for (SQTable* p = t; p; p = p->_delegate) {
    if (p == this) return false;
  }
  if (t) ++t->_uiRef;
  SQTable* old = _delegate;
  _delegate = t;
  if (old) SqDecRef(old);
  return true;
}

SQDelegable::~SQDelegable() {
  SQTable* d = _delegate;
  _delegate = nullptr;
  if (d) SqDecRef(d);
}

SQTable::SQTable(SQSharedState* ss, SQInteger ninitialsize) : _ss(ss) {
  SQInteger size = kMinNodes;
  while (ninitialsize > size) size <<= 1;
  AllocNodes(size);
  AddToChain(ss);
}

SQTable* SQTable::Create(SQSharedState* ss, SQInteger ninitialsize) { return SqNew<SQTable>(ss, ninitialsize); }

SQTable::~SQTable() {
  RemoveFromChain();
  FreeNodes(_nodes, _numofnodes);
}

void SQTable::Release() { SqDelete(this); }

void SQTable::FreeNodes(Node* nodes, SQInteger n) {
  for (SQInteger i = 0; i < n; ++i) nodes[i].~Node();
  sq_vm_free(nodes, static_cast<SQUnsignedInteger>(sizeof(Node) * static_cast<size_t>(n)));
}

void SQTable::AllocNodes(SQInteger size) {
  Node* nodes =
      static_cast<Node*>(sq_vm_malloc(static_cast<SQUnsignedInteger>(sizeof(Node) * static_cast<size_t>(size))));
  for (SQInteger i = 0; i < size; ++i) new (&nodes[i]) Node;
  _numofnodes = size;
  _nodes = nodes;
  _firstfree = &_nodes[_numofnodes - 1];
}

void SQTable::Rehash(bool force) {
  SQInteger oldsize = _numofnodes;
  if (oldsize < kMinNodes) oldsize = kMinNodes;
  const SQInteger n = _usednodes;
  SQInteger newsize = oldsize;
  if (n >= oldsize - oldsize / 4)
    newsize = oldsize * 2;
  else if (n <= oldsize / 4 && oldsize > kMinNodes)
    newsize = oldsize / 2;
  else if (!force)
    return;
  // The live entries leave the nodes in index order, so the old nodes go before the new come.
  // There is at most one more than counted: a key whose insertion ran out of free nodes.
  SQInteger cap = n + 1;
  auto* moved = static_cast<MovedEntry*>(
      sq_vm_malloc(static_cast<SQUnsignedInteger>(sizeof(MovedEntry) * static_cast<size_t>(cap))));
  SQInteger live = 0;
  for (SQInteger i = 0; i < _numofnodes; ++i) {
    const Node& o = _nodes[i];
    if (!o.HasKey()) continue;
    if (live == cap) moved = GrowMoved(moved, cap);
    moved[live++] = MovedEntry{o.keyval, o.val._unVal, o.keytype, o.val._type};
  }
  // Every reference moved out (a node without key holds no value): the storage goes as it is.
  sq_vm_free(_nodes, static_cast<SQUnsignedInteger>(sizeof(Node) * static_cast<size_t>(_numofnodes)));
  AllocNodes(newsize);
  _usednodes = 0;
  for (SQInteger k = 0; k < live; ++k) {
    SQObject key;
    key._type = moved[k].keytype;
    key._unVal = moved[k].key;
    bool isnew = false;
    Node* node = PlaceNew(key, SqHashKey(key), isnew);  // keys of a table are distinct
    SqReleaseRaw(key._type, key._unVal);                // the node holds the key now
    node->val._type = moved[k].valtype;                 // a new node: its null value takes the moved one
    node->val._unVal = moved[k].val;
  }
  sq_vm_free(moved, static_cast<SQUnsignedInteger>(sizeof(MovedEntry) * static_cast<size_t>(cap)));
}

SQTable* SQTable::Clone() {
  SQTable* nt = Create(_ss, _numofnodes);
  for (SQInteger i = 0; i < _numofnodes; ++i) {
    if (_nodes[i].HasKey()) nt->Insert(_nodes[i].Key(), _nodes[i].val);
  }
  nt->SetDelegate(_delegate);
  return nt;
}

bool SQTable::Get(const SQObjectPtr& key, SQObjectPtr& val) {
  if (type(key) == OT_NULL) return false;
  Node* n = Find(key, SqHashKey(key));
  if (!n) return false;
  val = SqRealVal(n->val);
  return true;
}

bool SQTable::Set(const SQObjectPtr& key, const SQObjectPtr& val) {
  Node* n = Find(key, SqHashKey(key));
  if (!n) return false;
  n->val = val;
  return true;
}

bool SQTable::NewSlot(const SQObjectPtr& key, const SQObjectPtr& val) { return Insert(key, val); }

bool SQTable::Insert(const SQObject& key, const SQObjectPtr& val) {
  bool isnew = false;
  Place(key, isnew)->val = val;
  return isnew;
}

SQTable::Node* SQTable::Place(const SQObject& key, bool& isnew) {
  const SQHash h = SqHashKey(key);
  if (Node* n = Find(key, h)) {
    isnew = false;
    return n;
  }
  return PlaceNew(key, h, isnew);
}

SQTable::Node* SQTable::PlaceNew(const SQObject& key, SQHash h, bool& isnew) {
  Node* mp = &_nodes[h & static_cast<SQHash>(_numofnodes - 1)];
  if (mp->HasKey()) {
    Node* n = _firstfree;
    const SQInteger free = n - _nodes;
    Node* othern = MainPosition(mp->Key());
    if (othern != mp) {
      // the node in the way is not in its main position: move it to the free node
      const SQInteger mpidx = mp - _nodes;
      while (othern->next != mpidx) othern = &_nodes[othern->next];
      othern->next = free;
      n->keytype = mp->keytype;
      n->keyval = mp->keyval;
      n->val = std::move(mp->val);
      n->next = mp->next;
      mp->keytype = OT_NULL;
      mp->keyval.raw = 0;
      mp->next = -1;
    } else {
      n->next = mp->next;
      mp->next = free;
      mp = n;
    }
  }
  mp->SetKey(key);
  for (;;) {
    if (!_firstfree->HasKey() && _firstfree->next < 0) {
      ++_usednodes;
      isnew = true;
      return mp;
    }
    if (_firstfree == _nodes) break;
    --_firstfree;
  }
  Rehash(true);
  return Place(key, isnew);
}

void SQTable::Remove(const SQObjectPtr& key) {
  Node* n = Find(key, SqHashKey(key));
  if (!n) return;
  n->val.Null();
  n->ClearKey();
  --_usednodes;
  Rehash(false);
}

SQInteger SQTable::Next(SQInteger refpos, SQObjectPtr& outkey, SQObjectPtr& outval) {
  if (refpos < 0) return -1;  // a position from another container's iterator
  for (SQInteger idx = refpos; idx < _numofnodes; ++idx) {
    if (_nodes[idx].HasKey()) {
      outkey = _nodes[idx].Key();
      outval = SqRealVal(_nodes[idx].val);
      return idx + 1;
    }
  }
  return -1;
}

void SQTable::Clear() {
  for (SQInteger i = 0; i < _numofnodes; ++i) {
    _nodes[i].ClearKey();
    _nodes[i].val.Null();
    _nodes[i].next = -1;
  }
  _usednodes = 0;
  _firstfree = &_nodes[_numofnodes - 1];
  Rehash(true);
}

void SQTable::Finalize() {
  Clear();
  SetDelegate(nullptr);
}

void SQTable::Mark(SQCollector& c) { c.MarkTable(this); }
