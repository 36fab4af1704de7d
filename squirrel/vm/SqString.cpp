// String objects and the interning table.
#include "SqString.h"

#include <cstdint>

#include "SqState.h"

namespace {

// Number of leading chars the hash of a text of length len reads: long texts are sampled by
// their length and a prefix only.
size_t HashedPrefix(size_t len) {
  if (len < 32) return len;
  const auto n = static_cast<uint32_t>(len);  // texts are shorter than 2^31; 32-bit divide
  return n / ((n >> 5) | 1);
}

SQHash HashChars(SQHash h, const SQChar* s, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    SQHash t = (h >> 2) + static_cast<unsigned short>(static_cast<signed char>(s[i]));
    // Keeps the char added to h >> 2 first, in parallel with h << 5: one step less per char
    // on the chain through h (compilers otherwise add the two shifts first).
#if defined(__GNUC__)
    asm("" : "+r"(t));
#endif
    h ^= (h << 5) + t;
  }
  return h;
}

// Hash of the text a followed by b.
SQHash HashPair(const SQChar* a, size_t alen, const SQChar* b, size_t blen) {
  const size_t len = alen + blen;
  const size_t n = HashedPrefix(len);
  const size_t na = n < alen ? n : alen;
  return HashChars(HashChars(static_cast<SQHash>(len), a, na), b, n - na);
}

}  // namespace

SQInteger SqFormatInteger(SQInteger i, SQChar* buf) {
  SQUnsignedInteger u = static_cast<SQUnsignedInteger>(i);
  if (i < 0) u = 0u - u;
  SQChar digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<SQChar>('0' + u % 10);
    u /= 10;
  } while (u);
  SQInteger len = 0;
  if (i < 0) buf[len++] = '-';
  while (n) buf[len++] = digits[--n];
  buf[len] = '\0';
  return len;
}

SQString* SQString::Create(SQSharedState* ss, const SQChar* s, SQInteger len) {
  if (len < 0) len = static_cast<SQInteger>(strlen(s));
  return ss->_stringtable->Add(s, len);
}

SQString* SQString::Concat(SQSharedState* ss, const SQChar* a, SQInteger alen, const SQChar* b, SQInteger blen) {
  return ss->_stringtable->Add(a, alen, b, blen);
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

SQStringTable::~SQStringTable() { sq_vm_free(_buckets, sizeof(SQString*) * _numofslots); }

SQString* SQStringTable::Add(const SQChar* a, SQInteger alen, const SQChar* b, SQInteger blen) {
  const size_t la = static_cast<size_t>(alen), lb = static_cast<size_t>(blen);
  const SQInteger len = alen + blen;
  const SQHash h = HashPair(a, la, b, lb);
  SQUnsignedInteger slot = h & (_numofslots - 1);
  for (SQString* str = _buckets[slot]; str; str = str->_next) {
    if (str->_hash == h && str->_len == len && memcmp(a, str->_val, la) == 0 &&
        (lb == 0 || memcmp(b, str->_val + la, lb) == 0))
      return str;
  }
  const size_t bytes = StringBytes(len);
  void* mem = sq_vm_malloc(static_cast<SQUnsignedInteger>(bytes));
  SQString* t = new (mem) SQString;
  t->_sharedstate = _ss;
  memcpy(t->_val, a, la);
  if (lb) memcpy(t->_val + la, b, lb);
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
