// sq FILE [ARGS...]: compiles and runs a Squirrel script with the base, math and auxiliary
// libraries (sq_bench: and the script benchmark's natives). print goes to stdout as given (no
// newline added), errors to stderr. Further arguments reach the script as strings in vargv.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "sqstdaux.h"
#include "sqstdmath.h"
#include "squirrel.h"

#ifdef SQ_BENCH_NATIVES
#include "BenchNatives.h"
#endif

namespace {

constexpr SQInteger kInitialStack = 1024;

void PrintToStdout(HSQUIRRELVM, const SQChar* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stdout, format, args);
  va_end(args);
}

void PrintToStderr(HSQUIRRELVM, const SQChar* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
}

// Reads the whole file (without a UTF-8 byte order mark); false when it cannot be opened or read.
bool ReadFile(const char* path, std::string& text) {
  std::FILE* in = std::fopen(path, "rb");
  if (!in) return false;
  char chunk[4096];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) text.append(chunk, n);
  const bool ok = !std::ferror(in);
  std::fclose(in);
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);  // UTF-8 byte order mark
  return ok;
}

// Compiles and calls the script with the root table as this; false when either fails.
bool RunScript(HSQUIRRELVM v, const char* path, const std::string& text, int argc, char** argv) {
  if (SQ_FAILED(sq_compilebuffer(v, text.data(), static_cast<SQInteger>(text.size()), path, SQTrue))) {
    sq_getlasterror(v);
    const SQChar* error = nullptr;
    if (SQ_SUCCEEDED(sq_getstring(v, -1, &error))) std::printf("Error [%s]\n", error);
    return false;
  }
  sq_pushroottable(v);
  for (int i = 0; i < argc; ++i) sq_pushstring(v, argv[i], -1);
  return SQ_SUCCEEDED(sq_call(v, 1 + argc, SQFalse, SQTrue));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: sq FILE [ARGS...]\n");
    return 2;
  }
  std::string text;
  if (!ReadFile(argv[1], text)) {
    std::fprintf(stderr, "sq: cannot read %s\n", argv[1]);
    return 2;
  }
  HSQUIRRELVM v = sq_open(kInitialStack);
  sq_setprintfunc(v, PrintToStdout, PrintToStderr);
  sq_pushroottable(v);
  sqstd_register_mathlib(v);
#ifdef SQ_BENCH_NATIVES
  Bench::RegisterNatives(v);
#endif
  sqstd_seterrorhandlers(v);
  const bool ok = RunScript(v, argv[1], text, argc - 2, argv + 2);
  sq_close(v);
  return ok ? 0 : 1;
}
