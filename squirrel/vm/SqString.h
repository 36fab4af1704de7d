// Strings: immutable, interned in the shared state's string table, so equal strings are the
// same object and compare by identity.
#pragma once
#include "SqObject.h"

struct SQString : public SQRefCounted {
  SQString* _next = nullptr;  // string table chain
  SQSharedState* _sharedstate = nullptr;
  SQInteger _len = 0;
  SQHash _hash = 0;
  SQChar _val[1];

  static SQString* Create(SQSharedState* ss, const SQChar* s, SQInteger len = -1);
  void Release() override;
  SQObjectType GetType() override { return OT_STRING; }
};

// The 32-bit string hash the table layout depends on.
SQHash SqHashString(const SQChar* s, size_t len);

class SQStringTable {
 public:
  explicit SQStringTable(SQSharedState* ss);
  ~SQStringTable();
  SQString* Add(const SQChar* s, SQInteger len);
  void Remove(SQString* s);

 private:
  void Resize(SQUnsignedInteger size);
  SQSharedState* _ss;
  SQString** _buckets = nullptr;
  SQUnsignedInteger _numofslots = 0;
  SQUnsignedInteger _slotused = 0;
};
