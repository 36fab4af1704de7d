// The scripts' scene node: a transform (position, rotation in degrees, scale) with children, a
// name, a visible flag and an alpha byte. Children are not owned. A child and its parents know each
// other, so a node that goes away leaves no pointer behind in a parent's or a child's list, and a
// child can never contain its parent (no cycles).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "QzMatrixNode.h"
#include "Vector3.h"

namespace QZW {

class CSqMaterial;

class CSqNode : public CQzMatrixNode {
public:
    CSqNode() = default;
    // Leaves every parent's and child's list.
    ~CSqNode() override;

    // UpdateMatrix, then push and multiply (the children render inside the node's transform).
    void Render(IQzGraphics* graphics) override;
    // Drops every child.
    void Clear() override;
    void Hide() override;
    void Show() override;
    // alpha clamped into 0..255; with recursive, every script-node child gets the unclamped value.
    virtual void SetAlpha(int alpha, bool recursive);
    // No effect on a plain node.
    virtual void SetColor(int r, int g, int b, int a);

    // The material goes away: a node drawing with it lets go of it.
    virtual void ForgetMaterial(const CSqMaterial*) {}
    // The material the node draws with (not owned); none for a plain node.
    virtual CSqMaterial* GetMaterial() const { return nullptr; }

    // local matrix := S * Rx * Ry * Rz * T.
    void UpdateMatrix();

    // Appends while the child count is below the limit; false, adding nothing, for a null child,
    // this node or a node that holds this one below it.
    bool PushBack(CSqNode* child);
    // At the front, without the limit test; the same refusals.
    bool Insert(CSqNode* child);
    // The first occurrence; nothing when absent.
    void Remove(CSqNode* child);
    // Whether node is this one or lies below it.
    bool Contains(const CSqNode* node) const;

    Vector3 GetPos() const { return position; }
    Vector3 GetScale() const { return scale; }
    Vector3 GetRotate() const { return rotation; }
    void SetPos(float x, float y, float z) { position = Vector3(x, y, z); }
    void SetScale(float x, float y, float z) { scale = Vector3(x, y, z); }
    void SetRotate(float x, float y, float z) { rotation = Vector3(x, y, z); }
    const std::string& GetName() const { return name; }
    void SetName(const std::string& value) { name = value; }
    bool IsVisible() const { return visible; }
    int GetAlpha() const { return alpha; }

    Vector3 position;
    Vector3 rotation;
    Vector3 scale = Vector3(1.0f, 1.0f, 1.0f);
    std::string name;
    bool visible = true;
    std::uint8_t alpha = 255;

protected:
    // Takes every occurrence of an owned child out of the list before its owner deletes it.
    void DetachOwned(const CQzNode* child);

private:
    bool CanAdopt(const CSqNode* child) const;
    void Adopt(CSqNode* child);
    // Drops one link to parent from this node's parent list.
    void ForgetParent(const CSqNode* parent);

    std::vector<CSqNode*> m_parents;  // one entry per place in a parent's list
};

}  // namespace QZW
