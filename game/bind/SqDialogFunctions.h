// Dialog functions of the global script-function table: error, system and keyboard dialogs.
#pragma once

#include <string>

namespace Sample {

class SqFunctionRegistry;

void RegisterDialogFunctions(SqFunctionRegistry& registry);

void SQ_OpenErrorDialog(int code);
void SQ_OpenSystemDialog(const std::string& text, int kind);
void SQ_OpenKeyboardDialog(const std::string& title, const std::string& text, int maxLength);
bool SQ_IsOpenDialog();
int SQ_GetDialogResult();
std::string SQ_GetKeyboardDialogText();

}  // namespace Sample
