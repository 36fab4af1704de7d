// The standard auxiliary library: error handlers that print compile errors, runtime errors,
// the call stack and the locals of the failing frames through the VM's error function.
#pragma once
#include "squirrel.h"

#ifdef __cplusplus
extern "C" {
#endif

// Installs the compiler error handler and the runtime error handler of the VM.
SQUIRREL_API void sqstd_seterrorhandlers(HSQUIRRELVM v);
// Prints the call stack (a deep one: its innermost and outermost frames with the count of those
// left out) and the locals of the innermost frames through the error function.
SQUIRREL_API void sqstd_printcallstack(HSQUIRRELVM v);

#ifdef __cplusplus
}
#endif
