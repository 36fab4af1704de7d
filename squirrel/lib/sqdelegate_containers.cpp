// Default delegates of tables, classes and instances.
#include "SqDelegates.h"

namespace {

// rawget(key): the slot without delegation; an error when it does not exist.
SQInteger RawGet(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_rawget(v, 1)) ? 1 : SQ_ERROR; }

SQInteger RawSet(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_rawset(v, 1)) ? 0 : SQ_ERROR; }

SQInteger RawIn(HSQUIRRELVM v) {
  const bool found = SQ_SUCCEEDED(sq_rawget(v, 1));
  sq_pushbool(v, found ? SQTrue : SQFalse);
  return 1;
}

SQInteger RawDelete(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_rawdeleteslot(v, 1, SQTrue)) ? 1 : SQ_ERROR; }

// setdelegate(table|null) returns the table itself.
SQInteger SetDelegate(HSQUIRRELVM v) {
  if (SQ_FAILED(sq_setdelegate(v, 1))) return SQ_ERROR;
  sq_push(v, 1);
  return 1;
}

SQInteger GetDelegate(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_getdelegate(v, 1)) ? 1 : SQ_ERROR; }

SQInteger GetAttributes(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_getattributes(v, 1)) ? 1 : SQ_ERROR; }

// setattributes(key, value) returns the attributes it replaces.
SQInteger SetAttributes(HSQUIRRELVM v) {
  sq_push(v, 2);
  if (SQ_FAILED(sq_getattributes(v, 1))) return SQ_ERROR;
  const SQInteger old = sq_gettop(v);
  sq_push(v, 2);
  sq_push(v, 3);
  if (SQ_FAILED(sq_setattributes(v, 1))) return SQ_ERROR;
  sq_settop(v, old);
  return 1;
}

SQInteger Instance(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_createinstance(v, 1)) ? 1 : SQ_ERROR; }
SQInteger GetBase(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_getbase(v, 1)) ? 1 : SQ_ERROR; }
SQInteger GetClass(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_getclass(v, 1)) ? 1 : SQ_ERROR; }

// The parameters of newmember(key, value, [attributes, [static]]) padded to all four:
// key 2, value 3, attributes 4, static 5.
void PadMemberParams(HSQUIRRELVM v) {
  if (sq_gettop(v) < 4) sq_pushnull(v);
  if (sq_gettop(v) < 5) sq_pushbool(v, SQFalse);
}

// rawnewmember(key, value, [attributes, [static]]): adds the member without calling the
// class's _newmember. newmember is the same: the VM's API has no call that goes through it.
SQInteger RawNewMember(HSQUIRRELVM v) {
  PadMemberParams(v);
  SQBool isStatic = SQFalse;
  sq_tobool(v, 5, &isStatic);
  sq_push(v, 2);
  sq_push(v, 3);
  if (SQ_FAILED(sq_newslot(v, 1, isStatic))) return SQ_ERROR;
  if (sq_gettype(v, 4) != OT_NULL) {
    sq_push(v, 2);
    sq_push(v, 4);
    if (SQ_FAILED(sq_setattributes(v, 1))) return SQ_ERROR;
  }
  sq_settop(v, 5);
  sq_push(v, 1);
  return 1;
}

const SqFunctionEntry kTableDelegate[] = {{"len", sqlib_delegate_len, 1, "t"},
                                          {"rawget", RawGet, 2, "t"},
                                          {"rawset", RawSet, 3, "t"},
                                          {"rawdelete", RawDelete, 2, "t"},
                                          {"rawin", RawIn, 2, "t"},
                                          SQLIB_COMMON_DELEGATE_ENTRIES,
                                          {"clear", sqlib_delegate_clear, 1, "."},
                                          {"setdelegate", SetDelegate, 2, ".t|o"},
                                          {"getdelegate", GetDelegate, 1, "."},
                                          {nullptr, nullptr, 0, nullptr}};

const SqFunctionEntry kClassDelegate[] = {{"getattributes", GetAttributes, 2, "y."},
                                          {"setattributes", SetAttributes, 3, "y.."},
                                          {"rawget", RawGet, 2, "y"},
                                          {"rawset", RawSet, 3, "y"},
                                          {"rawin", RawIn, 2, "y"},
                                          SQLIB_COMMON_DELEGATE_ENTRIES,
                                          {"instance", Instance, 1, "y"},
                                          {"getbase", GetBase, 1, "y"},
                                          {"newmember", RawNewMember, -3, "y"},
                                          {"rawnewmember", RawNewMember, -3, "y"},
                                          {nullptr, nullptr, 0, nullptr}};

const SqFunctionEntry kInstanceDelegate[] = {{"getclass", GetClass, 1, "x"}, {"rawget", RawGet, 2, "x"},
                                             {"rawset", RawSet, 3, "x"},     {"rawin", RawIn, 2, "x"},
                                             SQLIB_COMMON_DELEGATE_ENTRIES,  {nullptr, nullptr, 0, nullptr}};

const SQObjectType kTableTypes[] = {OT_TABLE, OT_NULL};
const SQObjectType kClassTypes[] = {OT_CLASS, OT_NULL};
const SQObjectType kInstanceTypes[] = {OT_INSTANCE, OT_NULL};

}  // namespace

void sqlib_install_container_delegates(HSQUIRRELVM v) {
  sqlib_setdelegate(v, kTableDelegate, kTableTypes);
  sqlib_setdelegate(v, kClassDelegate, kClassTypes);
  sqlib_setdelegate(v, kInstanceDelegate, kInstanceTypes);
}
