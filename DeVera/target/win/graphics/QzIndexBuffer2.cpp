#include "graphics/QzIndexBuffer2.h"

namespace QZW::Win {

CQzIndexBuffer2::CQzIndexBuffer2(int count, const std::uint16_t* indices) : m_count(count < 0 ? 0 : count) {
    if (indices == nullptr) return;
    glGenBuffers(1, &m_buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m_count) * 2, indices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

CQzIndexBuffer2::~CQzIndexBuffer2() {
    if (m_buffer != 0) glDeleteBuffers(1, &m_buffer);
}

void CQzIndexBuffer2::Bind() {
    if (m_buffer != 0) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffer);
}

}  // namespace QZW::Win
