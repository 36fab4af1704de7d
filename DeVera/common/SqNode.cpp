#include "SqNode.h"

#include <algorithm>

#include "graphics/IQzGraphics.h"

namespace QZW {

namespace {

template <typename T>
void EraseFirst(std::vector<T*>& list, const T* item) {
    const auto at = std::find(list.begin(), list.end(), item);
    if (at != list.end()) list.erase(at);
}

}  // namespace

CSqNode::~CSqNode() {
    for (CSqNode* parent : m_parents) {
        std::vector<CQzNode*>& siblings = parent->GetChildren();
        siblings.erase(std::remove(siblings.begin(), siblings.end(), static_cast<CQzNode*>(this)),
                       siblings.end());
    }
    for (CQzNode* child : GetChildren())
        if (auto* node = dynamic_cast<CSqNode*>(child)) node->ForgetParent(this);
}

void CSqNode::Render(IQzGraphics* graphics) {
    UpdateMatrix();
    CQzMatrixNode::Render(graphics);
}

void CSqNode::Clear() {
    for (CQzNode* child : GetChildren())
        if (auto* node = dynamic_cast<CSqNode*>(child)) node->ForgetParent(this);
    CQzMatrixNode::Clear();
}

void CSqNode::Hide() {
    visible = false;
    for (CQzNode* child : GetChildren())
        if (auto* node = dynamic_cast<CSqNode*>(child)) node->Hide();
}

void CSqNode::Show() {
    visible = true;
    for (CQzNode* child : GetChildren())
        if (auto* node = dynamic_cast<CSqNode*>(child)) node->Show();
}

void CSqNode::SetAlpha(int value, bool recursive) {
    alpha = std::uint8_t(std::clamp(value, 0, 255));
    if (!recursive) return;
    for (CQzNode* child : GetChildren())
        if (auto* node = dynamic_cast<CSqNode*>(child)) node->SetAlpha(value, true);
}

void CSqNode::SetColor(int, int, int, int) {}

void CSqNode::UpdateMatrix() {
    m_matrix.ResetMatrix();
    m_matrix.TransrateMatrix(position.x, position.y, position.z);
    m_matrix.RotateMatrixZ(rotation.z);
    m_matrix.RotateMatrixY(rotation.y);
    m_matrix.RotateMatrixX(rotation.x);
    m_matrix.ScaleMatrix(scale.x, scale.y, scale.z);
}

bool CSqNode::Contains(const CSqNode* node) const {
    if (node == this) return true;
    for (const CQzNode* child : GetChildren())
        if (const auto* sq = dynamic_cast<const CSqNode*>(child); sq != nullptr && sq->Contains(node))
            return true;
    return false;
}

bool CSqNode::CanAdopt(const CSqNode* child) const { return child != nullptr && !child->Contains(this); }

void CSqNode::Adopt(CSqNode* child) { child->m_parents.push_back(this); }

bool CSqNode::PushBack(CSqNode* child) {
    // The limit compares unsigned, so -1 never stops it.
    if (!CanAdopt(child) || GetChildCount() >= std::size_t(unsigned(GetMaxChildren()))) return false;
    GetChildren().push_back(child);
    Adopt(child);
    return true;
}

bool CSqNode::Insert(CSqNode* child) {
    if (!CanAdopt(child)) return false;
    GetChildren().insert(GetChildren().begin(), child);
    Adopt(child);
    return true;
}

void CSqNode::Remove(CSqNode* child) {
    std::vector<CQzNode*>& children = GetChildren();
    const auto at = std::find(children.begin(), children.end(), static_cast<CQzNode*>(child));
    if (at == children.end()) return;
    children.erase(at);
    child->ForgetParent(this);
}

void CSqNode::DetachOwned(const CQzNode* child) {
    std::vector<CQzNode*>& children = GetChildren();
    children.erase(std::remove(children.begin(), children.end(), child), children.end());
}

void CSqNode::ForgetParent(const CSqNode* parent) { EraseFirst(m_parents, parent); }

}  // namespace QZW
