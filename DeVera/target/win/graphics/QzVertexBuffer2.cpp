#include "graphics/QzVertexBuffer2.h"

#include <cstring>
#include <initializer_list>

#include "QzMemoryManager.h"
#include "graphics/QzVertexAttributes.h"

namespace QZW::Win {

namespace {

GLuint Upload(const void* data, int count, std::size_t vertexBytes) {
    if (data == nullptr) return 0;
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(std::size_t(count) * vertexBytes), data, GL_STATIC_DRAW);
    return buffer;
}

// A memory-manager copy of count vertices (null for a null array); release with MemManFree.
template <class T>
T* TempCopy(const T* data, int count, std::size_t vertexBytes, const char* tag) {
    if (data == nullptr) return nullptr;
    const std::size_t bytes = std::size_t(count) * vertexBytes;
    void* block = MemManAlloc(bytes, tag, 8);
    std::memcpy(block, data, bytes);
    return static_cast<T*>(block);
}

void BindAttribute(GLuint buffer, GLuint location) {
    if (buffer == 0) {
        glDisableVertexAttribArray(location);
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(location);
    QzPointAttribute(location, nullptr);
}

}  // namespace

CQzVertexBuffer2::CQzVertexBuffer2(int count, const float* positions, const Color* colors,
                                   const float* texcoords, const float* normals, bool copy)
    : m_count(count < 0 ? 0 : count) {
    if (!copy) {
        Fill(positions, colors, texcoords, normals);
        return;
    }
    float* vec = TempCopy(positions, m_count, 12, "temp_vec");
    Color* col = TempCopy(colors, m_count, 4, "temp_col");
    float* st = TempCopy(texcoords, m_count, 8, "temp_st");
    float* nrm = TempCopy(normals, m_count, 12, "temp_normal");
    Fill(vec, col, st, nrm);
    MemManFree(vec);
    MemManFree(col);
    MemManFree(st);
    MemManFree(nrm);
}

CQzVertexBuffer2::~CQzVertexBuffer2() {
    for (GLuint* b : {&m_positions, &m_colors, &m_texcoords, &m_normals}) {
        if (*b != 0) glDeleteBuffers(1, b);
    }
}

void CQzVertexBuffer2::Fill(const float* positions, const Color* colors, const float* texcoords,
                            const float* normals) {
    m_positions = Upload(positions, m_count, 12);
    m_colors = Upload(colors, m_count, 4);
    m_texcoords = Upload(texcoords, m_count, 8);
    m_normals = Upload(normals, m_count, 12);
    Unbind();
}

void CQzVertexBuffer2::Bind() {
    BindAttribute(m_positions, kAttribPosition);
    BindAttribute(m_colors, kAttribColor);
    BindAttribute(m_texcoords, kAttribTexcoord);
    BindAttribute(m_normals, kAttribNormal);
}

void CQzVertexBuffer2::Unbind() {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const GLuint buffers[3] = {m_positions, m_colors, m_texcoords};
    for (GLuint location = 0; location < 3; ++location) {
        if (buffers[location] != 0) glDisableVertexAttribArray(location);
    }
}

}  // namespace QZW::Win
