// In-place heap sort of a script array, with the VM's ordering or a script comparator.
#pragma once
#include "SqVM.h"

class SqArraySorter {
public:
  // `comparator` is the stack index of the compare function, 0 for the VM's own ordering.
  SqArraySorter(HSQUIRRELVM v, SQInteger array, SQInteger comparator);
  ~SqArraySorter();
  SqArraySorter(const SqArraySorter&) = delete;
  SqArraySorter& operator=(const SqArraySorter&) = delete;

  // Sorts the array; on a failed comparison the script error is set and SQ_ERROR returned
  // (the array keeps the order reached so far).
  SQRESULT Sort();

private:
  SQRESULT Compare(SQInteger a, SQInteger b, SQInteger* result);
  SQRESULT CompareByVM(SQInteger a, SQInteger b, SQInteger* result);
  SQRESULT ComparatorFailed();
  SQRESULT NotNumeric();
  SQRESULT SiftDown(SQInteger root, SQInteger bottom);
  void Swap(SQInteger a, SQInteger b);
  void WriteBack();
  SQObjectPtr& Item(SQInteger i) { return items_[i]; }

  SQVM* v_;
  SQArray* array_;
  SQObjectPtr comparator_;  // null for the VM's ordering
  SQObjectPtr result_;      // the comparator's last result
  // The items being sorted, in an array kept on the VM stack while sorting so that the
  // collector sees them; the script array is written only at the end.
  SQArray* copy_;
  SQObjectPtr* items_;  // copy_'s values, which no script can resize
  SQInteger size_;
};
