// String objects and the interning table.
#include "SqString.h"

#include "SqState.h"

SQHash SqHashString(const SQChar* s, size_t len) {
  SQHash h = static_cast<SQHash>(len);
  const size_t step = (len >> 5) | 1;
  size_t i = 0;
  for (size_t l = len; l >= step; l -= step) {
    const unsigned short c = static_cast<unsigned short>(static_cast<signed char>(s[i++]));
    h = h ^ ((h << 5) + (h >> 2) + c);
  }
  return h;
}

SQString* SQString::Create(SQSharedState* ss, const SQChar* s, SQInteger len) {
  if (len < 0) len = static_cast<SQInteger>(strlen(s));
  return ss->_stringtable->Add(s, len);
}

void SQString::Release() { _sharedstate->_stringtable->Remove(this); }

namespace {
// Bytes of a string object of len characters: the object is only as large as its text needs.
// (offsetof is supported for this single, non-virtual inheritance.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
constexpr size_t kTextOffset = offsetof(SQString, _val);
#pragma GCC diagnostic pop
size_t StringBytes(SQInteger len) {
  const size_t bytes = kTextOffset + static_cast<size_t>(len) + 1;
  return bytes > sizeof(SQString) ? bytes : sizeof(SQString);
}
}  // namespace

SQStringTable::SQStringTable(SQSharedState* ss) : _ss(ss) { Resize(256); }

SQStringTable::~SQStringTable() {
  sq_vm_free(_buckets, sizeof(SQString*) * _numofslots);
}

SQString* SQStringTable::Add(const SQChar* s, SQInteger len) {
  const SQHash h = SqHashString(s, static_cast<size_t>(len));
  SQUnsignedInteger slot = h & (_numofslots - 1);
  for (SQString* str = _buckets[slot]; str; str = str->_next) {
    if (str->_len == len && memcmp(s, str->_val, static_cast<size_t>(len)) == 0) return str;
  }
  const size_t bytes = StringBytes(len);
  void* mem = sq_vm_malloc(static_cast<SQUnsignedInteger>(bytes));
  SQString* t = new (mem) SQString;
  t->_sharedstate = _ss;
  memcpy(t->_val, s, static_cast<size_t>(len));
  t->_val[len] = '\0';
  t->_len = len;
  t->_hash = h;
  t->_next = _buckets[slot];
  _buckets[slot] = t;
  ++_slotused;
  if (_slotused > _numofslots) Resize(_numofslots * 2);
  return t;
}

void SQStringTable::Resize(SQUnsignedInteger size) {
  SQString** old = _buckets;
  const SQUnsignedInteger oldsize = _numofslots;
  _buckets = static_cast<SQString**>(sq_vm_malloc(sizeof(SQString*) * size));
  memset(_buckets, 0, sizeof(SQString*) * size);
  _numofslots = size;
  for (SQUnsignedInteger i = 0; i < oldsize; ++i) {
    SQString* p = old[i];
    while (p) {
      SQString* next = p->_next;
      const SQUnsignedInteger slot = p->_hash & (size - 1);
      p->_next = _buckets[slot];
      _buckets[slot] = p;
      p = next;
    }
  }
  if (old) sq_vm_free(old, sizeof(SQString*) * oldsize);
}

void SQStringTable::Remove(SQString* s) {
  const SQUnsignedInteger slot = s->_hash & (_numofslots - 1);
  SQString* prev = nullptr;
  for (SQString* p = _buckets[slot]; p; prev = p, p = p->_next) {
    if (p != s) continue;
    if (prev)
      prev->_next = p->_next;
    else
      _buckets[slot] = p->_next;
    --_slotused;
    const SQInteger len = s->_len;
    s->~SQString();
    sq_vm_free(s, static_cast<SQUnsignedInteger>(StringBytes(len)));
    return;
  }
}
