// An off-screen render target: a GL framebuffer with a colour texture and optional render
// buffers.
#pragma once

#include "Color.h"

namespace QZW {

class IQzTexture;
class IQzRenderBuffer;

class IQzFrameBuffer {
public:
    // Attachment points of AttachRenderBuffer and AttachTexture.
    enum AttachKind { kAttachColor = 0, kAttachDepth = 1, kAttachStencil = 2, kAttachKindCount = 3 };

    virtual ~IQzFrameBuffer() = default;
    // Binds as the draw target; a square buffer also sets the viewport to its whole size.
    virtual void Bind() = 0;
    // Binds the window (framebuffer 0).
    virtual void Unbind() = 0;
    virtual IQzTexture* GetTexture() = 0;
    virtual IQzTexture* GetDepthTexture() = 0;
    virtual IQzRenderBuffer* GetColorRenderBuffer() = 0;
    virtual IQzRenderBuffer* GetDepthRenderBuffer() = 0;
    virtual IQzRenderBuffer* GetStencilRenderBuffer() = 0;
    // An AttachKind; the frame buffer stays bound.
    virtual void AttachRenderBuffer(IQzRenderBuffer* buffer, int kind) = 0;
    // kAttachColor or kAttachDepth (kAttachStencil is refused); the frame buffer stays bound.
    virtual void AttachTexture(IQzTexture* texture, int kind) = 0;
    // True when complete; otherwise traces the status and returns false.
    virtual bool CheckStatus() = 0;
    // True when nothing was drawn into the colour since its last clear through the renderer;
    // color then gets that clear's colour.
    virtual bool GetClearedColor(Color& color) const = 0;
    // This buffer's colour := source's (scaled when the sizes differ); this buffer stays bound.
    virtual void CopyColorFrom(IQzFrameBuffer* source) = 0;
};

}  // namespace QZW
