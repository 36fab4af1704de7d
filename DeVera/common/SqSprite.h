// The scripts' sprite: a script node owning one textured sprite (its first child), with a colour
// that the node's alpha scales at each render. The kept texture and the one the sprite shows are
// held by shares of the texture cache (or of the material they came from).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "QzSprite.h"
#include "SqNode.h"

namespace QZW {

class CQzDrawTask;
class CSqMaterial;

class CSqSprite : public CSqNode {
public:
    CSqSprite();
    ~CSqSprite() override;

    // The sprite's colour := (r, g, b, a * alpha / 255), then the node transform.
    void Render(IQzGraphics* graphics) override;
    void Hide() override;
    void Show() override;
    void SetColor(int r, int g, int b, int a) override;

    // The texture of that name (loaded when missing) becomes the kept one; when there is one, the
    // sprite shows w x h pixels from (u, v) of it in white. False, the sprite unchanged, otherwise.
    bool Set(CQzDrawTask* drawTask, int w, int h, int u, int v, const std::string& texture);
    // The kept texture's rectangle in the node's colour.
    void SetSprite(int w, int h, int u, int v);
    void SetAlign(int anchor) { m_sprite.anchor = anchor; }
    void SetMargin(int left, int right, int top, int bottom);
    // The sprite draws with it; its unit-0 texture becomes the kept texture. Null clears both.
    void SetMaterial(CSqMaterial* material);
    void ForgetMaterial(const CSqMaterial* material) override;
    CSqMaterial* GetMaterial() const override { return m_pMaterial; }

    CQzSprite& GetSprite() { return m_sprite; }
    IQzTexture* GetTexture() const { return m_texture.get(); }

private:
    std::uint32_t ColorWord(std::uint8_t a) const;

    CQzSprite m_sprite;
    std::uint8_t m_color[4] = {255, 255, 255, 255};
    std::shared_ptr<IQzTexture> m_texture;
    std::shared_ptr<IQzTexture> m_shown;  // the sprite's texture, kept while the sprite shows it
    CSqMaterial* m_pMaterial = nullptr;
};

}  // namespace QZW
