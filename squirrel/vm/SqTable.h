// Tables: a chained scatter table with Brent-style main positions (node layout and growth
// rules fixed so that iteration order is the same on every machine), plus delegation.
#pragma once
#include "SqString.h"

struct SQDelegable : public SQCollectable {
  SQTable* _delegate = nullptr;
  bool SetDelegate(SQTable* t);
  bool GetMetaMethod(SQVM* v, SQInteger mm, SQObjectPtr& res);
  ~SQDelegable() override;
};

// Hash of a key as the table uses it (strings keep theirs; see SqHashKeySlow for the rest).
SQHash SqHashKeySlow(const SQObject& key);
inline SQHash SqHashKey(const SQObject& key) {
  if (key._type == OT_STRING) return key._unVal.pString->_hash;
  if (key._type == OT_INTEGER) return static_cast<SQHash>(key._unVal.nInteger);
  return SqHashKeySlow(key);
}

struct SQTable : public SQDelegable {
  struct Node {
    SQObjectPtr val;
    SQObjectPtr key;
    Node* next = nullptr;
  };

  static SQTable* Create(SQSharedState* ss, SQInteger ninitialsize);
  ~SQTable() override;
  void Release() override;
  void Finalize() override;
  void Mark(SQCollector& c) override;
  SQObjectType GetType() override { return OT_TABLE; }

  SQTable* Clone();
  bool Get(const SQObjectPtr& key, SQObjectPtr& val);
  SQObjectPtr* GetPtr(const SQObject& key);
  bool Set(const SQObjectPtr& key, const SQObjectPtr& val);  // existing slots only
  bool NewSlot(const SQObjectPtr& key, const SQObjectPtr& val);  // true when the key is new
  void Remove(const SQObjectPtr& key);
  // Iteration: returns the next position (> refpos) or -1.
  SQInteger Next(SQInteger refpos, SQObjectPtr& outkey, SQObjectPtr& outval);
  SQInteger CountUsed() const { return _usednodes; }
  void Clear();

  Node* _nodes = nullptr;
  SQInteger _numofnodes = 0;
  Node* _firstfree = nullptr;
  SQInteger _usednodes = 0;
  SQSharedState* _ss = nullptr;

  explicit SQTable(SQSharedState* ss, SQInteger ninitialsize);

 private:
  Node* Find(const SQObject& key, SQHash hash) {
    if (key._type == OT_NULL) return nullptr;
    Node* n = &_nodes[hash & static_cast<SQHash>(_numofnodes - 1)];
    do {
      if (SqRawEqual(n->key, key)) return n;
    } while ((n = n->next));
    return nullptr;
  }
  void AllocNodes(SQInteger size);
  void Rehash(bool force);
  static void FreeNodes(Node* nodes, SQInteger n);
};

inline SQObjectPtr* SQTable::GetPtr(const SQObject& key) {
  Node* n = Find(key, SqHashKey(key));
  return n ? &n->val : nullptr;
}
