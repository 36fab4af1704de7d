// Arrays.
#include "SqArray.h"

#include "SqState.h"

SQArray* SQArray::Create(SQSharedState* ss, SQInteger size) {
  SQArray* a = SqNew<SQArray>();
  a->_values.resize(static_cast<SQUnsignedInteger>(size));
  a->AddToChain(ss);
  return a;
}

SQArray* SQArray::CreateHidden(SQSharedState* ss, SQInteger size) {
  SQArray* a = Create(ss, size);
  --ss->_serial;  // the one Create took
  a->_serial = 0;
  return a;
}

SQArray::~SQArray() { RemoveFromChain(); }

void SQArray::Release() { SqDelete(this); }

void SQArray::Mark(SQCollector& c) {
  for (SQUnsignedInteger i = 0; i < _values.size(); ++i) c.Mark(_values[i]);
}

SQArray* SQArray::Clone() {
  SQArray* a = Create(_gcstate, 0);
  a->_values = _values;
  return a;
}
