#include "graphics/QzFrameBuffer.h"

#include "graphics/QzRenderBuffer.h"
#include "graphics/QzTextureGL.h"
#include "mox/DebugTrace.h"

namespace QZW::Win {

namespace {

const GLenum kAttachPoints[IQzFrameBuffer::kAttachKindCount] = {
    GL_COLOR_ATTACHMENT0_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_STENCIL_ATTACHMENT_EXT};

bool ValidKind(int kind) { return kind >= 0 && kind < IQzFrameBuffer::kAttachKindCount; }

// The depth render buffer of the clear bookkeeping (null for none or one made elsewhere).
CQzRenderBuffer* OwnDepth(IQzRenderBuffer* depth) { return dynamic_cast<CQzRenderBuffer*>(depth); }
const CQzRenderBuffer* OwnDepth(const IQzRenderBuffer* depth) {
    return dynamic_cast<const CQzRenderBuffer*>(depth);
}

}  // namespace

CQzFrameBuffer::~CQzFrameBuffer() {
    IQzRenderBuffer* buffers[kAttachKindCount] = {m_color, m_depth, m_stencil};
    for (int kind = 0; kind < kAttachKindCount; ++kind) {
        if (!m_borrowed[kind]) delete buffers[kind];
    }
    delete m_colorTexture;
    delete m_depthTexture;
    if (m_id != 0) glDeleteFramebuffersEXT(1, &m_id);
}

void CQzFrameBuffer::Create(int width, int height, bool withDepth) {
    m_width = width;
    m_height = height;
    glGenFramebuffersEXT(1, &m_id);
    Bind();
    if (withDepth) {
        AttachRenderBuffer(new CQzRenderBuffer(width, height, CQzRenderBuffer::kDepth), kAttachDepth);
    }
    CQzTextureGL* texture = CQzTextureGL::CreateForFrameBuffer(width, height);
    texture->SetFilter(1, 1);
    texture->SetWrap(0);
    AttachTexture(texture, kAttachColor);
    CheckStatus();
    Unbind();
}

void CQzFrameBuffer::Bind() {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_id);
    if (m_width == m_height) {
        glViewport(0, 0, m_width, m_height);
    }
}

void CQzFrameBuffer::Unbind() { glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0); }

void CQzFrameBuffer::AttachRenderBuffer(IQzRenderBuffer* buffer, int kind) {
    if (buffer == nullptr || !ValidKind(kind)) return;
    Bind();
    IQzRenderBuffer** fields[kAttachKindCount] = {&m_color, &m_depth, &m_stencil};
    IQzRenderBuffer*& field = *fields[kind];
    if (field != nullptr && field != buffer && !m_borrowed[kind]) delete field;
    field = buffer;
    m_borrowed[kind] = false;
    m_colorCleared = m_colorCleared && kind != kAttachColor;
    if (kind == kAttachDepth) {
        if (CQzRenderBuffer* depth = OwnDepth(buffer)) depth->SetHoldsClearValue(false);
    }
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, kAttachPoints[kind], GL_RENDERBUFFER_EXT,
                                 buffer->GetId());
}

bool CQzFrameBuffer::GetClearedColor(Color& color) const {
    if (!m_colorCleared) return false;
    color = Color::FromWord(m_clearColor);
    return true;
}

void CQzFrameBuffer::CopyColorFrom(IQzFrameBuffer* source) {
    auto* from = dynamic_cast<CQzFrameBuffer*>(source);
    if (from == nullptr || from == this) return;
    BlitColor(from->m_id, from->m_width, from->m_height, m_id, 0, 0, m_width, m_height);
    Bind();
    NoteDrawn(false);
}

void CQzFrameBuffer::BlitColor(GLuint from, int fromWidth, int fromHeight, GLuint to, int x, int y, int w,
                               int h) {
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, from);
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, to);
    glBlitFramebufferEXT(0, 0, fromWidth, fromHeight, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, to);
}

bool CQzFrameBuffer::DepthHoldsClearValue() const {
    if (m_depthTexture != nullptr) return false;
    if (m_depth == nullptr) return true;
    const CQzRenderBuffer* depth = OwnDepth(m_depth);
    return depth != nullptr && depth->HoldsClearValue();
}

void CQzFrameBuffer::NoteCleared(bool color, std::uint32_t clearColor, bool depth) {
    if (color) {
        m_colorCleared = true;
        m_clearColor = clearColor;
    }
    CQzRenderBuffer* buffer = OwnDepth(m_depth);
    // A clear reaches only this buffer's area of a larger shared depth buffer.
    if (depth && buffer != nullptr && m_width >= buffer->GetWidth() && m_height >= buffer->GetHeight()) {
        buffer->SetHoldsClearValue(true);
    }
}

void CQzFrameBuffer::NoteDrawn(bool depthWritten) {
    m_colorCleared = false;
    if (!depthWritten) return;
    if (CQzRenderBuffer* buffer = OwnDepth(m_depth)) buffer->SetHoldsClearValue(false);
}

void CQzFrameBuffer::AttachBorrowedRenderBuffer(IQzRenderBuffer* buffer, int kind) {
    AttachRenderBuffer(buffer, kind);
    if (buffer != nullptr && ValidKind(kind)) m_borrowed[kind] = true;
}

void CQzFrameBuffer::AttachTexture(IQzTexture* texture, int kind) {
    if (texture == nullptr) return;
    Bind();
    if (kind == kAttachStencil) {
        DebugTrace("DontAttach Texture to Stencil\n");
        return;
    }
    if (kind != kAttachColor && kind != kAttachDepth) return;
    IQzTexture*& field = kind == kAttachColor ? m_colorTexture : m_depthTexture;
    if (field != nullptr && field != texture) delete field;
    field = texture;
    if (kind == kAttachColor) m_colorCleared = false;
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, kAttachPoints[kind], GL_TEXTURE_2D, texture->GetTextureId(),
                              0);
}

const char* CQzFrameBuffer::StatusMessage(GLenum status) {
    switch (status) {
        case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT:
            return "[ERROR] GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT\n";
        case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT:
            return "[ERROR] GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT\n";
        case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT:
            return "[ERROR] GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT\n";
        case GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT: return "[ERROR] GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT\n";
        case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT:
            return "[ERROR] GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT\n";
        case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT:
            return "[ERROR] GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT\n";
        case GL_FRAMEBUFFER_UNSUPPORTED_EXT: return "[ERROR] GL_FRAMEBUFFER_UNSUPPORTED_EXT\n";
        default: return "[ERROR] Unknow error\n";
    }
}

bool CQzFrameBuffer::CheckStatus() {
    const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    if (status == GL_FRAMEBUFFER_COMPLETE_EXT) return true;
    DebugTrace("%s", StatusMessage(status));
    return false;
}

}  // namespace QZW::Win
