// Object operations of the VM: member access with delegation and metamethods, slot creation
// and deletion, cloning, arithmetic, comparison, string conversion and iteration.
#include <cmath>
#include <cstdio>
#include <string>

#include "SqVM.h"

namespace {
const SQInteger kMaxStr = 64;
// An op outside the four named characters ends as MT_MODULO, so a further arithmetic operator
// needs a case of its own here.
SQInteger MetaOfArith(SQInteger op) {
  switch (op) {
    case '+': return MT_ADD;
    case '-': return MT_SUB;
    case '*': return MT_MUL;
    case '/': return MT_DIV;
    default: return MT_MODULO;
  }
}
}  // namespace

SQTable* SQVM::GetDefaultDelegate(const SQObjectPtr& o) { return _sharedstate->DefaultDelegate(type(o)); }

// Finds the closure for metamethod mm. Instances answer through their own GetMetaMethod; tables
// and userdata look the metamethod's name up in their delegate and have none without one. Other
// types get false, so callers can ask about an object of any type.
bool SQVM::GetMM(const SQObjectPtr& o, SQInteger mm, SQObjectPtr& closure) {
  switch (type(o)) {
    case OT_INSTANCE: return _instance(o)->GetMetaMethod(mm, closure);
    case OT_TABLE:
    case OT_USERDATA: {
      SQTable* d = _delegable(o)->_delegate;
      if (!d) return false;
      return d->Get(_sharedstate->_metamethodnames[static_cast<SQUnsignedInteger>(mm)], closure);
    }
    default: return false;
  }
}

// Tries the object's own members first, then, unless raw is set, the delegate, the MT_GET
// metamethod and the type's default delegate. With selfisthis the root table is the last resort,
// even for a raw lookup. A false return means the key was not found; an error inside the
// metamethod is thrown instead.
bool SQVM::Get(const SQObjectPtr& self, const SQObjectPtr& key, SQObjectPtr& dest, bool raw, bool selfisthis) {
  switch (type(self)) {
    case OT_TABLE:
      if (_table(self)->Get(key, dest)) return true;
      break;
    case OT_ARRAY:
      if (sq_isnumeric(key)) return _array(self)->Get(tointeger(key), dest);
      break;
    case OT_INSTANCE:
      if (_instance(self)->Get(key, dest)) return true;
      break;
    case OT_CLASS:
      if (_class(self)->Get(key, dest)) return true;
      break;
    case OT_STRING:
      if (sq_isnumeric(key)) {
        const SQInteger n = tointeger(key);
        if (n >= 0 && n < _string(self)->_len) {
          dest = static_cast<SQInteger>(_string(self)->_val[n]);
          return true;
        }
        // An out-of-range numeric index ends the search here: index 3 of "abc" reaches neither the
        // default delegate nor the root table.
        return false;
      }
      break;
    default: break;
  }
  if (!raw) {
    if ((type(self) == OT_TABLE || type(self) == OT_USERDATA) && _delegable(self)->_delegate) {
      SQObjectPtr d(_delegable(self)->_delegate);
      // The recursion follows the whole delegate chain, metamethods and default delegate included,
      // so a key found there wins over self's own MT_GET. Passing false for selfisthis keeps the
      // root table from being consulted before the outer object's remaining steps.
      if (Get(d, key, dest, false, false)) return true;
    }
    if (type(self) == OT_TABLE || type(self) == OT_USERDATA || type(self) == OT_INSTANCE) {
      SQObjectPtr closure;
      if (GetMM(self, MT_GET, closure)) {
        EnsureStack(2);
        Push(self);
        Push(key);
        // A false result from CallMetaMethod can mean "no such key" or a real error. Clearing
        // _lasterror first lets the check below tell them apart: still null means the search goes
        // on, anything else is thrown.
        _lasterror.Null();
        if (CallMetaMethod(closure, 2, dest)) return true;
        if (type(_lasterror) != OT_NULL) throw SQVMError();
      }
    }
    if (SQTable* dd = GetDefaultDelegate(self)) {
      if (dd->Get(key, dest)) return true;
    }
  }
  if (selfisthis && type(_roottable) == OT_TABLE) {
    if (_table(_roottable)->Get(key, dest)) return true;
  }
  return false;
}

void SQVM::GetOrThrow(const SQObjectPtr& self, const SQObjectPtr& key, SQObjectPtr& dest, bool selfisthis) {
  if (!Get(self, key, dest, false, selfisthis)) RaiseIdxError(key);
}

// Tries the object itself, then a table's delegate, then MT_SET, then the root table if selfisthis
// is set. Arrays never reach the later steps: they store the value or raise. Types without a case
// raise at once.
bool SQVM::Set(const SQObjectPtr& self, const SQObjectPtr& key, const SQObjectPtr& val, bool selfisthis) {
  switch (type(self)) {
    case OT_TABLE:
      if (_table(self)->Set(key, val)) return true;
      break;
    case OT_INSTANCE:
      if (_instance(self)->Set(key, val)) return true;
      break;
    case OT_ARRAY:
      if (!sq_isnumeric(key)) RaiseError("indexing %s with %s", SqTypeName(type(self)), SqTypeName(type(key)));
      if (!_array(self)->Set(tointeger(key), val)) RaiseIdxError(key);
      return true;
    case OT_USERDATA: break;
    default: RaiseError("trying to set '%s'", SqTypeName(type(self)));
  }
  if (type(self) == OT_TABLE && _table(self)->_delegate) {
    SQObjectPtr d(_table(self)->_delegate);
    // The value may be stored in a delegate rather than in self. The root table is held back from
    // the recursion, so that self's MT_SET gets its turn first.
    if (Set(d, key, val, false)) return true;
  }
  SQObjectPtr closure;
  if (GetMM(self, MT_SET, closure)) {
    EnsureStack(3);
    Push(self);
    Push(key);
    Push(val);
    SQObjectPtr res;
    _lasterror.Null();
    if (CallMetaMethod(closure, 3, res)) return true;
    if (type(_lasterror) != OT_NULL) throw SQVMError();
  }
  if (selfisthis && type(_roottable) == OT_TABLE) {
    if (_table(_roottable)->Set(key, val)) return true;
  }
  return false;
}

void SQVM::SetOrThrow(const SQObjectPtr& self, const SQObjectPtr& key, const SQObjectPtr& val, bool selfisthis) {
  if (!Set(self, key, val, selfisthis)) RaiseIdxError(key);
}

// Creates a slot in a table or class. For a table, MT_NEWSLOT runs only when there is a delegate
// and the key is not yet in the table itself; a key that is already there is written directly.
void SQVM::NewSlot(const SQObjectPtr& self, const SQObjectPtr& key, const SQObjectPtr& val, bool bstatic) {
  if (type(key) == OT_NULL) RaiseError("null cannot be used as index");
  switch (type(self)) {
    case OT_TABLE: {
      bool rawcall = true;
      if (_table(self)->_delegate) {
        SQObjectPtr res;
        if (!_table(self)->Get(key, res)) {
          SQObjectPtr closure;
          if (GetMM(self, MT_NEWSLOT, closure)) {
            EnsureStack(3);
            Push(self);
            Push(key);
            Push(val);
            if (!CallMetaMethod(closure, 3, res)) throw SQVMError();
            // The metamethod has taken over the creation, so the direct write below must not
            // happen as well.
            rawcall = false;
          }
        }
      }
      if (rawcall) _table(self)->NewSlot(key, val);
      break;
    }
    // There is no break because RaiseError is relied on not to return; otherwise control would run
    // on into the class case.
    case OT_INSTANCE: RaiseError("class instances do not support the new slot operator");
    case OT_CLASS:
      if (!_class(self)->NewSlot(_sharedstate, key, val, bstatic)) {
        // The lock is looked at only after the class has refused the slot, to choose between the
        // two error messages.
        if (_class(self)->_locked) RaiseError("trying to modify a class that has already been instantiated");
        RaiseIdxError(key);
      }
      break;
    default: RaiseError("indexing %s with %s", SqTypeName(type(self)), SqTypeName(type(key)));
  }
}

void SQVM::DeleteSlot(const SQObjectPtr& self, const SQObjectPtr& key, SQObjectPtr& res) {
  switch (type(self)) {
    case OT_TABLE:
    case OT_INSTANCE:
    case OT_USERDATA: {
      SQObjectPtr t;
      SQObjectPtr closure;
      // The metamethod comes before the key checks, so it also receives null or absent keys and
      // its result becomes res. Without one, only tables can lose a slot.
      if (GetMM(self, MT_DELSLOT, closure)) {
        EnsureStack(2);
        Push(self);
        Push(key);
        if (!CallMetaMethod(closure, 2, res)) throw SQVMError();
        return;
      }
      if (type(self) != OT_TABLE) RaiseError("cannot delete a slot from %s", SqTypeName(type(self)));
      if (type(key) == OT_NULL) RaiseError("null cannot be used as index");
      // The old value goes into t and not straight into res. If res and key were the same object,
      // writing res here would change the key before Remove uses it.
      if (!_table(self)->Get(key, t)) RaiseIdxError(key);
      _table(self)->Remove(key);
      res = t;
      return;
    }
    default: RaiseError("attempt to delete a slot from a %s", SqTypeName(type(self)));
  }
}

void SQVM::Clone(const SQObjectPtr& self, SQObjectPtr& target) {
  switch (type(self)) {
    case OT_TABLE: target = SQObjectPtr(_table(self)->Clone()); break;
    case OT_INSTANCE: target = SQObjectPtr(_instance(self)->Clone(_sharedstate)); break;
    // Arrays return at once, since no metamethod applies to them; tables and instances go on to
    // MT_CLONED.
    case OT_ARRAY: target = SQObjectPtr(_array(self)->Clone()); return;
    default: RaiseError("cloning a %s", SqTypeName(type(self)));
  }
  SQObjectPtr closure;
  // The metamethod is looked up on the new copy, which is also its first argument, with the source
  // second. Its result is dropped, so it can adjust the copy but not replace it.
  if (GetMM(target, MT_CLONED, closure)) {
    EnsureStack(2);
    Push(target);
    Push(self);
    SQObjectPtr res;
    if (!CallMetaMethod(closure, 2, res)) throw SQVMError();
  }
}

// Values of the same type are equal when their raw values match, and no metamethod is consulted.
// An integer and a float are compared as floats, so 1 equals 1.0; other mixed types are unequal.
bool SQVM::IsEqual(const SQObjectPtr& o1, const SQObjectPtr& o2) {
  if (type(o1) == type(o2)) return _rawval(o1) == _rawval(o2);
  if (sq_isnumeric(o1) && sq_isnumeric(o2)) return tofloat(o1) == tofloat(o2);
  return false;
}

// Gives a negative, zero or positive order; callers may rely on the sign only, as strings and
// MT_CMP return other magnitudes than 1.
SQInteger SQVM::ObjCmp(const SQObjectPtr& o1, const SQObjectPtr& o2) {
  const SQObjectType t1 = type(o1), t2 = type(o2);
  if (t1 == t2) {
    // Identical raw values settle the order early, so MT_CMP is not called when an object is
    // compared with itself.
    if (_rawval(o1) == _rawval(o2)) return 0;
    switch (t1) {
      case OT_STRING: {
        const unsigned char* a = reinterpret_cast<const unsigned char*>(_string(o1)->_val);
        const unsigned char* b = reinterpret_cast<const unsigned char*>(_string(o2)->_val);
        // Bytes are compared unsigned, which puts those from 0x80 up after ASCII. The loop stops
        // at the first difference or at the end of a: "ab" against "abc" gives 0 - 99 = -99.
        while (*a && *a == *b) {
          ++a;
          ++b;
        }
        return static_cast<SQInteger>(*a) - static_cast<SQInteger>(*b);
      }
      case OT_INTEGER: return _integer(o1) < _integer(o2) ? -1 : 1;
      case OT_FLOAT: return SqCompareNumbers(o1, o2);
      case OT_BOOL: return _integer(o1) < _integer(o2) ? -1 : 1;
      case OT_TABLE:
      case OT_USERDATA:
      case OT_INSTANCE: {
        SQObjectPtr closure;
        if (GetMM(o1, MT_CMP, closure)) {
          EnsureStack(2);
          Push(o1);
          Push(o2);
          SQObjectPtr res;
          if (!CallMetaMethod(closure, 2, res)) throw SQVMError();
          if (type(res) != OT_INTEGER) RaiseError("_cmp must return an integer");
          return _integer(res);
        }
        // Objects without MT_CMP are ordered by serial number like other reference-counted values.
        [[fallthrough]];
      }
      default:
        if (ISREFCOUNTED(t1)) return _refcounted(o1)->_serial < _refcounted(o2)->_serial ? -1 : 1;
        return _rawval(o1) < _rawval(o2) ? -1 : 1;
    }
  }
  if (sq_isnumeric(o1) && sq_isnumeric(o2)) return SqCompareNumbers(o1, o2);
  // Null sorts below any value of another type.
  if (t1 == OT_NULL) return -1;
  if (t2 == OT_NULL) return 1;
  RaiseCompareError(o1, o2);
}

void SQVM::CmpOp(SQInteger op, const SQObjectPtr& o1, const SQObjectPtr& o2, SQObjectPtr& res) {
  const SQInteger r = ObjCmp(o1, o2);
  if (op == CMP_3W)
    res = r;
  else
    res = SqOrderHolds(op, r);
}

// The last branch reads the value as a reference-counted object, so integers, floats and bools
// must not get here; ToString deals with them before calling.
SQString* SQVM::PrintObjVal(const SQObject& o) {
  char buf[kMaxStr];
  if (type(o) == OT_NULL)
    snprintf(buf, sizeof buf, "(null : 0x(nil))");
  else if (type(o) == OT_USERPOINTER)
    snprintf(buf, sizeof buf, "(userpointer : %p)", o._unVal.pUserPointer);
  else
    snprintf(buf, sizeof buf, "(%s : 0x%08x)", SqTypeName(type(o)),
             static_cast<unsigned>(o._unVal.pRefCounted->_serial));
  return _sharedstate->Str(buf);
}

namespace {

// Text of a string, number or bool: points at the string's own chars or writes into buf (at
// least kMaxStr chars). False for other types.
bool ScalarText(const SQObject& o, SQChar* buf, const SQChar** text, SQInteger* len) {
  switch (type(o)) {
    case OT_STRING:
      *text = _string(o)->_val;
      *len = _string(o)->_len;
      return true;
    case OT_INTEGER:
      *text = buf;
      *len = SqFormatInteger(_integer(o), buf);
      return true;
    // "%g" keeps six significant digits and drops trailing zeros: 1.0 becomes "1" and 1234567.0
    // becomes "1.23457e+06".
    case OT_FLOAT:
      *text = buf;
      *len = snprintf(buf, kMaxStr, "%g", static_cast<double>(_float(o)));
      return true;
    case OT_BOOL:
      *text = _integer(o) ? "true" : "false";
      *len = _integer(o) ? 4 : 5;
      return true;
    default: return false;
  }
}

}  // namespace

void SQVM::ToString(const SQObjectPtr& o, SQObjectPtr& res) {
  char buf[kMaxStr];
  const SQChar* text = nullptr;
  SQInteger len = 0;
  if (type(o) == OT_STRING) {
    res = o;
    return;
  }
  if (ScalarText(o, buf, &text, &len)) {
    res = SQObjectPtr(SQString::Create(_sharedstate, text, len));
    return;
  }
  if (type(o) == OT_TABLE || type(o) == OT_USERDATA || type(o) == OT_INSTANCE) {
    SQObjectPtr closure;
    if (GetMM(o, MT_TOSTRING, closure)) {
      EnsureStack(1);
      Push(o);
      if (!CallMetaMethod(closure, 1, res)) throw SQVMError();
      // A metamethod result that is not a string is discarded, and the generic text below replaces
      // it, so res ends up as a string.
      if (type(res) == OT_STRING) return;
    }
  }
  res = SQObjectPtr(PrintObjVal(o));
}

// The text pointers may point into str, obj, a, b or the two buffers, so all of these must stay
// unchanged until Concat has read them. For that reason dest is written last, and each operand has
// its own buffer.
void SQVM::StringCat(const SQObjectPtr& str, const SQObjectPtr& obj, SQObjectPtr& dest) {
  char bufa[kMaxStr], bufb[kMaxStr];
  const SQChar *ta = nullptr, *tb = nullptr;
  SQInteger la = 0, lb = 0;
  SQObjectPtr a, b;  // hold what ToString made of values that are not plain text
  if (!ScalarText(str, bufa, &ta, &la)) {
    ToString(str, a);
    // This second call succeeds, because ToString leaves a string in a.
    ScalarText(a, bufa, &ta, &la);
  }
  if (!ScalarText(obj, bufb, &tb, &lb)) {
    ToString(obj, b);
    ScalarText(b, bufb, &tb, &lb);
  }
  dest = SQObjectPtr(SQString::Concat(_sharedstate, ta, la, tb, lb));
}

void SQVM::TypeOf(const SQObjectPtr& obj1, SQObjectPtr& dest) {
  SQObjectPtr closure;
  if (type(obj1) == OT_INSTANCE || type(obj1) == OT_TABLE || type(obj1) == OT_USERDATA) {
    if (GetMM(obj1, MT_TYPEOF, closure)) {
      EnsureStack(1);
      Push(obj1);
      // The metamethod's result is passed on as it is, with no check that it is a string.
      if (!CallMetaMethod(closure, 1, dest)) throw SQVMError();
      return;
    }
  }
  dest = SQObjectPtr(_sharedstate->Str(SqTypeName(type(obj1))));
}

// Only the left operand is asked for a metamethod: a table with MT_ADD handles t + 1, but 1 + t
// returns false here.
bool SQVM::ArithMetaMethod(SQInteger op, const SQObjectPtr& o1, const SQObjectPtr& o2, SQObjectPtr& dest) {
  SQObjectPtr closure;
  if (!GetMM(o1, MetaOfArith(op), closure)) return false;
  EnsureStack(2);
  Push(o1);
  Push(o2);
  if (!CallMetaMethod(closure, 2, dest)) throw SQVMError();
  return true;
}

void SQVM::ArithOp(SQInteger op, SQObjectPtr& trg, const SQObjectPtr& o1, const SQObjectPtr& o2) {
  if (sq_isnumeric(o1) && sq_isnumeric(o2)) {
    if (type(o1) == OT_INTEGER && type(o2) == OT_INTEGER) {
      // Addition, subtraction and multiplication run on unsigned copies, where overflow wraps
      // instead of being undefined as it is for signed integers.
      const SQUnsignedInteger a = static_cast<SQUnsignedInteger>(_integer(o1));
      const SQUnsignedInteger b = static_cast<SQUnsignedInteger>(_integer(o2));
      const SQInteger ia = _integer(o1), ib = _integer(o2);
      switch (op) {
        case '+': trg = static_cast<SQInteger>(a + b); return;
        case '-': trg = static_cast<SQInteger>(a - b); return;
        case '*': trg = static_cast<SQInteger>(a * b); return;
        case '/':
          if (ib == 0) RaiseError("division by zero");
          // The smallest integer divided by -1 does not fit the signed type, so the negation is
          // done unsigned and wraps. Other quotients truncate toward zero: -7 / 2 gives -3.
          trg = (ib == -1) ? static_cast<SQInteger>(0u - a) : ia / ib;
          return;
        default:
          // Modulo by zero yields 0 here, while division by zero raises. For -1 the remainder is 0
          // anyway, and skipping the % avoids the overflow with the smallest integer.
          if (ib == 0 || ib == -1) {
            trg = static_cast<SQInteger>(0);
            return;
          }
          trg = ia % ib;
          return;
      }
    }
    // One float operand is enough to come here: 7 / 2 gives 3, but 7 / 2.0 gives 3.5. There is no
    // zero check, and fmod takes the sign of the left operand, so -7.5 % 2 gives -1.5.
    const SQFloat a = tofloat(o1), b = tofloat(o2);
    switch (op) {
      case '+': trg = a + b; return;
      case '-': trg = a - b; return;
      case '*': trg = a * b; return;
      case '/': trg = a / b; return;
      default: trg = std::fmod(a, b); return;
    }
  }
  // Concatenation comes before metamethods: adding a string to a table with MT_ADD joins their
  // texts.
  if (op == '+' && (type(o1) == OT_STRING || type(o2) == OT_STRING)) {
    StringCat(o1, o2, trg);
    return;
  }
  if (!ArithMetaMethod(op, o1, o2, trg))
    RaiseError("arith op %c on between '%s' and '%s'", static_cast<char>(op), SqTypeName(type(o1)),
               SqTypeName(type(o2)));
}

void SQVM::BitwOp(SQInteger op, SQObjectPtr& trg, const SQObjectPtr& o1, const SQObjectPtr& o2) {
  if (type(o1) != OT_INTEGER || type(o2) != OT_INTEGER)
    RaiseError("bitwise op between '%s' and '%s'", SqTypeName(type(o1)), SqTypeName(type(o2)));
  trg = static_cast<SQInteger>(SqIntBitwise(static_cast<int>(op), _integer(o1), _integer(o2)));
}

void SQVM::NegOp(SQObjectPtr& trg, const SQObjectPtr& o) {
  switch (type(o)) {
    // Negating unsigned makes the smallest integer wrap to itself instead of overflowing.
    case OT_INTEGER: trg = static_cast<SQInteger>(0u - static_cast<SQUnsignedInteger>(_integer(o))); return;
    case OT_FLOAT: trg = -_float(o); return;
    case OT_TABLE:
    case OT_USERDATA:
    case OT_INSTANCE: {
      SQObjectPtr closure;
      if (GetMM(o, MT_UNM, closure)) {
        EnsureStack(1);
        Push(o);
        if (!CallMetaMethod(closure, 1, trg)) throw SQVMError();
        return;
      }
      break;
    }
    default: break;
  }
  RaiseError("attempt to negate a %s", SqTypeName(type(o)));
}

// Reads the slot, computes, writes back, and sets target last, so target keeps its value if a step
// throws. With a slot of 5, '+' and incr 1, the slot becomes 6 and target gets 5 for postfix,
// otherwise 6. The root table is not used as a fallback.
void SQVM::DerefInc(SQInteger op, SQObjectPtr& target, const SQObjectPtr& self, const SQObjectPtr& key,
                    const SQObjectPtr& incr, bool postfix) {
  SQObjectPtr tmp, res;
  GetOrThrow(self, key, tmp, false);
  ArithOp(op, res, tmp, incr);
  SetOrThrow(self, key, res, false);
  target = postfix ? tmp : res;
}

// Advances a loop by one step. From base on, three stack slots hold the key, the value and the
// iteration state; a null state means the start. False means the loop is over, and the slots are
// then left as they were.
bool SQVM::ForEach(SQInteger o1, SQInteger base, int& jump, bool raiseerror) {
  jump = 1;
  SQObjectPtr cont = _stack[static_cast<SQUnsignedInteger>(o1)];
  // Indexes _stack afresh at each use, so no reference to a slot is held across EnsureStack or a
  // metamethod call.
  auto slot = [this, base](SQInteger n) -> SQObjectPtr& { return _stack[static_cast<SQUnsignedInteger>(base + n)]; };
  const SQInteger pos = type(slot(2)) == OT_NULL ? 0 : _integer(slot(2));
  SQObjectPtr k, v;
  SQInteger next;
  switch (type(cont)) {
    case OT_TABLE: next = _table(cont)->Next(pos, k, v); break;
    case OT_ARRAY: next = _array(cont)->Next(pos, k, v); break;
    case OT_CLASS: next = _class(cont)->Next(pos, k, v); break;
    case OT_STRING:
      // For "ab" the steps give (0, 97) and (1, 98); position 2 then ends the loop. The value is
      // the character's integer code.
      if (pos < 0 || pos >= _string(cont)->_len) return false;
      k = pos;
      v = static_cast<SQInteger>(_string(cont)->_val[pos]);
      next = pos + 1;
      break;
    case OT_INSTANCE:
    case OT_USERDATA: {
      SQObjectPtr closure;
      if (!GetMM(cont, MT_NEXTI, closure)) RaiseError("_nexti failed");
      EnsureStack(2);
      Push(cont);
      Push(slot(2));
      SQObjectPtr itr;
      if (!CallMetaMethod(closure, 2, itr)) throw SQVMError();
      if (type(itr) == OT_NULL) return false;
      // The metamethod supplies only the next key, which also becomes the next state. The value is
      // fetched through a normal lookup, and a key that cannot be found raises.
      GetOrThrow(cont, itr, v, false);
      slot(0) = itr;
      slot(1) = v;
      slot(2) = itr;
      return true;
    }
    case OT_GENERATOR: {
      SQGenerator* g = _generator(cont);
      if (g->_state == SQGenerator::eDead) return false;
      SQObjectPtr res;
      ResumeGenerator(g, res, raiseerror);
      // A generator has no keys of its own, so the running count serves as key. This is also the
      // one case that sets jump to 0 instead of 1.
      slot(0) = pos;
      slot(1) = res;
      slot(2) = pos + 1;
      jump = 0;
      return true;
    }
    default: RaiseError("cannot iterate %s", SqTypeName(type(cont)));
  }
  if (next == -1) return false;
  slot(0) = k;
  slot(1) = v;
  slot(2) = next;
  return true;
}
