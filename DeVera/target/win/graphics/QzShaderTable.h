// The built-in default program and the fourteen programs named by the shader table.
#pragma once

#include <string>

#include "graphics/IQzGraphics.h"

namespace QZW {
class IQzShaderProgramObj;
class IQzFileManager;
}  // namespace QZW

namespace QZW::Win {

struct QzShaderTableEntry {
    const char* vertexFile;
    const char* fragmentFile;
};

// The sampler uniform of each texture unit.
inline const char* const kSamplerNames[kTextureUnitCount] = {"texture",  "texture1", "texture2", "texture3",
                                                             "texture4", "texture5", "texture6", "texture7"};

// Entry i is the program of QzShaderId i.
extern const QzShaderTableEntry kShaderTable[kShaderTableSize];

// The default program from its embedded sources; null when it does not compile or link.
IQzShaderProgramObj* CreateDefaultProgram();

// Program index of the shader table, its sources read whole through files (below "USRDIR/").
// Null, with a trace, when a file cannot be read or the program does not compile or link.
IQzShaderProgramObj* CreateTableProgram(IQzFileManager* files, int index);

}  // namespace QZW::Win
