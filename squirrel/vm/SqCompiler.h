// Compiler entry: parses a script and generates the main function's prototype.
#pragma once
#include "SqObject.h"

// Compiles src; on success stores the main function's prototype in out. On failure reports
// through the VM's compiler error handler (when raiseerror) and sets the VM's last error.
bool SqCompile(SQVM* vm, const SQChar* src, SQInteger len, const SQChar* sourcename, SQObjectPtr& out, bool raiseerror,
               bool lineinfo);
