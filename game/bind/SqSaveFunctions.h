// Save functions of the global script-function table: the script-side save image and the
// auto-save control.
#pragma once

#include <sqrat.h>

namespace Sample {

class SqFunctionRegistry;
struct SaveData;

void RegisterSaveFunctions(SqFunctionRegistry& registry);

// The script-side save image the save functions load into and save from; not the boot's copy.
SaveData& ScriptSaveImage();

Sqrat::Object SQ_GetSaveData();
void SQ_AutoSaveStartSave(const Sqrat::Object& saveData);
void SQ_AutoSaveStartLoad();
bool SQ_AutoSaveIsComplete();
bool SQ_AutoSaveIsError();
int SQ_AutoSaveGetLastError();
int SQ_AutoSaveGetNeedSize();
int SQ_AutoSaveGetSaveDataSizeKB();

}  // namespace Sample
