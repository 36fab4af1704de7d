#include "bind/SqFileFunctions.h"

#include "SquirrelTask.h"
#include "bind/SQ_Bind.h"
#include "bind/SqFunctionRegistry.h"

#include "IQzFileManager.h"
#include "IQzGameManager.h"
#include "graphics/IQzGraphics.h"
#include "graphics/IQzTexture.h"
#include "scene/QzDrawTask.h"

#include "mox/DebugTrace.h"

#include <cstring>

namespace Sample {
namespace {

// The managers behind the file and texture functions; all null without a game manager.
struct Storage {
    QZW::IQzFileManager* files = nullptr;
    QZW::CQzDrawTask* drawTask = nullptr;
    QZW::IQzGraphics* graphics = nullptr;
};

Storage CurrentStorage() {
    Storage storage;
    if (QZW::IQzGameManager* manager = SqGameManager()) {
        storage.files = manager->GetFileManager();
        storage.drawTask = manager->GetDrawTask();
        storage.graphics = manager->GetGraphics();
    }
    return storage;
}

void FlushRenderer(const Storage& storage) {
    if (storage.graphics != nullptr) storage.graphics->Flush();
}

int TextureId(QZW::IQzTexture* texture) {
    return texture != nullptr ? static_cast<int>(texture->GetTextureId()) : -1;
}

}  // namespace

int SQ_LoadTexture(const char* name) {
    DebugTrace("SQ_LoadTexture %s\n", name);
    const Storage storage = CurrentStorage();
    FlushRenderer(storage);
    return storage.drawTask != nullptr ? TextureId(storage.drawTask->GetTexture(name, true)) : -1;
}

int SQ_LoadTextureAsync(const char* name) {
    DebugTrace("SQ_LoadTextureAsync %s\n", name);
    QZW::CQzDrawTask* drawTask = CurrentStorage().drawTask;
    return drawTask != nullptr ? drawTask->LoadTextureAsync(name) : -1;
}

int SQ_GetTextureFromRequestId(int requestId) {
    const Storage storage = CurrentStorage();
    if (storage.files == nullptr || storage.drawTask == nullptr) return -1;
    return TextureId(storage.drawTask->GetTexture(storage.files->GetRequestPath(requestId), false));
}

void SQ_ReleaseTexture(const char* name) {
    DebugTrace("SQ_ReleaseTexture %s\n", name);
    const Storage storage = CurrentStorage();
    FlushRenderer(storage);
    if (storage.drawTask == nullptr) return;
    if (QZW::IQzTexture* texture = storage.drawTask->GetTexture(name, false))
        storage.drawTask->ReleaseTexture(texture);
}

void SQ_Flush() {
    DebugTrace("SQ_Flush\n");
    FlushRenderer(CurrentStorage());
}

bool SQ_IsCompleteLoadTextureAsync(int requestId) {
    QZW::IQzFileManager* files = CurrentStorage().files;
    return files != nullptr && files->IsCompleteRequest(requestId);
}

bool SQ_IsCompleteFileLoad() {
    QZW::IQzFileManager* files = CurrentStorage().files;
    return files == nullptr || files->IsCompleteFileLoad();
}

void SQ_WaitFileLoad(int count) {
    if (QZW::IQzFileManager* files = CurrentStorage().files) files->WaitFileLoad(count);
}

void SQ_ClearFileRequest() {
    DebugTrace("SQ_ClearFileRequest\n");
    if (QZW::IQzFileManager* files = CurrentStorage().files) files->ClearFileRequest();
}

bool SQ_ExistsFile(const std::string& name) {
    QZW::IQzFileManager* files = CurrentStorage().files;
    return files != nullptr && files->ExistsFile(name);
}

bool SQ_SaveString(const std::string& name, const char* text) {
    QZW::IQzFileManager* files = CurrentStorage().files;
    return files != nullptr && files->SaveFile(name, text, static_cast<int>(std::strlen(text)));
}

int SQ_Include(const char* name) {
    IncludeScript(name);
    return 1;
}

void RegisterFileFunctions(SqFunctionRegistry& registry) {
    static const SqFunctionEntry kFunctions[] = {
        QZ_SQ_FUNCTION(SQ_LoadTexture),
        QZ_SQ_FUNCTION(SQ_LoadTextureAsync),
        QZ_SQ_FUNCTION(SQ_ReleaseTexture),
        QZ_SQ_FUNCTION(SQ_IsCompleteLoadTextureAsync),
        QZ_SQ_FUNCTION(SQ_GetTextureFromRequestId),
        QZ_SQ_FUNCTION(SQ_IsCompleteFileLoad),
        QZ_SQ_FUNCTION(SQ_WaitFileLoad),
        QZ_SQ_FUNCTION(SQ_ClearFileRequest),
        QZ_SQ_FUNCTION(SQ_Include),
        QZ_SQ_FUNCTION(SQ_SaveString),
        QZ_SQ_FUNCTION(SQ_Flush),
        QZ_SQ_FUNCTION(SQ_ExistsFile),
    };
    registry.Add(kFunctions);
}

}  // namespace Sample
