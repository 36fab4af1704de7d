/*
 * Opens a VM on top of the memory manager and closes it before that manager shuts down; each run
 * clears the print buffer first, so it returns just its own output.
 */
#include "ScriptVm.h"

#include "../support/PrintCapture.h"
#include "QzMemoryManager.h"

#include <sqrat.h>
#include <sqstdaux.h>

namespace inputtest {
namespace {

// Shared by all ScriptVm objects, since the print callbacks take its address as a template
// argument.
std::string g_printed;

}  // namespace

ScriptVm::ScriptVm() {
    MemManInit();
    m_vm = sq_open(1024);
    sqstd_seterrorhandlers(m_vm);
    sq_setprintfunc(m_vm, CapturePrint<&g_printed>, CapturePrint<&g_printed>);
    sq_pushroottable(m_vm);
    Sqrat::DefaultVM::Set(m_vm);
}

ScriptVm::~ScriptVm() {
    sq_pop(m_vm, 1);
    sq_close(m_vm);
    Sqrat::DefaultVM::Set(nullptr);
    MemManShutdown();
}

std::string ScriptVm::Run(const std::string& statement) {
    g_printed.clear();
    Sqrat::Script script;
    script.CompileString(statement + ";", "test");
    script.Run();
    return g_printed;
}

}  // namespace inputtest
