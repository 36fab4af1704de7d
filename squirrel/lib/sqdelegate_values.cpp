// Default delegates of numbers, bools, strings and weak references, and the members every
// delegate shares.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "SqDelegates.h"

namespace {

// Number text as the string delegate reads it: a float when it contains '.', else a decimal
// integer (saturating at the 32-bit range); leading text that parses is enough.
bool ParseNumber(const SQChar* s, bool* isFloat, double* value) {
  char* end = nullptr;
  if (std::strchr(s, '.')) {
    *isFloat = true;
    *value = std::strtod(s, &end);
  } else {
    *isFloat = false;
    long long i = std::strtoll(s, &end, 10);
    if (i > INT32_MAX) i = INT32_MAX;
    if (i < INT32_MIN) i = INT32_MIN;
    *value = static_cast<double>(i);
  }
  return end != s;
}

// Truncates toward zero; out of range and NaN give the integer minimum, as x86 does.
SQInteger FloatToInteger(SQFloat f) {
  if (!(f > -2147483649.0f && f < 2147483648.0f)) return INT32_MIN;
  return static_cast<SQInteger>(f);
}

// Converts the value of `this` to a number: integer result when asInteger, else float.
SQInteger ToNumber(HSQUIRRELVM v, bool asInteger) {
  switch (sq_gettype(v, 1)) {
    case OT_STRING: {
      const SQChar* s = "";
      sq_getstring(v, 1, &s);
      bool isFloat = false;
      double d = 0;
      if (!ParseNumber(s, &isFloat, &d)) return sq_throwerror(v, "cannot convert the string");
      if (!asInteger)
        sq_pushfloat(v, static_cast<SQFloat>(d));
      else if (isFloat)
        sq_pushinteger(v, FloatToInteger(static_cast<SQFloat>(d)));
      else
        sq_pushinteger(v, static_cast<SQInteger>(d));
      return 1;
    }
    case OT_INTEGER:
    case OT_FLOAT:
    case OT_BOOL:
      if (asInteger) {
        sq_pushinteger(v, sqlib_tointeger(v, 1, 0));
      } else if (sq_gettype(v, 1) == OT_BOOL) {
        sq_pushfloat(v, static_cast<SQFloat>(sqlib_tointeger(v, 1, 0)));
      } else {
        SQFloat f = 0;
        sq_getfloat(v, 1, &f);
        sq_pushfloat(v, f);
      }
      return 1;
    default: sq_pushnull(v); return 1;
  }
}

SQInteger ToInteger(HSQUIRRELVM v) { return ToNumber(v, true); }
SQInteger ToFloat(HSQUIRRELVM v) { return ToNumber(v, false); }

SQInteger ToChar(HSQUIRRELVM v) {
  const auto c = static_cast<SQChar>(sqlib_tointeger(v, 1, 0));
  sq_pushstring(v, &c, 1);
  return 1;
}

SQInteger StringSlice(HSQUIRRELVM v) {
  const SQChar* s = "";
  sq_getstring(v, 1, &s);
  SQInteger start = 0, end = 0;
  if (SQ_FAILED(sqlib_sliceparams(v, sq_getsize(v, 1), &start, &end))) return SQ_ERROR;
  sq_pushstring(v, s + start, end - start);
  return 1;
}

SQInteger StringFind(HSQUIRRELVM v) {
  const SQChar* s = "";
  const SQChar* sub = "";
  sq_getstring(v, 1, &s);
  sq_getstring(v, 2, &sub);
  const SQInteger start = sq_gettop(v) > 2 ? sqlib_tointeger(v, 3, 0) : 0;
  const SQInteger length = sq_getsize(v, 1);
  if (start < 0 || start >= length) return 0;
  const std::string_view text(s, static_cast<size_t>(length));
  const size_t at = text.find(std::string_view(sub, static_cast<size_t>(sq_getsize(v, 2))), static_cast<size_t>(start));
  if (at == std::string_view::npos) return 0;
  sq_pushinteger(v, static_cast<SQInteger>(at));
  return 1;
}

// ASCII case mapping; other bytes stay as they are.
template <bool kUpper>
SQInteger StringMapCase(HSQUIRRELVM v) {
  const SQChar* s = "";
  sq_getstring(v, 1, &s);
  const SQInteger len = sq_getsize(v, 1);
  SQChar* out = sq_getscratchpad(v, len);
  const char from = kUpper ? 'a' : 'A';
  for (SQInteger i = 0; i < len; ++i) {
    const char c = s[i];
    out[i] = (c >= from && c <= from + 25) ? static_cast<char>(c ^ 0x20) : c;
  }
  sq_pushstring(v, out, len);
  return 1;
}

SQInteger WeakRefRef(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_getweakrefval(v, 1)) ? 1 : SQ_ERROR; }

const SqFunctionEntry kNumberDelegate[] = {{"tointeger", ToInteger, 1, "n|b"},
                                           {"tofloat", ToFloat, 1, "n|b"},
                                           {"tostring", sqlib_delegate_tostring, 1, "."},
                                           {"tochar", ToChar, 1, "n|b"},
                                           {"weakref", sqlib_delegate_weakref, 1, nullptr},
                                           {nullptr, nullptr, 0, nullptr}};

const SqFunctionEntry kStringDelegate[] = {{"len", sqlib_delegate_len, 1, "s"},
                                           {"tointeger", ToInteger, 1, "s"},
                                           {"tofloat", ToFloat, 1, "s"},
                                           {"tostring", sqlib_delegate_tostring, 1, "."},
                                           {"slice", StringSlice, -1, "snn"},
                                           {"find", StringFind, -2, "ssn"},
                                           {"tolower", StringMapCase<false>, 1, "s"},
                                           {"toupper", StringMapCase<true>, 1, "s"},
                                           {"weakref", sqlib_delegate_weakref, 1, nullptr},
                                           {nullptr, nullptr, 0, nullptr}};

const SqFunctionEntry kWeakRefDelegate[] = {
    {"ref", WeakRefRef, 1, "r"}, SQLIB_COMMON_DELEGATE_ENTRIES, {nullptr, nullptr, 0, nullptr}};

const SQObjectType kNumberTypes[] = {OT_INTEGER, OT_FLOAT, OT_BOOL, OT_NULL};
const SQObjectType kStringTypes[] = {OT_STRING, OT_NULL};
const SQObjectType kWeakRefTypes[] = {OT_WEAKREF, OT_NULL};

}  // namespace

SQInteger sqlib_delegate_tostring(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_tostring(v, 1)) ? 1 : SQ_ERROR; }

SQInteger sqlib_delegate_weakref(HSQUIRRELVM v) {
  sq_weakref(v, 1);
  return 1;
}

SQInteger sqlib_delegate_len(HSQUIRRELVM v) {
  sq_pushinteger(v, sq_getsize(v, 1));
  return 1;
}

SQInteger sqlib_delegate_clear(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_clear(v, 1)) ? 0 : SQ_ERROR; }

SQRESULT sqlib_sliceparams(HSQUIRRELVM v, SQInteger length, SQInteger* start, SQInteger* end) {
  const SQInteger top = sq_gettop(v);
  *start = top >= 2 ? sqlib_tointeger(v, 2, 0) : 0;
  *end = top >= 3 ? sqlib_tointeger(v, 3, 0) : length;
  if (*start < 0) *start += length;
  if (*end < 0) *end += length;
  if (*end < *start) return sq_throwerror(v, "wrong indexes");
  if (*start < 0 || *end > length) return sq_throwerror(v, "slice out of range");
  return SQ_OK;
}

void sqlib_setdelegate(HSQUIRRELVM v, const SqFunctionEntry* entries, const SQObjectType* types) {
  sq_newtable(v);
  sqlib_registerfunctions(v, -1, entries);
  for (const SQObjectType* t = types; *t != OT_NULL; ++t) {
    sq_push(v, -1);
    sq_setdefaultdelegate(v, *t);
  }
  sq_pop(v, 1);
}

void sqlib_install_value_delegates(HSQUIRRELVM v) {
  sqlib_setdelegate(v, kNumberDelegate, kNumberTypes);
  sqlib_setdelegate(v, kStringDelegate, kStringTypes);
  sqlib_setdelegate(v, kWeakRefDelegate, kWeakRefTypes);
}
