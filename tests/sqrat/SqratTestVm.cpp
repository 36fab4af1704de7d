#include "SqratTestVm.h"

#include <sqstdaux.h>

#include <cstdarg>
#include <cstdio>

namespace {

void CapturePrint(HSQUIRRELVM vm, const SQChar* format, ...) {
    auto* output = static_cast<std::string*>(sq_getforeignptr(vm));
    char buffer[4096];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (output != nullptr && n > 0)
        output->append(buffer,
                       static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n) : sizeof buffer - 1);
}

}  // namespace

void SqratTestVm::SetUp() {
    vm = sq_open(1024);
    sq_setforeignptr(vm, &output);
    sqstd_seterrorhandlers(vm);
    sq_setprintfunc(vm, &CapturePrint, &CapturePrint);
    sq_pushroottable(vm);
    Sqrat::DefaultVM::Set(vm);
}

void SqratTestVm::TearDown() { Close(); }

void SqratTestVm::Close() {
    if (vm == nullptr) return;
    sq_pop(vm, 1);
    sq_close(vm);
    vm = nullptr;
    Sqrat::DefaultVM::Set(nullptr);
}

std::string SqratTestVm::Run(const std::string& source) {
    Sqrat::Error::Clear(vm);
    Sqrat::Script script(vm);
    if (script.CompileString(source, "test") && script.Run()) return "";
    return Sqrat::Error::Message(vm);
}

std::string SqratTestVm::Eval(const std::string& expr) {
    const std::string error =
        Run("function Eval_() { try { return (" + expr + "); } catch (e) { return \"error: \" + e; } }");
    if (!error.empty()) return "compile: " + error;
    std::string result;
    Sqrat::Function eval = Sqrat::RootTable(vm).GetFunction("Eval_");
    if (!eval.Evaluate(result)) return "call: " + Sqrat::Error::Message(vm);
    return result;
}
