// The save-data script classes: SQ_SaveData (a whole save image) and its records SQ_BaseStatus,
// SQ_Createteam, SQ_CreateStage and SQ_CreateCourse. Each instance owns its record; getters hand
// out copies and setters copy in. An index outside its array raises a script error; a name that
// does not fit its field is cut at a character boundary.
#pragma once

#include <sqrat.h>

#include <string>

namespace Sample {

// Registers the five classes in this order.
void RegisterSaveDataClasses(HSQUIRRELVM vm, Sqrat::RootTable& root);

// Copies text into a name field of size bytes: at most size - 1 bytes, ending at a UTF-8
// character boundary, zero-filled after it.
void CopyNameField(char* field, std::size_t size, const char* text);
// The text of a name field up to its first zero byte (all of it when it has none).
std::string NameFieldText(const char* field, std::size_t size);

}  // namespace Sample
