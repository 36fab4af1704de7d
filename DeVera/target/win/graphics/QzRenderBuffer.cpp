#include "graphics/QzRenderBuffer.h"

#include "mox/DebugTrace.h"

namespace QZW::Win {

namespace {

// The fatal checks of a side above the GL's largest render buffer: source name and lines.
constexpr char kSourceName[] = "QzFrameBuffer";
constexpr int kWidthTooLargeLine = 330;
constexpr int kHeightTooLargeLine = 331;

GLenum StorageFormat(int kind) {
    switch (kind) {
        case CQzRenderBuffer::kDepth: return GL_DEPTH_COMPONENT24;
        case CQzRenderBuffer::kStencil: return GL_STENCIL_INDEX8_EXT;
        default: return GL_RGBA8;
    }
}

}  // namespace

CQzRenderBuffer::CQzRenderBuffer(int width, int height, int kind) : m_width(width), m_height(height) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE_EXT, &maxSize);
    if (width > maxSize) DebugAssertFail(kSourceName, kWidthTooLargeLine);
    if (height > maxSize) DebugAssertFail(kSourceName, kHeightTooLargeLine);
    glGenRenderbuffersEXT(1, &m_id);
    Bind();
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, StorageFormat(kind), width, height);
}

CQzRenderBuffer::~CQzRenderBuffer() {
    if (m_id != 0) glDeleteRenderbuffersEXT(1, &m_id);
}

void CQzRenderBuffer::Bind() { glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, m_id); }

void CQzRenderBuffer::Unbind() { glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0); }

}  // namespace QZW::Win
