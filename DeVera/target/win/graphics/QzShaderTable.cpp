#include "graphics/QzShaderTable.h"

#include "IQzFileManager.h"
#include "QzMemoryManager.h"
#include "graphics/QzShaderProgramObj.h"
#include "graphics/QzVertexAttributes.h"
#include "mox/DebugTrace.h"

namespace QZW::Win {

const QzShaderTableEntry kShaderTable[kShaderTableSize] = {
    /* kShaderUnlitTrans */ {"shaders/vs_unlitTrans.glsl", "shaders/fs_unlitTrans.glsl"},
    /* kShaderBasicSprite */ {"shaders/vs_basicSprite.glsl", "shaders/fs_basicSprite.glsl"},
    /* kShaderBasicSprite2 */ {"shaders/vs_basicSprite.glsl", "shaders/fs_basicSprite.glsl"},
    /* kShaderBasicSpriteClamp */ {"shaders/vs_basicSprite.glsl", "shaders/fs_basicSpriteClamp.glsl"},
    /* kShaderGaussian */ {"shaders/vs_unlitTrans.glsl", "shaders/fs_Gaussian.glsl"},
    /* kShaderColPrim */ {"shaders/vs_colPrim.glsl", "shaders/fs_colPrim.glsl"},
    /* kShaderPalette8bit */ {"shaders/vs_Palette8bit.glsl", "shaders/fs_Palette8bit.glsl"},
    /* kShaderProjectionMap */ {"shaders/vs_projectionMap.glsl", "shaders/fs_projectionMap.glsl"},
    /* kShaderSkinFragment */ {"shaders/vs_skinFragment.glsl", "shaders/fs_skinFragment.glsl"},
    /* kShaderLevelAdjust */ {"shaders/vs_unlitTrans.glsl", "shaders/fs_LevelAdjust.glsl"},
    /* kShaderYuragi */ {"shaders/vs_Yuragi.glsl", "shaders/fs_Yuragi.glsl"},
    /* kShaderBasicSpriteSwapRB */ {"shaders/vs_basicSprite.glsl", "shaders/fs_basicSprite_swapRB.glsl"},
    /* kShaderShadowMap */ {"shaders/vs_shadowMap.glsl", "shaders/fs_shadowMap.glsl"},
    /* kShaderMono */ {"shaders/vs_basicSprite.glsl", "shaders/fs_mono.glsl"},
};

namespace {

// Alignment of the source texts read through the file manager.
constexpr int kSourceAlignment = 8;

const char kDefaultVertexSource[] =
    "uniform mat4 u_mvp_matrix;\n"
    "uniform vec4 u_color;\n"
    "uniform bool u_enable_vcolor;\n"
    "uniform bool u_enable_texture;\n"
    "uniform bool u_enable_fog;\n"
    "attribute vec4 a_position;\n"
    "attribute vec4 a_color;\n"
    "attribute vec2 a_texcoord;\n"
    "varying vec4 v_color;\n"
    "varying vec2 v_texcoord;\n"
    "varying float v_eyeDist;\n"
    "void main() {\n"
    "    gl_Position = u_mvp_matrix * a_position;\n"
    "    if (u_enable_vcolor) {\n"
    "        v_color = a_color / 255.0;\n"
    "    } else {\n"
    "        v_color = u_color;\n"
    "    }\n"
    "    if (u_enable_texture) {\n"
    "        v_texcoord = a_texcoord;\n"
    "    }\n"
    "    v_eyeDist = gl_Position.z;\n"
    "}\n";

const char kDefaultFragmentSource[] =
    "uniform sampler2D texture;\n"
    "uniform bool u_enable_texture;\n"
    "uniform bool u_enable_fog;\n"
    "uniform vec4 u_fogcolor;\n"
    "uniform float u_fogMinDist;\n"
    "uniform float u_fogMaxDist;\n"
    "varying vec4 v_color;\n"
    "varying vec2 v_texcoord;\n"
    "varying float v_eyeDist;\n"
    "void main() {\n"
    "    vec4 color = v_color;\n"
    "    if (u_enable_texture) {\n"
    "        color = texture2D(texture, v_texcoord) * v_color;\n"
    "    }\n"
    "    if (u_enable_fog) {\n"
    "        float factor = clamp((u_fogMaxDist - v_eyeDist) / (u_fogMaxDist - u_fogMinDist),\n"
    "                             0.0, 1.0);\n"
    "        color = color * factor + u_fogcolor * (1.0 - factor);\n"
    "    }\n"
    "    gl_FragColor = color;\n"
    "}\n";

// Binds the locations wanted, links, and points every sampler at its own unit.
IQzShaderProgramObj* Finish(CQzShaderProgramObj* program, bool compiled, bool withNormal) {
    for (GLuint location = 0; location < kAttribCount; ++location) {
        if (withNormal || location != kAttribNormal) {
            program->BindAttribLocation(int(location), kAttribNames[location]);
        }
    }
    if (!compiled || !program->Link()) {
        delete program;
        return nullptr;
    }
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    program->Use();
    for (int unit = 0; unit < kTextureUnitCount; ++unit) {
        program->SetUniform1i(kSamplerNames[unit], unit);
    }
    glUseProgram(GLuint(previous));
    return program;
}

// Compiles one stage from a file; false (traced) when the file gives no text.
bool CompileFile(IQzFileManager* files, const char* path, bool vertex, CQzShaderProgramObj* program) {
    void* text = files != nullptr ? files->LoadFile(path, nullptr, kSourceAlignment) : nullptr;
    if (text == nullptr) {
        DebugTrace("Error compiling shader:\n%s has no source\n", path);
        return false;
    }
    // The file manager ends the text with zero bytes.
    const char* source = static_cast<const char*>(text);
    const bool ok = vertex ? program->CompileVertexShader(source) : program->CompileFragmentShader(source);
    MemManFree(text);
    return ok;
}

}  // namespace

IQzShaderProgramObj* CreateDefaultProgram() {
    auto* program = new CQzShaderProgramObj;
    const bool vs = program->CompileVertexShader(kDefaultVertexSource);
    const bool fs = program->CompileFragmentShader(kDefaultFragmentSource);
    return Finish(program, vs && fs, false);
}

IQzShaderProgramObj* CreateTableProgram(IQzFileManager* files, int index) {
    if (index < 0 || index >= kShaderTableSize) return nullptr;
    auto* program = new CQzShaderProgramObj;
    const bool vs = CompileFile(files, kShaderTable[index].vertexFile, true, program);
    const bool fs = CompileFile(files, kShaderTable[index].fragmentFile, false, program);
    return Finish(program, vs && fs, true);
}

}  // namespace QZW::Win
