#include "SqSprite.h"

#include <algorithm>

#include "SqMaterial.h"
#include "graphics/IQzTexture.h"
#include "scene/QzDrawTask.h"

namespace QZW {

CSqSprite::CSqSprite() { AppendChild(&m_sprite); }

CSqSprite::~CSqSprite() {
    if (m_pMaterial != nullptr) m_pMaterial->RemoveUser(this);
    DetachOwned(&m_sprite);
}

std::uint32_t CSqSprite::ColorWord(std::uint8_t a) const {
    return Color(m_color[0], m_color[1], m_color[2], a).ToWord();
}

void CSqSprite::Render(IQzGraphics* graphics) {
    const int a = std::clamp(int(float(m_color[3]) * float(alpha) / 255.0f), 0, 255);
    m_sprite.SetColor(ColorWord(std::uint8_t(a)));
    CSqNode::Render(graphics);
}

void CSqSprite::Hide() {
    m_sprite.Hide();
    CSqNode::Hide();
}

void CSqSprite::Show() {
    m_sprite.Show();
    CSqNode::Show();
}

void CSqSprite::SetColor(int r, int g, int b, int a) {
    const int bytes[4] = {r, g, b, a};
    for (int i = 0; i < 4; ++i) m_color[i] = std::uint8_t(std::clamp(bytes[i], 0, 255));
}

bool CSqSprite::Set(CQzDrawTask* drawTask, int w, int h, int u, int v, const std::string& texture) {
    m_texture = drawTask != nullptr ? drawTask->ShareTexture(texture, true) : nullptr;
    if (!m_texture) return false;
    m_shown = m_texture;
    m_sprite.SetTextureRect(unsigned(std::max(w, 0)), unsigned(std::max(h, 0)), u, v, 1.0f, 1.0f,
                            Color(255, 255, 255, 255).ToWord(), m_shown.get());
    return true;
}

void CSqSprite::SetSprite(int w, int h, int u, int v) {
    m_shown = m_texture;
    m_sprite.SetTextureRect(unsigned(std::max(w, 0)), unsigned(std::max(h, 0)), u, v, 1.0f, 1.0f,
                            ColorWord(m_color[3]), m_shown.get());
}

void CSqSprite::SetMargin(int left, int right, int top, int bottom) {
    m_sprite.marginLeft = left;
    m_sprite.marginRight = right;
    m_sprite.marginTop = top;
    m_sprite.marginBottom = bottom;
}

void CSqSprite::ForgetMaterial(const CSqMaterial* material) {
    if (material != m_pMaterial) return;
    m_pMaterial = nullptr;
    m_sprite.material = nullptr;
    m_texture.reset();
}

void CSqSprite::SetMaterial(CSqMaterial* material) {
    if (m_pMaterial != nullptr) m_pMaterial->RemoveUser(this);
    if (material != nullptr) material->AddUser(this);
    m_pMaterial = material;
    m_sprite.material = material;
    m_texture = material != nullptr ? material->ShareTexture(0) : nullptr;
}

}  // namespace QZW
