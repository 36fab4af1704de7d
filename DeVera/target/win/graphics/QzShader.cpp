#include "graphics/QzShader.h"

#include "graphics/QzShaderInfoLog.h"
#include "mox/DebugTrace.h"

namespace QZW::Win {

CQzShader::CQzShader(GLenum stage) {
    m_id = glCreateShader(stage);
    if (m_id == 0) {
        DebugTrace("Create ShaderObj Failed!\n");
    }
}

CQzShader::~CQzShader() {
    if (m_id != 0) glDeleteShader(m_id);
}

bool CQzShader::Compile(const char* source) {
    if (m_id == 0 || source == nullptr) {
        return false;
    }
    glShaderSource(m_id, 1, &source, nullptr);
    glCompileShader(m_id);
    GLint ok = GL_FALSE;
    glGetShaderiv(m_id, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) {
        return true;
    }
    GLint length = 0;
    glGetShaderiv(m_id, GL_INFO_LOG_LENGTH, &length);
    TraceInfoLog(length, "ShaderInfoLog",
                 [this](GLsizei size, char* log) { glGetShaderInfoLog(m_id, size, nullptr, log); });
    glDeleteShader(m_id);
    m_id = 0;
    return false;
}

}  // namespace QZW::Win
