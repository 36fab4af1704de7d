// The fixed vertex attribute locations and their client formats, shared by every program.
#pragma once

#include <GL/glew.h>

namespace QZW::Win {

enum QzVertexAttribute : GLuint {
    kAttribPosition = 0,   // "a_position": 3 floats
    kAttribColor = 1,      // "a_color": 4 unsigned bytes, not normalised
    kAttribTexcoord = 2,   // "a_texcoord": 2 floats
    kAttribNormal = 3,     // "a_normal": 3 floats
    kAttribBoneIndex = 4,  // "a_boneIndex": 4 unsigned shorts, not normalised
    kAttribWeight = 5,     // "a_weight": 4 floats
    kAttribCount = 6,
};

// The attribute names by location.
inline const char* const kAttribNames[kAttribCount] = {
    "a_position", "a_color", "a_texcoord", "a_normal", "a_boneIndex", "a_weight",
};

// Points location at data (a client array, or an offset into the bound array buffer) with the
// location's format, tightly packed.
inline void QzPointAttribute(GLuint location, const void* data) {
    switch (location) {
        case kAttribPosition:
        case kAttribNormal: glVertexAttribPointer(location, 3, GL_FLOAT, GL_FALSE, 0, data); break;
        case kAttribColor: glVertexAttribPointer(location, 4, GL_UNSIGNED_BYTE, GL_FALSE, 0, data); break;
        case kAttribTexcoord: glVertexAttribPointer(location, 2, GL_FLOAT, GL_FALSE, 0, data); break;
        case kAttribBoneIndex:
            glVertexAttribPointer(location, 4, GL_UNSIGNED_SHORT, GL_FALSE, 0, data);
            break;
        case kAttribWeight: glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, 0, data); break;
        default: break;
    }
}

}  // namespace QZW::Win
