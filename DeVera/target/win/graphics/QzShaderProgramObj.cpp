#include "graphics/QzShaderProgramObj.h"

#include "graphics/QzShader.h"
#include "graphics/QzShaderInfoLog.h"

namespace QZW::Win {

CQzShaderProgramObj::CQzShaderProgramObj()
    : m_vertex(new CQzVertexShader), m_fragment(new CQzFragmentShader) {
    m_program = glCreateProgram();
}

CQzShaderProgramObj::~CQzShaderProgramObj() {
    delete m_vertex;
    delete m_fragment;
    if (m_program != 0) glDeleteProgram(m_program);
}

bool CQzShaderProgramObj::CompileStage(CQzShader*& shader, const char* source) {
    if (shader == nullptr || !shader->Compile(source)) {
        return false;
    }
    glAttachShader(m_program, shader->GetId());
    // The GL keeps the attached shader until the program goes.
    delete shader;
    shader = nullptr;
    return true;
}

bool CQzShaderProgramObj::CompileVertexShader(const char* source) { return CompileStage(m_vertex, source); }

bool CQzShaderProgramObj::CompileFragmentShader(const char* source) {
    return CompileStage(m_fragment, source);
}

bool CQzShaderProgramObj::Link() {
    if (m_program == 0) return false;
    m_uniformLocations.clear();
    glLinkProgram(m_program);
    GLint ok = GL_FALSE;
    glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) {
        return true;
    }
    GLint length = 0;
    glGetProgramiv(m_program, GL_INFO_LOG_LENGTH, &length);
    TraceInfoLog(length, "ProgramInfoLog",
                 [this](GLsizei size, char* log) { glGetProgramInfoLog(m_program, size, nullptr, log); });
    glDeleteProgram(m_program);
    m_program = 0;
    return false;
}

void CQzShaderProgramObj::Use() { glUseProgram(m_program); }
void CQzShaderProgramObj::Unuse() { glUseProgram(0); }

void CQzShaderProgramObj::BindAttribLocation(int location, const char* name) {
    glBindAttribLocation(m_program, GLuint(location), name);
}

int CQzShaderProgramObj::GetUniformLocation(const char* name) {
    if (name == nullptr) return -1;
    for (const auto& [known, location] : m_uniformLocations) {
        if (known == name) return location;
    }
    const GLint location = glGetUniformLocation(m_program, name);
    m_uniformLocations.emplace_back(name, location);
    return location;
}

int CQzShaderProgramObj::GetAttribLocation(const char* name) { return glGetAttribLocation(m_program, name); }

void CQzShaderProgramObj::SetUniform1i(int l, int v) { glUniform1i(l, v); }
void CQzShaderProgramObj::SetUniform1f(int l, float v) { glUniform1f(l, v); }
void CQzShaderProgramObj::SetUniform2f(int l, float x, float y) { glUniform2f(l, x, y); }
void CQzShaderProgramObj::SetUniform2fv(int l, int n, const float* v) { glUniform2fv(l, n, v); }
void CQzShaderProgramObj::SetUniform3i(int l, int x, int y, int z) { glUniform3i(l, x, y, z); }
void CQzShaderProgramObj::SetUniform3f(int l, float x, float y, float z) { glUniform3f(l, x, y, z); }
void CQzShaderProgramObj::SetUniform3fv(int l, int n, const float* v) { glUniform3fv(l, n, v); }
void CQzShaderProgramObj::SetUniform4f(int l, float x, float y, float z, float w) {
    glUniform4f(l, x, y, z, w);
}
void CQzShaderProgramObj::SetUniform4fv(int l, int n, const float* v) { glUniform4fv(l, n, v); }
void CQzShaderProgramObj::SetUniformMatrix4(int l, const float* m) { glUniformMatrix4fv(l, 1, GL_FALSE, m); }
void CQzShaderProgramObj::SetUniformMatrix4Array(int l, int n, const float* m) {
    glUniformMatrix4fv(l, n, GL_FALSE, m);
}

void CQzShaderProgramObj::SetUniform1i(const char* n, int v) { SetUniform1i(GetUniformLocation(n), v); }
void CQzShaderProgramObj::SetUniform1f(const char* n, float v) { SetUniform1f(GetUniformLocation(n), v); }
void CQzShaderProgramObj::SetUniform2f(const char* n, float x, float y) {
    SetUniform2f(GetUniformLocation(n), x, y);
}
void CQzShaderProgramObj::SetUniform2fv(const char* n, int c, const float* v) {
    SetUniform2fv(GetUniformLocation(n), c, v);
}
void CQzShaderProgramObj::SetUniform3i(const char* n, int x, int y, int z) {
    SetUniform3i(GetUniformLocation(n), x, y, z);
}
void CQzShaderProgramObj::SetUniform3f(const char* n, float x, float y, float z) {
    SetUniform3f(GetUniformLocation(n), x, y, z);
}
void CQzShaderProgramObj::SetUniform3fv(const char* n, int c, const float* v) {
    SetUniform3fv(GetUniformLocation(n), c, v);
}
void CQzShaderProgramObj::SetUniform4f(const char* n, float x, float y, float z, float w) {
    SetUniform4f(GetUniformLocation(n), x, y, z, w);
}
void CQzShaderProgramObj::SetUniform4fv(const char* n, int c, const float* v) {
    SetUniform4fv(GetUniformLocation(n), c, v);
}
void CQzShaderProgramObj::SetUniformMatrix4(const char* n, const float* m) {
    SetUniformMatrix4(GetUniformLocation(n), m);
}
void CQzShaderProgramObj::SetUniformMatrix4Array(const char* n, int c, const float* m) {
    SetUniformMatrix4Array(GetUniformLocation(n), c, m);
}

}  // namespace QZW::Win
