#include "AutoSaveControl.h"

#include "QzFileManager.h"
#include "QzMemoryManager.h"
#include "SaveData.h"
#include "mox/DebugTrace.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace Sample {

namespace {

// Larger files are refused before anything is loaded: the memory manager ends the process when a
// block does not fit.
constexpr int kMaxSaveFileSize = 1 << 20;

// Shared by every auto-save control of the process.
bool g_AutoSaveBusy = false;
int g_AutoSaveLastResult = 0;

// The save folder exists afterwards (or a trace says why not).
bool MakeSaveFolder() {
    std::string path;
    if (!QZW::Win::CQzFileManager::MakePath(kSaveFolderName, path)) {
        return false;
    }
    if (mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) {
        return true;
    }
    DebugTrace("Failed Folder %s Create: %s\n", path.c_str(), std::strerror(errno));
    return false;
}

}  // namespace

int CAutoSaveControl::StartSave(SaveData* image) {
    g_AutoSaveBusy = true;
    image->Seal();
    const SaveImage bytes = image->ToBytes();
    const bool saved = MakeSaveFolder() && QZW::GetStaticFileManager()->SaveFile(
                                               kSaveFileName, bytes.data(), static_cast<int>(bytes.size()));
    return Finish(saved ? 0 : -1);
}

int CAutoSaveControl::StartLoad(SaveData* image) {
    g_AutoSaveBusy = true;
    int size = 0;
    void* block = QZW::GetStaticFileManager()->LoadFile(kSaveFileName, &size, 8, kMaxSaveFileSize);
    if (block == nullptr) {
        if (size > kMaxSaveFileSize) {
            DebugTrace("Save data too long: %s holds %d bytes\n", kSaveFileName, size);
        }
        return Finish(-1);
    }
    const auto* bytes = static_cast<const std::uint8_t*>(block);
    const bool valid = size >= 0 && SaveData::IsValid(bytes, static_cast<std::size_t>(size));
    if (valid) {
        image->FromBytes(bytes);
    }
    MemManFree(block);
    return Finish(valid ? 0 : -1);
}

bool CAutoSaveControl::IsComplete() { return !g_AutoSaveBusy; }

bool CAutoSaveControl::IsError() { return g_AutoSaveLastResult < 0; }

int CAutoSaveControl::Finish(int result) {
    g_AutoSaveLastResult = result;
    g_AutoSaveBusy = false;
    return result;
}

}  // namespace Sample
