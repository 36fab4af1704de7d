#include "SqArraySorter.h"

#include <utility>

namespace {
SQObjectPtr StackObject(HSQUIRRELVM v, SQInteger idx) {
  HSQOBJECT o;
  sq_getstackobj(v, idx, &o);
  return SQObjectPtr(o);
}
}  // namespace

SqArraySorter::SqArraySorter(HSQUIRRELVM v, SQInteger array, SQInteger comparator)
    : v_(v), array_(_array(StackObject(v, array))) {
  if (comparator != 0) comparator_ = StackObject(v, comparator);
  size_ = array_->Size();
  copy_ = SQArray::CreateHidden(v_->_sharedstate, size_);
  items_ = copy_->_values.data();
  for (SQInteger i = 0; i < size_; ++i) array_->Get(i, Item(i));
  v_->EnsureStack(1);
  v_->Push(SQObjectPtr(copy_));
}

SqArraySorter::~SqArraySorter() { v_->Pop(); }  // the items array, left on top by every call

// The VM's ordering of two items; a failed comparison (values that cannot be compared) is
// reported as the last error.
SQRESULT SqArraySorter::CompareByVM(SQInteger a, SQInteger b, SQInteger* result) {
  v_->_lasterror.Null();
  try {
    *result = v_->ObjCmp(Item(a), Item(b));
  } catch (SQVMError&) {
    *result = 0;
  }
  return type(v_->_lasterror) != OT_NULL ? SQ_ERROR : SQ_OK;
}

SQRESULT SqArraySorter::ComparatorFailed() {
  return type(v_->_lasterror) == OT_STRING ? SQ_ERROR : sq_throwerror(v_, "compare func failed");
}

SQRESULT SqArraySorter::NotNumeric() {
  return sq_throwerror(v_, "numeric value expected as return value of the compare function");
}

// Ordering of two items: the comparator's integer result, or the VM's comparison.
inline SQRESULT SqArraySorter::Compare(SQInteger a, SQInteger b, SQInteger* result) {
  if (type(comparator_) == OT_NULL) return CompareByVM(a, b, result);
  if (!v_->CallWithTwoArgs(comparator_, Item(a), Item(b), result_)) return ComparatorFailed();
  if (!sq_isnumeric(result_)) return NotNumeric();
  *result = tointeger(result_);
  return SQ_OK;
}

// Exchanges two items without touching their reference counts.
void SqArraySorter::Swap(SQInteger a, SQInteger b) {
  std::swap(static_cast<SQObject&>(Item(a)), static_cast<SQObject&>(Item(b)));
}

// Moves items_[root] down its heap: the children of node n are 2n and 2n + 1.
SQRESULT SqArraySorter::SiftDown(SQInteger root, SQInteger bottom) {
  SQInteger cmp = 0;
  for (SQInteger child = root * 2; child <= bottom; child = root * 2) {
    SQInteger larger = child;
    if (child < bottom) {
      if (SQ_FAILED(Compare(child, child + 1, &cmp))) return SQ_ERROR;
      if (cmp <= 0) larger = child + 1;
    }
    if (SQ_FAILED(Compare(root, larger, &cmp))) return SQ_ERROR;
    if (cmp >= 0) break;
    if (root == larger) return sq_throwerror(v_, "inconsistent compare function");
    Swap(root, larger);
    root = larger;
  }
  return SQ_OK;
}

SQRESULT SqArraySorter::Sort() {
  SQRESULT result = SQ_OK;
  for (SQInteger i = size_ / 2; i >= 0 && SQ_SUCCEEDED(result); --i) result = SiftDown(i, size_ - 1);
  for (SQInteger i = size_ - 1; i >= 1 && SQ_SUCCEEDED(result); --i) {
    Swap(0, i);
    result = SiftDown(0, i - 1);
  }
  WriteBack();
  return result;
}

// Stores the items back; a comparator may have shrunk the array meanwhile.
void SqArraySorter::WriteBack() {
  const SQInteger size = array_->Size() < size_ ? array_->Size() : size_;
  for (SQInteger i = 0; i < size; ++i) array_->Set(i, Item(i));
}
