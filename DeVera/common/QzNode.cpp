#include "QzNode.h"

namespace QZW {

void CQzNode::Render(IQzGraphics*) {}

void CQzNode::PreRender(IQzGraphics*) {}

void CQzNode::PostRender(IQzGraphics*) {}

void CQzNode::Clear() { m_children.clear(); }

void CQzNode::Hide() {
    for (CQzNode* child : m_children) {
        if (child != nullptr) child->Hide();
    }
}

void CQzNode::Show() {
    for (CQzNode* child : m_children) {
        if (child != nullptr) child->Show();
    }
}

void CQzNode::RenderTree(IQzGraphics* graphics) {
    PreRender(graphics);
    Render(graphics);
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        if (CQzNode* child = m_children[i]) child->RenderTree(graphics);
    }
    PostRender(graphics);
}

bool CQzNode::IsFull() const {
    return m_children.size() >= static_cast<std::size_t>(static_cast<unsigned int>(m_maxChildren));
}

bool CQzNode::AppendChild(CQzNode* child) {
    if (IsFull()) return false;
    m_children.push_back(child);
    return true;
}

}  // namespace QZW
