// An off-screen render target on the EXT framebuffer-object entry points. It owns what it
// creates and what is attached to it, except attachments marked as borrowed.
#pragma once

#include <GL/glew.h>

#include <cstdint>

#include "graphics/IQzFrameBuffer.h"

namespace QZW::Win {

class CQzFrameBuffer : public IQzFrameBuffer {
public:
    CQzFrameBuffer() = default;
    ~CQzFrameBuffer() override;
    CQzFrameBuffer(const CQzFrameBuffer&) = delete;
    CQzFrameBuffer& operator=(const CQzFrameBuffer&) = delete;

    // Builds the framebuffer with a colour texture of that size and, with withDepth, its own
    // 24-bit depth render buffer.
    void Create(int width, int height, bool withDepth);

    void Bind() override;
    void Unbind() override;
    IQzTexture* GetTexture() override { return m_colorTexture; }
    IQzTexture* GetDepthTexture() override { return m_depthTexture; }
    IQzRenderBuffer* GetColorRenderBuffer() override { return m_color; }
    IQzRenderBuffer* GetDepthRenderBuffer() override { return m_depth; }
    IQzRenderBuffer* GetStencilRenderBuffer() override { return m_stencil; }
    void AttachRenderBuffer(IQzRenderBuffer* buffer, int kind) override;
    void AttachTexture(IQzTexture* texture, int kind) override;
    bool CheckStatus() override;
    bool GetClearedColor(Color& color) const override;
    void CopyColorFrom(IQzFrameBuffer* source) override;

    // The renderer's bookkeeping of what the buffer holds, so that it can leave out clears and
    // passes that would change no pixel. Colours are packed r, g, b, a from the low byte up.
    bool ColorHolds(std::uint32_t color) const { return m_colorCleared && m_clearColor == color; }
    // True without depth; false for a depth texture (written outside this bookkeeping).
    bool DepthHoldsClearValue() const;
    // After a glClear of this buffer with the colour and/or the depth bit.
    void NoteCleared(bool color, std::uint32_t clearColor, bool depth);
    // After a draw into this buffer; depthWritten when depth test and depth writes were on.
    void NoteDrawn(bool depthWritten);

    // As AttachRenderBuffer, but the buffer stays its owner's (a depth buffer shared between
    // frame buffers).
    void AttachBorrowedRenderBuffer(IQzRenderBuffer* buffer, int kind);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    GLuint GetId() const { return m_id; }

    // The colour of the framebuffer from (size fromWidth x fromHeight) into the rectangle x, y, w, h
    // (GL coordinates) of the framebuffer to (0: the window), scaled to the nearest pixel. Leaves
    // to bound.
    static void BlitColor(GLuint from, int fromWidth, int fromHeight, GLuint to, int x, int y, int w, int h);
    // The trace line for a framebuffer status other than complete.
    static const char* StatusMessage(GLenum status);

private:
    GLuint m_id = 0;
    IQzRenderBuffer* m_color = nullptr;
    IQzRenderBuffer* m_depth = nullptr;
    IQzRenderBuffer* m_stencil = nullptr;
    IQzTexture* m_colorTexture = nullptr;
    IQzTexture* m_depthTexture = nullptr;
    int m_width = 0;
    int m_height = 0;
    bool m_borrowed[kAttachKindCount] = {false, false, false};  // render buffers by kind
    bool m_colorCleared = false;
    std::uint32_t m_clearColor = 0;
};

}  // namespace QZW::Win
