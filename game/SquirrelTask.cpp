#include "SquirrelTask.h"

#include "ScriptArchive.h"
#include "bind/SQ_Bind.h"
#include "bind/SQ_BindNetwork.h"
#include "bind/SqSceneClasses.h"

#include "IQzGameManager.h"
#include "QzFileManager.h"
#include "QzMemoryManager.h"
#include "mox/Client.h"
#include "mox/DebugTrace.h"

#include <sqrat.h>
#include <sqstdaux.h>
#include <sqstdmath.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace Sample {

CSquirrelTask* g_pSquirrelTask = nullptr;
std::map<std::string, const char*>* g_IncludeMap = nullptr;
bool g_IsForceExit = false;
std::uint16_t g_DebugKeyHold = 0;
std::uint16_t g_DebugKeyTrigger = 0;

namespace {

constexpr SQInteger kInitialStackSize = 4096;
constexpr std::size_t kPrintBufferSize = 8192;

// Ends the process after a host exception escaped a VM call: the message, the call stack, abort.
[[noreturn]] void AbortOnHostException(HSQUIRRELVM vm, const char* message) {
    if (message != nullptr)
        DebugTrace("Squirrel Error! %s\n", message);
    else
        DebugTrace("Squirrel Error!\n");
    if (vm != nullptr) sqstd_printcallstack(vm);
    std::abort();
}

// Compiles text under sourceName and runs it; failures are printed by the VM's error handlers.
void CompileAndRun(const std::string& text, const std::string& sourceName, bool traceRun) {
    Sqrat::Script script;
    script.CompileString(text, sourceName);
    if (traceRun) DebugTrace("script.Run()");
    script.Run();
}

}  // namespace

CSquirrelTask::CSquirrelTask(QZW::IQzGameManager* gameManager, IGameControl* gameControl)
    : CBaseTask("CSquirrelTask", gameManager, gameControl) {
    DebugTrace("CSquirrelTask::CSquirrelTask");
    m_vm = nullptr;
    g_pSquirrelTask = this;
    m_scriptReady = false;
    g_IncludeMap = new std::map<std::string, const char*>();
    g_IsForceExit = false;
    g_MemManPoolsEnabled = true;
    StartSquirrel();
}

CSquirrelTask::~CSquirrelTask() {
    DebugTrace("CSquirrelTask::~CSquirrelTask");
    CloseSquirrel();
    SQ_UnBind();
    delete g_IncludeMap;
    g_IncludeMap = nullptr;
    g_pSquirrelTask = nullptr;
}

bool CSquirrelTask::StartSquirrel() {
    g_IncludeMap->clear();
    try {
        DebugTrace("StartSquirrel ----------\n");
        m_vm = sq_open(kInitialStackSize);
        sq_enabledebuginfo(m_vm, SQFalse);
        sqstd_seterrorhandlers(m_vm);
        sq_setprintfunc(m_vm, SquirrelPrintFunc, SquirrelPrintFunc);
        sq_pushroottable(m_vm);
        sqstd_register_mathlib(m_vm);
        Sqrat::DefaultVM::Set(m_vm);

        // Every native is registered before the archive runs: its top level may call them.
        SQ_Bind(m_pGameManager, m_pGameControl);
        SQ_BindNetwork(m_pGameManager, m_pGameControl);

        if (!RunArchive()) return false;
        sq_collectgarbage(m_vm);
        m_scriptReady = true;
        return true;
    } catch (...) {
        AbortOnHostException(m_vm, nullptr);
    }
}

bool CSquirrelTask::RunArchive() {
    constexpr const char* kDamagedFormat = "%s is damaged: the scripts are not started\n";
    const int maxLength = static_cast<int>(std::min<std::size_t>(MaxArchiveFileSize(), INT_MAX));
    int length = 0;
    void* bytes = LoadScriptFile(kScriptArchiveName, &length, maxLength);
    if (bytes == nullptr) {
        if (length > maxLength) DebugTrace(kDamagedFormat, kScriptArchiveName);
        return false;
    }

    std::string passPhrase = ArchivePassPhrase();
    const bool decrypted = DecryptBuffer(passPhrase, static_cast<unsigned char*>(bytes), length);
    passPhrase.assign(passPhrase.size(), '\0');
    std::string text;
    const bool unpacked = decrypted && UncompressArchiveText(static_cast<unsigned char*>(bytes),
                                                             static_cast<std::size_t>(length), text);
    MemManFree(bytes);
    if (!unpacked) {
        DebugTrace(kDamagedFormat, kScriptArchiveName);
        return false;
    }
    CompileAndRun(text, kScriptArchiveName, true);
    return true;
}

void CSquirrelTask::CloseSquirrel() {
    if (m_vm == nullptr) return;
    ReleaseQueuedSceneObjects();
    sq_pop(m_vm, 1);
    sq_close(m_vm);
    if (Sqrat::DefaultVM::Get() == m_vm) Sqrat::DefaultVM::Set(nullptr);
    m_vm = nullptr;
}

void CSquirrelTask::Update() {
    UpdateDebugKeys();
    if (!m_scriptReady) return;
    try {
        Sqrat::RootTable root(Sqrat::DefaultVM::Get());
        Sqrat::Function update = root.GetFunction("SQUpdate");
        if (!update.IsNull()) update.Execute(m_pGameManager->GetFrameStep());
        update.Release();
        root.Release();
    } catch (const std::exception& e) {
        AbortOnHostException(m_vm, e.what());
    } catch (...) {
        AbortOnHostException(m_vm, nullptr);
    }
}

void SquirrelPrintFunc(HSQUIRRELVM, const SQChar* format, ...) {
    if (format == nullptr) return;
    char buffer[kPrintBufferSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    DebugTrace("%s\n", buffer);
}

std::uint16_t DebugKeyWord(const std::function<bool(mox::Key)>& isDown) {
    struct Bit {
        mox::Key key;
        std::uint16_t bit;
    };
    static constexpr Bit kBits[] = {
        {mox::Key::Left, 0x0001},       {mox::Key::Right, 0x0002},    {mox::Key::Up, 0x0004},
        {mox::Key::Down, 0x0008},       {mox::Key::Return, 0x0010},   {mox::Key::LeftShift, 0x0020},
        {mox::Key::RightShift, 0x0020}, {mox::Key::Home, 0x0100},     {mox::Key::End, 0x0200},
        {mox::Key::PageUp, 0x0400},     {mox::Key::PageDown, 0x0800},
    };
    std::uint16_t word = 0;
    for (const Bit& bit : kBits)
        if (isDown(bit.key)) word |= bit.bit;
    return word;
}

void ApplyDebugKeyWord(std::uint16_t word) {
    g_DebugKeyTrigger = static_cast<std::uint16_t>(word & ~g_DebugKeyHold);
    g_DebugKeyHold = word;
}

void UpdateDebugKeys() { ApplyDebugKeyWord(DebugKeyWord(mox::Client::IsKeyDown)); }

bool IncludeScript(const char* name) {
    if (g_IsForceExit || g_IncludeMap == nullptr || name == nullptr) return false;
    const std::string key = std::string("scripts/") + name;
    if (g_IncludeMap->count(key) != 0) return true;
    std::string path;
    if (!QZW::Win::CQzFileManager::MakePath(key, path)) {
        DebugTrace("SQ_Include: refused file name %s\n", name);
        return false;
    }

    int size = 0;
    void* bytes = LoadScriptFile(key.c_str(), &size, kMaxIncludeFileSize);
    if (bytes == nullptr) {
        if (size > kMaxIncludeFileSize)
            DebugTrace("SQ_Include: %s is longer than %d bytes: not loaded\n", name, kMaxIncludeFileSize);
        return false;
    }
    const std::string text(static_cast<const char*>(bytes), std::strlen(static_cast<const char*>(bytes)));
    MemManFree(bytes);
    (*g_IncludeMap)[key] = nullptr;
    CompileAndRun(text, key, false);
    return true;
}

int GetScriptFileSize(const char* path) { return QZW::GetStaticFileManager()->GetFileSize(path); }

void* LoadScriptFile(const char* path, int* size, int maxSize) {
    return QZW::GetStaticFileManager()->LoadFile(path, size, 8, maxSize);
}

}  // namespace Sample

void* sq_vm_malloc(SQUnsignedInteger size) {
    return MemManAlloc(static_cast<std::size_t>(size), "Squirrel", 8);
}

void* sq_vm_realloc(void* p, SQUnsignedInteger oldSize, SQUnsignedInteger newSize) {
    void* block = sq_vm_malloc(newSize);
    if (p == nullptr) return block;
    std::memcpy(block, p, static_cast<std::size_t>(std::min(oldSize, newSize)));
    MemManFree(p);
    return block;
}

void sq_vm_free(void* p, SQUnsignedInteger) { MemManFree(p); }
