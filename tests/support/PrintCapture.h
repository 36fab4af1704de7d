// Print and error functions for the VM that append the formatted text to a string.
#pragma once
#include <cstdarg>
#include <cstdio>
#include <string>

#include "squirrel.h"

template <std::string* Target>
void CapturePrint(HSQUIRRELVM, const SQChar* fmt, ...) {
    char buf[4096];
    va_list args;
    va_start(args, fmt);
    vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    *Target += buf;
}
