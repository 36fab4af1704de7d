// A GL render buffer: kind 0 colour (RGBA8), 1 depth (24 bits), 2 stencil (8 bits).
#pragma once

#include <GL/glew.h>

#include "graphics/IQzFrameBuffer.h"
#include "graphics/IQzRenderBuffer.h"

namespace QZW::Win {

class CQzRenderBuffer : public IQzRenderBuffer {
public:
    // The storage kinds, numbered as the attachment points they serve.
    enum Kind {
        kColor = IQzFrameBuffer::kAttachColor,
        kDepth = IQzFrameBuffer::kAttachDepth,
        kStencil = IQzFrameBuffer::kAttachStencil
    };

    // A side above the GL's largest render buffer stops the program.
    CQzRenderBuffer(int width, int height, int kind);
    ~CQzRenderBuffer() override;
    CQzRenderBuffer(const CQzRenderBuffer&) = delete;
    CQzRenderBuffer& operator=(const CQzRenderBuffer&) = delete;

    int GetWidth() override { return m_width; }
    int GetHeight() override { return m_height; }
    void Bind() override;
    void Unbind() override;
    unsigned int GetId() override { return m_id; }

    // Whether every value still is the one its last whole clear wrote (nothing written since).
    bool HoldsClearValue() const { return m_holdsClearValue; }
    void SetHoldsClearValue(bool holds) { m_holdsClearValue = holds; }

private:
    GLuint m_id = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_holdsClearValue = false;
};

}  // namespace QZW::Win
