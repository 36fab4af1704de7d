// Squirrel's standard error reports. Script text reaches the error function only as a "%s"
// argument.
#include "sqstdaux.h"

namespace {

// Locals are shown for the frames below this call depth only.
constexpr SQInteger kLocalsDepth = 10;
// A deeper call stack shows its innermost and outermost frames with a count of those between.
constexpr SQInteger kInnermostFrames = 10;
constexpr SQInteger kOutermostFrames = 10;

const SQChar* OrUnknown(const SQChar* s) { return s ? s : "unknown"; }

// A native frame at the top (the error handler itself, or a native that prints the stack)
// is not part of the report.
SQInteger FirstReportedLevel(HSQUIRRELVM v) {
  SQStackInfos si;
  if (SQ_SUCCEEDED(sq_stackinfos(v, 0, &si)) && si.line < 0) return 1;
  return 0;
}

const SQChar* ObjectLabel(SQObjectType type) {
  switch (type) {
    case OT_USERPOINTER: return "USERPOINTER";
    case OT_TABLE: return "TABLE";
    case OT_ARRAY: return "ARRAY";
    case OT_CLOSURE: return "CLOSURE";
    case OT_NATIVECLOSURE: return "NATIVECLOSURE";
    case OT_GENERATOR: return "GENERATOR";
    case OT_USERDATA: return "USERDATA";
    case OT_THREAD: return "THREAD";
    case OT_CLASS: return "CLASS";
    case OT_INSTANCE: return "INSTANCE";
    case OT_WEAKREF: return "WEAKREF";
    default: return nullptr;
  }
}

// Prints the value on top of the stack as the local `name`.
void PrintLocal(HSQUIRRELVM v, SQPRINTFUNCTION pf, const SQChar* name) {
  const SQObjectType type = sq_gettype(v, -1);
  switch (type) {
    case OT_NULL: pf(v, "[%s] NULL\n", name); return;
    case OT_INTEGER: {
      SQInteger i = 0;
      sq_getinteger(v, -1, &i);
      pf(v, "[%s] %d\n", name, static_cast<int>(i));
      return;
    }
    case OT_FLOAT: {
      SQFloat f = 0;
      sq_getfloat(v, -1, &f);
      pf(v, "[%s] %.14g\n", name, static_cast<double>(f));
      return;
    }
    case OT_STRING: {
      const SQChar* s = "";
      sq_getstring(v, -1, &s);
      pf(v, "[%s] \"%s\"\n", name, s);
      return;
    }
    case OT_BOOL: {
      SQBool b = SQFalse;
      sq_getbool(v, -1, &b);
      pf(v, "[%s] %s\n", name, b ? "true" : "false");
      return;
    }
    default:
      if (const SQChar* label = ObjectLabel(type)) pf(v, "[%s] %s\n", name, label);
      return;
  }
}

SQInteger PrintError(HSQUIRRELVM v) {
  SQPRINTFUNCTION pf = sq_geterrorfunc(v);
  if (!pf || sq_gettop(v) < 1) return 0;
  const SQChar* error = nullptr;
  if (SQ_SUCCEEDED(sq_getstring(v, 2, &error)))
    pf(v, "\nAN ERROR HAS OCCURED [%s]\n", error);
  else
    pf(v, "\nAN ERROR HAS OCCURED [unknown]\n");
  sqstd_printcallstack(v);
  return 0;
}

void CompileError(HSQUIRRELVM v, const SQChar* desc, const SQChar* source, SQInteger line, SQInteger column) {
  if (SQPRINTFUNCTION pf = sq_geterrorfunc(v))
    pf(v, "%s line = (%d) column = (%d) : error %s\n", OrUnknown(source), static_cast<int>(line),
       static_cast<int>(column), OrUnknown(desc));
}

// The number of frames on the VM's call stack, found in a logarithmic number of look-ups.
SQInteger CallDepth(HSQUIRRELVM v) {
  SQStackInfos si;
  const auto exists = [&](SQInteger level) { return SQ_SUCCEEDED(sq_stackinfos(v, level, &si)); };
  SQInteger low = 0, high = 1;  // low <= depth < high
  while (exists(high - 1)) {
    low = high;
    high *= 2;
  }
  while (high - low > 1) {
    const SQInteger mid = low + (high - low) / 2;
    if (exists(mid - 1))
      low = mid;
    else
      high = mid;
  }
  return low;
}

void PrintFrame(HSQUIRRELVM v, SQPRINTFUNCTION pf, SQInteger level) {
  SQStackInfos si;
  if (SQ_SUCCEEDED(sq_stackinfos(v, level, &si)))
    pf(v, "*FUNCTION [%s()] %s line [%d]\n", OrUnknown(si.funcname), OrUnknown(si.source), static_cast<int>(si.line));
}

// The frames from level first on; a deep stack shows its innermost and outermost frames only.
void PrintFrames(HSQUIRRELVM v, SQPRINTFUNCTION pf, SQInteger first) {
  const SQInteger depth = CallDepth(v);
  SQInteger level = first;
  if (depth - first > kInnermostFrames + kOutermostFrames) {
    for (; level < first + kInnermostFrames; ++level) PrintFrame(v, pf, level);
    const SQInteger outermost = depth - kOutermostFrames;
    pf(v, "*... [%d frames left out]\n", static_cast<int>(outermost - level));
    level = outermost;
  }
  for (; level < depth; ++level) PrintFrame(v, pf, level);
}

}  // namespace

void sqstd_printcallstack(HSQUIRRELVM v) {
  SQPRINTFUNCTION pf = sq_geterrorfunc(v);
  if (!pf) return;
  const SQInteger first = FirstReportedLevel(v);
  pf(v, "\nCALLSTACK\n");
  PrintFrames(v, pf, first);
  pf(v, "\nLOCALS\n");
  for (SQInteger level = first; level < kLocalsDepth; ++level) {
    SQUnsignedInteger seq = 0;
    while (const SQChar* name = sq_getlocal(v, level, seq)) {
      ++seq;
      PrintLocal(v, pf, name);
      sq_pop(v, 1);
    }
  }
}

void sqstd_seterrorhandlers(HSQUIRRELVM v) {
  sq_setcompilererrorhandler(v, CompileError);
  sq_newclosure(v, PrintError, 0);
  sq_seterrorhandler(v);
}
