// Texture, file and include functions of the global script-function table.
#pragma once

#include <string>

namespace Sample {

class SqFunctionRegistry;

void RegisterFileFunctions(SqFunctionRegistry& registry);

int SQ_LoadTexture(const char* name);
int SQ_LoadTextureAsync(const char* name);
bool SQ_IsCompleteLoadTextureAsync(int requestId);
int SQ_GetTextureFromRequestId(int requestId);
void SQ_ReleaseTexture(const char* name);
void SQ_Flush();
bool SQ_IsCompleteFileLoad();
void SQ_WaitFileLoad(int count);
void SQ_ClearFileRequest();
// Names are whole script strings, so that one holding a NUL byte is refused rather than cut short.
bool SQ_ExistsFile(const std::string& name);
bool SQ_SaveString(const std::string& name, const char* text);
int SQ_Include(const char* name);

}  // namespace Sample
