/*
 * Lets scripts read one shared save image and run auto-saves and loads on it through the game's
 * auto-save control. A start call gives the control the image's address, and the other calls
 * report its progress, errors and sizes. The control is looked up afresh on each call; without
 * one, starting a save still copies the data into the image.
 */
#include "bind/SqSaveFunctions.h"

#include "bind/SQ_Bind.h"
#include "bind/SqFunctionRegistry.h"

#include "IAutoSaveControl.h"
#include "SaveData.h"
#include "IGameControl.h"

namespace Sample {
namespace {

// Null without a game control or an auto-save control.
IAutoSaveControl* AutoSave() {
    IGameControl* control = SqGameControl();
    return control != nullptr ? control->GetAutoSaveControl() : nullptr;
}

}  // namespace

// A default image until the scripts load the save file into it.
SaveData& ScriptSaveImage() {
    // Static, so the address handed to StartSave and StartLoad stays valid after those calls
    // return.
    static SaveData image;
    return image;
}

SaveData SQ_GetSaveData() { return ScriptSaveImage(); }

void SQ_AutoSaveStartSave(const SaveData& data) {
    ScriptSaveImage() = data;
    if (IAutoSaveControl* autoSave = AutoSave()) autoSave->StartSave(&ScriptSaveImage());
}

void SQ_AutoSaveStartLoad() {
    if (IAutoSaveControl* autoSave = AutoSave()) autoSave->StartLoad(&ScriptSaveImage());
}

bool SQ_AutoSaveIsComplete() {
    IAutoSaveControl* autoSave = AutoSave();
    // No control counts as complete, so a script that polls for the end does not wait forever.
    return autoSave == nullptr || autoSave->IsComplete();
}

bool SQ_AutoSaveIsError() {
    IAutoSaveControl* autoSave = AutoSave();
    return autoSave != nullptr && autoSave->IsError();
}

int SQ_AutoSaveGetLastError() {
    IAutoSaveControl* autoSave = AutoSave();
    // With no control the answer is 0, in step with SQ_AutoSaveIsError being false.
    return autoSave != nullptr ? autoSave->GetLastError() : 0;
}

int SQ_AutoSaveGetNeedSize() {
    IAutoSaveControl* autoSave = AutoSave();
    return autoSave != nullptr ? autoSave->GetNeedSize() : 0;
}

int SQ_AutoSaveGetSaveDataSizeKB() {
    IAutoSaveControl* autoSave = AutoSave();
    return autoSave != nullptr ? autoSave->GetSaveDataSizeKB() : 0;
}

void RegisterSaveFunctions(SqFunctionRegistry& registry) {
    static const SqFunctionEntry kFunctions[] = {
        QZ_SQ_FUNCTION(SQ_GetSaveData),         QZ_SQ_FUNCTION(SQ_AutoSaveStartSave),
        QZ_SQ_FUNCTION(SQ_AutoSaveStartLoad),   QZ_SQ_FUNCTION(SQ_AutoSaveIsComplete),
        QZ_SQ_FUNCTION(SQ_AutoSaveIsError),     QZ_SQ_FUNCTION(SQ_AutoSaveGetLastError),
        QZ_SQ_FUNCTION(SQ_AutoSaveGetNeedSize), QZ_SQ_FUNCTION(SQ_AutoSaveGetSaveDataSizeKB),
    };
    registry.Add(kFunctions);
}

}  // namespace Sample
