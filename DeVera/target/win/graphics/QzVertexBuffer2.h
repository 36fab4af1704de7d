// Vertex buffer with one static GL buffer per attribute present.
#pragma once

#include <GL/glew.h>

#include "Color.h"
#include "graphics/IQzVertexBuffer.h"

namespace QZW::Win {

class CQzVertexBuffer2 : public IQzVertexBuffer {
public:
    // Uploads count vertices of each array given (any may be null); copy first copies them
    // into temporary blocks of the memory manager.
    CQzVertexBuffer2(int count, const float* positions, const Color* colors, const float* texcoords,
                     const float* normals, bool copy);
    ~CQzVertexBuffer2() override;
    CQzVertexBuffer2(const CQzVertexBuffer2&) = delete;
    CQzVertexBuffer2& operator=(const CQzVertexBuffer2&) = delete;

    void Bind() override;
    void Unbind() override;
    bool HasColor() override { return m_colors != 0; }
    bool HasTexcoord() override { return m_texcoords != 0; }
    bool HasNormal() override { return m_normals != 0; }
    int GetCount() override { return m_count; }

private:
    void Fill(const float* positions, const Color* colors, const float* texcoords, const float* normals);

    GLuint m_positions = 0;
    GLuint m_colors = 0;
    GLuint m_texcoords = 0;
    GLuint m_normals = 0;
    int m_count = 0;
};

}  // namespace QZW::Win
