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
  // 32 bytes: the key is stored as its type and value (counted), the chain link as an index.
  struct Node {
    SQObjectPtr val;
    SQObjectValue keyval;
    SQObjectType keytype = OT_NULL;
    SQInteger next = -1;  // next node of the chain, -1 at its end

    Node() { keyval.raw = 0; }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node() { SqReleaseRaw(keytype, keyval); }
    SQObject Key() const {
      SQObject k;
      k._type = keytype;
      k._unVal = keyval;
      return k;
    }
    bool HasKey() const { return keytype != OT_NULL; }
    bool IsKey(const SQObject& k) const { return keytype == k._type && keyval.raw == k._unVal.raw; }
    void SetKey(const SQObject& k) {
      SqAddRefRaw(k._type, k._unVal);
      const SQObjectType ot = keytype;
      const SQObjectValue ov = keyval;
      keytype = k._type;
      keyval = k._unVal;
      SqReleaseRaw(ot, ov);
    }
    void ClearKey() {
      const SQObjectType ot = keytype;
      const SQObjectValue ov = keyval;
      keytype = OT_NULL;
      keyval.raw = 0;
      SqReleaseRaw(ot, ov);
    }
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
  // GetPtr for a key known to be a string.
  SQObjectPtr* GetPtrOfString(const SQObject& key) {
    Node* n = Find(key, key._unVal.pString->_hash);
    return n ? &n->val : nullptr;
  }
  bool Set(const SQObjectPtr& key, const SQObjectPtr& val);      // existing slots only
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
    for (;;) {
      if (n->IsKey(key)) return n;
      if (n->next < 0) return nullptr;
      n = &_nodes[n->next];
    }
  }
  Node* MainPosition(const SQObject& key) { return &_nodes[SqHashKey(key) & static_cast<SQHash>(_numofnodes - 1)]; }
  bool Insert(const SQObject& key, const SQObjectPtr& val);
  // The node holding key, created with a null value when missing (isnew tells which).
  Node* Place(const SQObject& key, bool& isnew);
  Node* PlaceNew(const SQObject& key, SQHash hash, bool& isnew);  // key known to be missing
  void AllocNodes(SQInteger size);
  void Rehash(bool force);
  static void FreeNodes(Node* nodes, SQInteger n);
};

inline SQObjectPtr* SQTable::GetPtr(const SQObject& key) {
  Node* n = Find(key, SqHashKey(key));
  return n ? &n->val : nullptr;
}
