// The script host task: opens the Squirrel VM, binds the natives, runs the script archive and
// calls "SQUpdate" once per frame.
#pragma once

#include "BaseTask.h"

#include <squirrel.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace mox {
enum class Key;
}

namespace Sample {

class CSquirrelTask : public CBaseTask {
public:
    CSquirrelTask(QZW::IQzGameManager* gameManager, IGameControl* gameControl);
    ~CSquirrelTask() override;

    void Update() override;

    // Opens the VM and runs the archive; true when the archive ran.
    bool StartSquirrel();
    // Pops the root table pushed at start and closes the VM.
    void CloseSquirrel();

    HSQUIRRELVM GetVM() const { return m_vm; }
    bool IsScriptReady() const { return m_scriptReady; }

private:
    // Decrypts, uncompresses, compiles and runs the archive; false when it is missing or unusable.
    bool RunArchive();

    HSQUIRRELVM m_vm = nullptr;
    bool m_scriptReady = false;
};

// Name of the script archive in the data folder.
inline constexpr const char* kScriptArchiveName = "scripts/all.bnut.a";

extern CSquirrelTask* g_pSquirrelTask;
// Include keys ("scripts/" + name) already run in this VM; the values are always null.
extern std::map<std::string, const char*>* g_IncludeMap;
extern bool g_IsForceExit;
extern std::uint16_t g_DebugKeyHold;
extern std::uint16_t g_DebugKeyTrigger;

// The VM's print and error function: formats into an 8192-byte buffer (longer output is cut) and
// traces it with a newline.
void SquirrelPrintFunc(HSQUIRRELVM vm, const SQChar* format, ...) __attribute__((format(printf, 2, 3)));

// The debug-key word of the keys isDown reports: Left 0x0001, Right 0x0002, Up 0x0004, Down 0x0008,
// Return 0x0010, either Shift 0x0020, Home 0x0100, End 0x0200, Page Up 0x0400, Page Down 0x0800.
std::uint16_t DebugKeyWord(const std::function<bool(mox::Key)>& isDown);
// hold := word, trigger := the bits of word that were not held before.
void ApplyDebugKeyWord(std::uint16_t word);
// Polls the keyboard (mox::Client::IsKeyDown) into g_DebugKeyHold and g_DebugKeyTrigger.
void UpdateDebugKeys();

// The longest include file that is loaded (longer ones are refused before they are read whole).
inline constexpr int kMaxIncludeFileSize = 16 * 1024 * 1024;

// Compiles and runs "scripts/" + name once per VM; false when the host is force-exiting, the name
// could leave the data folder (the file manager's path rule), the file is missing or it is longer
// than kMaxIncludeFileSize.
bool IncludeScript(const char* name);

int GetScriptFileSize(const char* path);
// The file's bytes (zero-padded by 8) from the memory manager, or null; size receives the length.
// A file longer than maxSize is not read: null, with its length in size.
void* LoadScriptFile(const char* path, int* size = nullptr, int maxSize = INT_MAX);

}  // namespace Sample

// The VM's memory hooks, on the memory manager with the tag "Squirrel" and alignment 8. Reallocation
// always allocates, copies min(old, new) bytes and frees.
void* sq_vm_malloc(SQUnsignedInteger size);
void* sq_vm_realloc(void* p, SQUnsignedInteger oldSize, SQUnsignedInteger newSize);
void sq_vm_free(void* p, SQUnsignedInteger size);
