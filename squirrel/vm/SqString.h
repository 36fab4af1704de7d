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
  // The string of text a followed by text b, built without an intermediate copy.
  static SQString* Concat(SQSharedState* ss, const SQChar* a, SQInteger alen, const SQChar* b, SQInteger blen);
  void Release() override;
  SQObjectType GetType() override { return OT_STRING; }
};

// Writes i in decimal (as "%d" prints it) to buf, which holds at least 12 chars; returns the
// length, buf is NUL-terminated.
SQInteger SqFormatInteger(SQInteger i, SQChar* buf);

class SQStringTable {
public:
  explicit SQStringTable(SQSharedState* ss);
  ~SQStringTable();
  SQString* Add(const SQChar* s, SQInteger len) { return Add(s, len, nullptr, 0); }
  // Interns the text a followed by b.
  SQString* Add(const SQChar* a, SQInteger alen, const SQChar* b, SQInteger blen);
  void Remove(SQString* s);

private:
  void Resize(SQUnsignedInteger size);
  SQSharedState* _ss;
  SQString** _buckets = nullptr;
  SQUnsignedInteger _numofslots = 0;
  SQUnsignedInteger _slotused = 0;
};
