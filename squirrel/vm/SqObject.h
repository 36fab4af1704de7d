// Object model core: the value type (SQObjectPtr), the reference-counted base of every heap
// object with its collector links and creation serial, and the VM's own growable vector.
#pragma once
#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

#include "squirrel.h"

struct SQSharedState;
struct SQCollector;

// Allocation through the host hooks.
template <typename T, typename... A>
T* SqNew(A&&... args) {
  void* p = sq_vm_malloc(sizeof(T));
  return new (p) T(std::forward<A>(args)...);
}
template <typename T>
void SqDelete(T* p) {
  p->~T();
  sq_vm_free(p, sizeof(T));
}

// Base of every heap object: strings, weak references and prototypes are only this.
struct SQRefCounted {
  SQUnsignedInteger _uiRef = 0;
  SQUnsignedInteger _serial = 0;  // creation order: hashes object keys
  SQWeakRef* _weakref = nullptr;

  SQRefCounted();
  virtual ~SQRefCounted();
  virtual void Release() = 0;
  virtual SQObjectType GetType() = 0;
  // The state whose release queue this object's release goes through (none: released at once).
  virtual SQSharedState* ReleaseState() { return nullptr; }
  SQWeakRef* GetWeakRef(SQObjectType type);
};

// An object that can hold references: on the collector's chain while it lives.
struct SQCollectable : public SQRefCounted {
  SQCollectable* _gcnext = nullptr;
  SQCollectable* _gcprev = nullptr;
  SQSharedState* _gcstate = nullptr;
  bool _marked = false;

  SQSharedState* ReleaseState() override { return _gcstate; }
  // Drops every reference the object holds (breaks cycles before a collected object dies).
  virtual void Finalize() {}
  // Marks what the object references.
  virtual void Mark(SQCollector&) {}
  void AddToChain(SQSharedState* ss);
  void RemoveFromChain();
};

inline void SqAddRefRaw(SQObjectType t, SQObjectValue v) {
  if (ISREFCOUNTED(t)) ++v.pRefCounted->_uiRef;
}
// Destroys an object whose count reached zero. Objects released while another release is
// running are queued and destroyed afterwards, so long chains never recurse deeply.
void SqReleaseObject(SQRefCounted* p);
inline void SqDecRef(SQRefCounted* p) {
  if (--p->_uiRef == 0) SqReleaseObject(p);
}
inline void SqReleaseRaw(SQObjectType t, SQObjectValue v) {
  if (ISREFCOUNTED(t)) SqDecRef(v.pRefCounted);
}

struct SQObjectPtr : public SQObject {
  SQObjectPtr() {
    _type = OT_NULL;
    _unVal.raw = 0;
  }
  SQObjectPtr(const SQObjectPtr& o) {
    _type = o._type;
    _unVal = o._unVal;
    SqAddRefRaw(_type, _unVal);
  }
  SQObjectPtr(SQObjectPtr&& o) noexcept {
    _type = o._type;
    _unVal = o._unVal;
    o._type = OT_NULL;
    o._unVal.raw = 0;
  }
  SQObjectPtr(const SQObject& o) {
    _type = o._type;
    _unVal = o._unVal;
    SqAddRefRaw(_type, _unVal);
  }
  SQObjectPtr(SQObjectType t, SQRefCounted* p) {
    _type = t;
    _unVal.raw = 0;
    _unVal.pRefCounted = p;
    ++p->_uiRef;
  }
  explicit SQObjectPtr(SQInteger i) {
    _unVal.raw = 0;
    _type = OT_INTEGER;
    _unVal.nInteger = i;
  }
  explicit SQObjectPtr(SQFloat f) {
    _unVal.raw = 0;
    _type = OT_FLOAT;
    _unVal.fFloat = f;
  }
  explicit SQObjectPtr(bool b) {
    _unVal.raw = 0;
    _type = OT_BOOL;
    _unVal.nInteger = b ? 1 : 0;
  }
  explicit SQObjectPtr(SQUserPointer p) {
    _unVal.raw = 0;
    _type = OT_USERPOINTER;
    _unVal.pUserPointer = p;
  }
  SQObjectPtr(SQString* p);
  SQObjectPtr(SQTable* p);
  SQObjectPtr(SQArray* p);
  SQObjectPtr(SQClosure* p);
  SQObjectPtr(SQNativeClosure* p);
  SQObjectPtr(SQGenerator* p);
  SQObjectPtr(SQOuter* p);
  SQObjectPtr(SQClass* p);
  SQObjectPtr(SQInstance* p);
  SQObjectPtr(SQUserData* p);
  SQObjectPtr(SQWeakRef* p);
  SQObjectPtr(SQFunctionProto* p);
  SQObjectPtr(SQVM* p);
  ~SQObjectPtr() { SqReleaseRaw(_type, _unVal); }

private:
  SQObjectPtr& AssignScalar(SQObjectType t, SQObjectValue v) {
    SQObjectType ot = _type;
    SQObjectValue ov = _unVal;
    _type = t;
    _unVal = v;
    SqReleaseRaw(ot, ov);
    return *this;
  }

public:
  SQObjectPtr& operator=(const SQObjectPtr& o) { return *this = static_cast<const SQObject&>(o); }
  SQObjectPtr& operator=(SQObjectPtr&& o) noexcept {
    if (this != &o) {
      SQObjectType t = _type;
      SQObjectValue v = _unVal;
      _type = o._type;
      _unVal = o._unVal;
      o._type = OT_NULL;
      o._unVal.raw = 0;
      SqReleaseRaw(t, v);
    }
    return *this;
  }
  SQObjectPtr& operator=(const SQObject& o) {
    // the same value again leaves both counts alone (a loop reloading one function)
    if (_unVal.raw == o._unVal.raw && _type == o._type) return *this;
    SQObjectType t = _type;
    SQObjectValue v = _unVal;
    _type = o._type;
    _unVal = o._unVal;
    SqAddRefRaw(_type, _unVal);
    SqReleaseRaw(t, v);
    return *this;
  }
  SQObjectPtr& operator=(SQInteger i) {
    SQObjectValue v;
    v.raw = 0;
    v.nInteger = i;
    return AssignScalar(OT_INTEGER, v);
  }
  SQObjectPtr& operator=(SQFloat f) {
    SQObjectValue v;
    v.raw = 0;
    v.fFloat = f;
    return AssignScalar(OT_FLOAT, v);
  }
  SQObjectPtr& operator=(bool b) {
    SQObjectValue v;
    v.raw = 0;
    v.nInteger = b ? 1 : 0;
    return AssignScalar(OT_BOOL, v);
  }
  void Null() {
    SQObjectType t = _type;
    SQObjectValue v = _unVal;
    _type = OT_NULL;
    _unVal.raw = 0;
    SqReleaseRaw(t, v);
  }
};

#define type(obj) ((obj)._type)
#define _integer(obj) ((obj)._unVal.nInteger)
#define _float(obj) ((obj)._unVal.fFloat)
#define _string(obj) ((obj)._unVal.pString)
#define _table(obj) ((obj)._unVal.pTable)
#define _array(obj) ((obj)._unVal.pArray)
#define _closure(obj) ((obj)._unVal.pClosure)
#define _nativeclosure(obj) ((obj)._unVal.pNativeClosure)
#define _generator(obj) ((obj)._unVal.pGenerator)
#define _outer(obj) ((obj)._unVal.pOuter)
#define _class(obj) ((obj)._unVal.pClass)
#define _instance(obj) ((obj)._unVal.pInstance)
#define _userdata(obj) ((obj)._unVal.pUserData)
#define _userpointer(obj) ((obj)._unVal.pUserPointer)
#define _weakref(obj) ((obj)._unVal.pWeakRef)
#define _funcproto(obj) ((obj)._unVal.pFunctionProto)
#define _thread(obj) ((obj)._unVal.pThread)
#define _delegable(obj) ((obj)._unVal.pDelegable)
#define _refcounted(obj) ((obj)._unVal.pRefCounted)
#define _rawval(obj) ((obj)._unVal.raw)
#define tofloat(o) ((type(o) == OT_INTEGER) ? (SQFloat)_integer(o) : _float(o))
// Float to integer as the x86 conversion does it: truncation, and INT_MIN for NaN and values
// out of range (never undefined behaviour).
inline SQInteger SqFloatToInt(SQFloat f) {
  if (!(f >= -2147483648.0f && f < 2147483648.0f)) return static_cast<SQInteger>(0x80000000u);
  return static_cast<SQInteger>(f);
}
#define tointeger(o) ((type(o) == OT_FLOAT) ? SqFloatToInt(_float(o)) : _integer(o))

// Raw identity (same type and same value bits).
inline bool SqRawEqual(const SQObject& a, const SQObject& b) {
  return a._type == b._type && a._unVal.raw == b._unVal.raw;
}
// Truth of a value: null, 0, 0.0 and false are false.
inline bool SqIsFalse(const SQObject& o) {
  if (!(o._type & SQOBJECT_CANBEFALSE)) return false;
  if (o._type == OT_FLOAT) return o._unVal.fFloat == 0.0f;
  return o._unVal.nInteger == 0;
}

// Three-way order of two numbers, at least one a float, as comparisons see it: the same bits
// are equal, an unordered pair (NaN) counts as greater.
inline SQInteger SqCompareNumbers(const SQObject& a, const SQObject& b) {
  if (SqRawEqual(a, b)) return 0;
  const SQFloat x = tofloat(a), y = tofloat(b);
  return x < y ? -1 : (x == y ? 0 : 1);
}

// Growable array whose storage goes through the host's allocation hooks.
template <typename T>
class SqVec {
public:
  SqVec() = default;
  SqVec(const SqVec& o) { *this = o; }
  SqVec& operator=(const SqVec& o) {
    if (this == &o) return *this;
    clear();
    reserve(o._size);
    for (SQUnsignedInteger i = 0; i < o._size; ++i) new (&_vals[i]) T(o._vals[i]);
    _size = o._size;
    return *this;
  }
  ~SqVec() {
    clear();
    if (_vals) sq_vm_free(_vals, _cap * sizeof(T));
  }
  void reserve(SQUnsignedInteger n) {
    if (n <= _cap) return;
    T* nv = static_cast<T*>(sq_vm_malloc(n * sizeof(T)));
    for (SQUnsignedInteger i = 0; i < _size; ++i) {
      new (&nv[i]) T(std::move(_vals[i]));
      _vals[i].~T();
    }
    if (_vals) sq_vm_free(_vals, _cap * sizeof(T));
    _vals = nv;
    _cap = n;
  }
  void resize(SQUnsignedInteger n, const T& fill = T()) {
    if (n > _cap) {
      T copy(fill);  // fill may live in this vector
      reserve(n);
      while (_size < n) new (&_vals[_size++]) T(copy);
      return;
    }
    while (_size < n) new (&_vals[_size++]) T(fill);
    while (_size > n) _vals[--_size].~T();
  }
  void push_back(const T& v) {
    if (_size == _cap) {
      T copy(v);  // v may live in this vector
      grow();
      new (&_vals[_size++]) T(std::move(copy));
      return;
    }
    new (&_vals[_size++]) T(v);
  }
  void push_back(T&& v) {
    if (_size == _cap) grow();
    new (&_vals[_size++]) T(std::move(v));
  }
  void pop_back() { _vals[--_size].~T(); }
  void insert(SQUnsignedInteger idx, const T& v) {
    push_back(T());
    for (SQUnsignedInteger i = _size - 1; i > idx; --i) _vals[i] = std::move(_vals[i - 1]);
    _vals[idx] = v;
  }
  void remove(SQUnsignedInteger idx) {
    for (SQUnsignedInteger i = idx; i + 1 < _size; ++i) _vals[i] = std::move(_vals[i + 1]);
    pop_back();
  }
  void clear() {
    while (_size) _vals[--_size].~T();
  }
  void shrinktofit() {
    if (_size == _cap) return;
    SqVec tmp;
    tmp.reserve(_size ? _size : 1);
    for (SQUnsignedInteger i = 0; i < _size; ++i) tmp.push_back(std::move(_vals[i]));
    swap(tmp);
  }
  void swap(SqVec& o) {
    std::swap(_vals, o._vals);
    std::swap(_size, o._size);
    std::swap(_cap, o._cap);
  }
  T& back() { return _vals[_size - 1]; }
  const T& back() const { return _vals[_size - 1]; }
  T& operator[](SQUnsignedInteger i) { return _vals[i]; }
  const T& operator[](SQUnsignedInteger i) const { return _vals[i]; }
  SQUnsignedInteger size() const { return _size; }
  bool empty() const { return _size == 0; }
  T* data() { return _vals; }

private:
  void grow() { reserve(_cap ? _cap * 2 : 4); }
  T* _vals = nullptr;
  SQUnsignedInteger _size = 0;
  SQUnsignedInteger _cap = 0;
};

typedef SqVec<SQObjectPtr> SQObjectPtrVec;

// Growable text (zero-terminated) whose storage goes through the allocation hooks.
class SqText {
public:
  SqText() { _chars.push_back(0); }
  void clear() {
    _chars.resize(0);
    _chars.push_back(0);
  }
  SqText& operator+=(char c) {
    _chars.back() = c;
    _chars.push_back(0);
    return *this;
  }
  SQInteger size() const { return static_cast<SQInteger>(_chars.size()) - 1; }
  bool empty() const { return size() == 0; }
  const char* c_str() const { return &_chars[0]; }
  char operator[](SQInteger i) const { return _chars[static_cast<SQUnsignedInteger>(i)]; }
  bool operator==(const char* s) const {
    return strcmp(c_str(), s) == 0 && static_cast<SQInteger>(strlen(s)) == size();
  }

private:
  SqVec<char> _chars;
};

// Lower-case type name as typeof gives it ("integer", "table", ...).
const SQChar* SqTypeName(SQObjectType t);
