// Classes and instances: member names in a table (declaration order) mapping to fields
// (copied into each instance) or methods (shared), metamethods, attributes, type tags and
// the host's user pointer and release hook.
#pragma once
#include "SqTable.h"

// Metamethod indices (SQSharedState::_metamethodnames).
enum SQMetaMethod {
  MT_ADD,
  MT_SUB,
  MT_MUL,
  MT_DIV,
  MT_UNM,
  MT_MODULO,
  MT_SET,
  MT_GET,
  MT_TYPEOF,
  MT_NEXTI,
  MT_CMP,
  MT_CALL,
  MT_CLONED,
  MT_NEWSLOT,
  MT_DELSLOT,
  MT_TOSTRING,
  MT_NEWMEMBER,
  MT_INHERITED,
  MT_LAST
};

struct SQClassMember {
  SQObjectPtr val;
  SQObjectPtr attrs;
};

// A member table value: field or method index with a tag bit.
constexpr SQInteger kMemberMethod = 0x01000000;
constexpr SQInteger kMemberField = 0x02000000;
inline bool SqIsField(const SQObject& o) { return (o._unVal.nInteger & kMemberField) != 0; }
inline SQInteger SqMemberIdx(const SQObject& o) { return o._unVal.nInteger & 0x00FFFFFF; }

struct SQClass : public SQCollectable {
  SQTable* _members = nullptr;
  SQClass* _base = nullptr;
  SqVec<SQClassMember> _defaultvalues;
  SqVec<SQClassMember> _methods;
  SQObjectPtr _metamethods[MT_LAST];
  SQObjectPtr _attributes;
  SQUserPointer _typetag = nullptr;
  SQRELEASEHOOK _hook = nullptr;
  SQInteger _udsize = 0;
  SQInteger _constructoridx = -1;
  bool _locked = false;
  SQSharedState* _ss = nullptr;

  static SQClass* Create(SQSharedState* ss, SQClass* base);
  ~SQClass() override;
  void Release() override;
  void Finalize() override;
  void Mark(SQCollector& c) override;
  SQObjectType GetType() override { return OT_CLASS; }

  bool NewSlot(SQSharedState* ss, const SQObjectPtr& key, const SQObjectPtr& val, bool bstatic);
  bool Get(const SQObjectPtr& key, SQObjectPtr& val);
  // The member's value (field default or method), or null when there is no such member.
  const SQObjectPtr* Member(const SQObjectPtr& key) {
    SQObjectPtr* idx = _members->GetPtr(key);
    if (!idx) return nullptr;
    const SQUnsignedInteger i = static_cast<SQUnsignedInteger>(SqMemberIdx(*idx));
    return SqIsField(*idx) ? &_defaultvalues[i].val : &_methods[i].val;
  }
  bool GetConstructor(SQObjectPtr& ctor) {
    if (_constructoridx == -1) return false;
    ctor = _methods[static_cast<SQUnsignedInteger>(_constructoridx)].val;
    return true;
  }
  bool SetAttributes(const SQObjectPtr& key, const SQObjectPtr& val);
  bool GetAttributes(const SQObjectPtr& key, SQObjectPtr& outval);
  SQInstance* CreateInstance();
  SQInteger Next(SQInteger refpos, SQObjectPtr& outkey, SQObjectPtr& outval);
  void Lock() {
    _locked = true;
    if (_base) _base->Lock();
  }

  SQClass(SQSharedState* ss, SQClass* base);
};

struct SQInstance : public SQDelegable {
  SQClass* _class = nullptr;
  SQUserPointer _userpointer = nullptr;
  SQRELEASEHOOK _hook = nullptr;
  SQInteger _memsize = 0;
  SQObjectPtr* _values = nullptr;  // the fields, stored right after the instance
  SQUnsignedInteger _nvalues = 0;
  SQSharedState* _ss = nullptr;
  static size_t ValuesOffset() { return (sizeof(SQInstance) + 15) & ~static_cast<size_t>(15); }

  static SQInstance* Create(SQSharedState* ss, SQClass* theclass);
  ~SQInstance() override;
  void Release() override;
  void Finalize() override;
  void Mark(SQCollector& c) override;
  SQObjectType GetType() override { return OT_INSTANCE; }

  SQInstance* Clone(SQSharedState* ss);
  // The member's value for this live instance (its field, or its class's method), or null
  // when there is no such member.
  SQObjectPtr* Member(const SQObjectPtr& key) {
    SQObjectPtr* idx = _class->_members->GetPtr(key);
    if (!idx) return nullptr;
    const SQUnsignedInteger i = static_cast<SQUnsignedInteger>(SqMemberIdx(*idx));
    return SqIsField(*idx) ? &_values[i] : &_class->_methods[i].val;
  }
  // The field's slot in this live instance, or null when key names no field.
  SQObjectPtr* Field(const SQObjectPtr& key) {
    SQObjectPtr* idx = _class->_members->GetPtr(key);
    return idx && SqIsField(*idx) ? &_values[static_cast<SQUnsignedInteger>(SqMemberIdx(*idx))] : nullptr;
  }
  bool Get(const SQObjectPtr& key, SQObjectPtr& val);
  bool Set(const SQObjectPtr& key, const SQObjectPtr& val);
  bool InstanceOf(SQClass* trg);
  bool GetMetaMethod(SQInteger mm, SQObjectPtr& res) {
    if (type(_class->_metamethods[mm]) == OT_NULL) return false;
    res = _class->_metamethods[mm];
    return true;
  }
};
