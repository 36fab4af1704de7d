// Dialog functions of the global script-function table: error, system and keyboard dialogs.
#pragma once

#include <string>

namespace Sample {

class SqFunctionRegistry;

void RegisterDialogFunctions(SqFunctionRegistry& registry);

void SQ_OpenErrorDialog(int code);
void SQ_OpenSystemDialog(const char* text, int kind);
void SQ_OpenKeyboardDialog(const char* title, const char* text, int maxLength);
bool SQ_IsOpenDialog();
int SQ_GetDialogResult();
std::string SQ_GetKeyboardDialogText();

}  // namespace Sample
