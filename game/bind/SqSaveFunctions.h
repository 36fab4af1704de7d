// Save functions of the global script-function table: the script-side save image and the
// auto-save control.
#pragma once

#include "SaveData.h"

namespace Sample {

class SqFunctionRegistry;

void RegisterSaveFunctions(SqFunctionRegistry& registry);

// The script-side save image the save functions load into and save from; not the boot's copy.
SaveData& ScriptSaveImage();

// A copy of the script-side image.
SaveData SQ_GetSaveData();
// Copies data over the script-side image, then saves it (the save seals it).
void SQ_AutoSaveStartSave(const SaveData& data);
void SQ_AutoSaveStartLoad();
bool SQ_AutoSaveIsComplete();
bool SQ_AutoSaveIsError();
int SQ_AutoSaveGetLastError();
int SQ_AutoSaveGetNeedSize();
int SQ_AutoSaveGetSaveDataSizeKB();

}  // namespace Sample
