// Default delegate of arrays.
#include <cstring>

#include "SqArraySorter.h"
#include "SqDelegates.h"

namespace {

constexpr SQInteger kSelf = 1;

// Pushes item i of the array at `array`; false when the index no longer exists.
bool PushItem(HSQUIRRELVM v, SQInteger array, SQInteger i) {
  sq_pushinteger(v, i);
  return SQ_SUCCEEDED(sq_rawget(v, array));
}

// Sets item i of the array at `array` to the value on top of the stack (popped).
void SetItem(HSQUIRRELVM v, SQInteger array, SQInteger i) {
  sq_pushinteger(v, i);
  sq_push(v, -2);
  sq_rawset(v, array);
  sq_pop(v, 1);
}

// Appends `count` copies of the value at `value` to the array at `array`.
void AppendCopies(HSQUIRRELVM v, SQInteger array, SQInteger value, SQInteger count) {
  for (SQInteger i = 0; i < count; ++i) {
    sq_push(v, value);
    sq_arrayappend(v, array);
  }
}

// Calls the function at stack index 2 with the array as this and the `nargs` values on top of
// the stack (popped) as arguments; leaves its result on top.
SQRESULT CallBack(HSQUIRRELVM v, SQInteger nargs) {
  const SQInteger first = sq_gettop(v) - nargs + 1;
  sq_push(v, 2);
  sq_push(v, kSelf);
  for (SQInteger i = 0; i < nargs; ++i) sq_push(v, first + i);
  const SQRESULT r = sq_call(v, 1 + nargs, SQTrue, SQFalse);
  if (SQ_FAILED(r)) return r;
  // stack: args..., function, result -> result
  sq_remove(v, -2);
  for (SQInteger i = 0; i < nargs; ++i) sq_remove(v, first);
  return SQ_OK;
}

// The equality of array.find: same type and same value (floats by bits, strings by bytes,
// objects by identity), or numbers of different types with the same value.
bool SameValue(HSQUIRRELVM v, SQInteger a, SQInteger b) {
  HSQOBJECT x, y;
  sq_getstackobj(v, a, &x);
  sq_getstackobj(v, b, &y);
  if (x._type != y._type) {
    if (sq_isnumeric(x) && sq_isnumeric(y)) return sq_objtofloat(&x) == sq_objtofloat(&y);
    return false;
  }
  switch (x._type) {
    case OT_NULL: return true;
    case OT_INTEGER:
    case OT_BOOL: return x._unVal.nInteger == y._unVal.nInteger;
    case OT_FLOAT: return std::memcmp(&x._unVal.fFloat, &y._unVal.fFloat, sizeof(SQFloat)) == 0;
    case OT_USERPOINTER: return x._unVal.pUserPointer == y._unVal.pUserPointer;
    case OT_STRING: {
      const SQInteger n = sq_getsize(v, a);
      if (n != sq_getsize(v, b)) return false;
      const SQChar* s = "";
      const SQChar* t = "";
      sq_getstring(v, a, &s);
      sq_getstring(v, b, &t);
      return std::memcmp(s, t, static_cast<size_t>(n)) == 0;
    }
    default: return x._unVal.pRefCounted == y._unVal.pRefCounted;
  }
}

SQInteger Append(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_arrayappend(v, kSelf)) ? 0 : SQ_ERROR; }

SQInteger Extend(HSQUIRRELVM v) {
  const SQInteger count = sq_getsize(v, 2);
  for (SQInteger i = 0; i < count && PushItem(v, 2, i); ++i) sq_arrayappend(v, kSelf);
  return 0;
}

SQInteger Pop(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_arraypop(v, kSelf, SQTrue)) ? 1 : SQ_ERROR; }

SQInteger Top(HSQUIRRELVM v) {
  const SQInteger size = sq_getsize(v, kSelf);
  if (size == 0 || !PushItem(v, kSelf, size - 1)) return sq_throwerror(v, "top() on a empty array");
  return 1;
}

SQInteger Insert(HSQUIRRELVM v) {
  const SQInteger at = sqlib_tointeger(v, 2, -1);
  return SQ_SUCCEEDED(sq_arrayinsert(v, kSelf, at)) ? 0 : SQ_ERROR;
}

SQInteger Remove(HSQUIRRELVM v) {
  const SQInteger at = sqlib_tointeger(v, 2, -1);
  if (!PushItem(v, kSelf, at)) return sq_throwerror(v, "idx out of range");
  if (SQ_FAILED(sq_arrayremove(v, kSelf, at))) return SQ_ERROR;
  return 1;
}

// resize(size, [fill]): new items are null or fill.
SQInteger Resize(HSQUIRRELVM v) {
  const SQInteger size = sqlib_tointeger(v, 2, 0);
  if (size < 0) return sq_throwerror(v, "negative size");
  const SQInteger old = sq_getsize(v, kSelf);
  if (sq_gettop(v) > 2 && size > old) {
    AppendCopies(v, kSelf, 3, size - old);
    return 0;
  }
  return SQ_SUCCEEDED(sq_arrayresize(v, kSelf, size)) ? 0 : SQ_ERROR;
}

SQInteger Reverse(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_arrayreverse(v, kSelf)) ? 0 : SQ_ERROR; }

SQInteger Sort(HSQUIRRELVM v) {
  SqArraySorter sorter(v, kSelf, sq_gettop(v) > 1 ? 2 : 0);
  return SQ_SUCCEEDED(sorter.Sort()) ? 0 : SQ_ERROR;
}

SQInteger Slice(HSQUIRRELVM v) {
  SQInteger start = 0, end = 0;
  if (SQ_FAILED(sqlib_sliceparams(v, sq_getsize(v, kSelf), &start, &end))) return SQ_ERROR;
  sq_newarray(v, 0);
  const SQInteger result = sq_gettop(v);
  for (SQInteger i = start; i < end && PushItem(v, kSelf, i); ++i) sq_arrayappend(v, result);
  return 1;
}

// map(f): a new array of f(item); apply(f): the same stored back into the array.
SQRESULT MapInto(HSQUIRRELVM v, SQInteger target) {
  const SQInteger size = sq_getsize(v, kSelf);
  for (SQInteger i = 0; i < size && PushItem(v, kSelf, i); ++i) {
    if (SQ_FAILED(CallBack(v, 1))) return SQ_ERROR;
    SetItem(v, target, i);
  }
  return SQ_OK;
}

SQInteger Map(HSQUIRRELVM v) {
  sq_newarray(v, sq_getsize(v, kSelf));
  return SQ_SUCCEEDED(MapInto(v, sq_gettop(v))) ? 1 : SQ_ERROR;
}

SQInteger Apply(HSQUIRRELVM v) { return SQ_SUCCEEDED(MapInto(v, kSelf)) ? 0 : SQ_ERROR; }

// reduce(f): f(f(item0, item1), item2)...; null for an empty array.
SQInteger Reduce(HSQUIRRELVM v) {
  const SQInteger size = sq_getsize(v, kSelf);
  if (size == 0 || !PushItem(v, kSelf, 0)) return 0;
  for (SQInteger i = 1; i < size && PushItem(v, kSelf, i); ++i)
    if (SQ_FAILED(CallBack(v, 2))) return SQ_ERROR;
  return 1;
}

// filter(f): a new array of the items for which f(index, item) is true.
SQInteger Filter(HSQUIRRELVM v) {
  sq_newarray(v, 0);
  const SQInteger result = sq_gettop(v);
  const SQInteger size = sq_getsize(v, kSelf);
  for (SQInteger i = 0; i < size && PushItem(v, kSelf, i); ++i) {
    const SQInteger item = sq_gettop(v);
    sq_pushinteger(v, i);
    sq_push(v, item);
    if (SQ_FAILED(CallBack(v, 2))) return SQ_ERROR;
    SQBool keep = SQFalse;
    sq_tobool(v, -1, &keep);
    sq_pop(v, 1);
    if (keep)
      sq_arrayappend(v, result);
    else
      sq_pop(v, 1);
  }
  return 1;
}

SQInteger Find(HSQUIRRELVM v) {
  const SQInteger size = sq_getsize(v, kSelf);
  for (SQInteger i = 0; i < size && PushItem(v, kSelf, i); ++i) {
    const bool same = SameValue(v, -1, 2);
    sq_pop(v, 1);
    if (same) {
      sq_pushinteger(v, i);
      return 1;
    }
  }
  return 0;
}

const SqFunctionEntry kArrayDelegate[] = {{"len", sqlib_delegate_len, 1, "a"},
                                          {"append", Append, 2, "a"},
                                          {"extend", Extend, 2, "aa"},
                                          {"push", Append, 2, "a"},
                                          {"pop", Pop, 1, "a"},
                                          {"top", Top, 1, "a"},
                                          {"insert", Insert, 3, "an"},
                                          {"remove", Remove, 2, "an"},
                                          {"resize", Resize, -2, "an"},
                                          {"reverse", Reverse, 1, "a"},
                                          {"sort", Sort, -1, "ac"},
                                          {"slice", Slice, -1, "ann"},
                                          SQLIB_COMMON_DELEGATE_ENTRIES,
                                          {"clear", sqlib_delegate_clear, 1, "."},
                                          {"map", Map, 2, "ac"},
                                          {"apply", Apply, 2, "ac"},
                                          {"reduce", Reduce, 2, "ac"},
                                          {"filter", Filter, 2, "ac"},
                                          {"find", Find, 2, "a."},
                                          {nullptr, nullptr, 0, nullptr}};

const SQObjectType kArrayTypes[] = {OT_ARRAY, OT_NULL};

}  // namespace

void sqlib_install_array_delegate(HSQUIRRELVM v) { sqlib_setdelegate(v, kArrayDelegate, kArrayTypes); }
