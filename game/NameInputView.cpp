#include "NameInputView.h"

#include "Color.h"
#include "DebugFont.h"
#include "QzSpriteList.h"
#include "graphics/IQzGraphics.h"
#include "graphics/IQzTexture.h"
#include "scene/QzDrawTask.h"

#include <memory>

namespace Sample {
namespace {

constexpr char kFontTexture[] = "images/X68KFont.dds";
constexpr float kTextScale = 3.0f;
constexpr int kCell = QZW::CDebugFont::kCellSize * 3;
constexpr int kQuads = 600;

// The box, in virtual-screen pixels.
constexpr float kBoxX = 190.0f, kBoxY = 280.0f, kBoxW = 900.0f, kBoxH = 160.0f;
constexpr float kEditX = kBoxX + 20.0f, kEditY = kBoxY + 70.0f, kEditW = 720.0f, kEditH = 50.0f;
constexpr float kOkX = kEditX + kEditW + 20.0f, kOkW = kBoxX + kBoxW - 20.0f - kOkX;

void DrawFrame(QZW::IQzGraphics* g) {
    g->DrawRect(0.0f, 0.0f, 1280.0f, 720.0f, 0, 0, 0, 255, 0.0f);
    g->DrawRect(kBoxX, kBoxY, kBoxW, kBoxH, 200, 200, 200, 255, 0.0f);
    g->DrawRect(kBoxX, kBoxY, kBoxW, 50.0f, 40, 70, 140, 255, 0.0f);
    g->DrawRect(kEditX, kEditY, kEditW, kEditH, 255, 255, 255, 255, 0.0f);
    g->DrawRect(kOkX, kEditY, kOkW, kEditH, 150, 150, 150, 255, 0.0f);
}

}  // namespace

std::string CNameInputView::PrintableText(const std::u16string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
        // A surrogate pair is one character.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            ++i;
    }
    return out;
}

void CNameInputView::Draw(QZW::QzWindowHandle, const std::u16string& title, const std::u16string& text,
                          const std::u16string& composition) {
    QZW::IQzGraphics* g = m_pGameManager != nullptr ? m_pGameManager->GetGraphics() : nullptr;
    if (g == nullptr) return;
    g->BeginFrame();
    g->SetOrtho();
    g->DisableDepthTest();
    g->EnableAlphaBlend();
    g->SetBlendMode(QZW::kBlendAlpha);
    g->SetShader(QZW::kShaderColPrim);
    DrawFrame(g);

    QZW::CQzDrawTask* drawTask = m_pGameManager->GetDrawTask();
    const std::shared_ptr<QZW::IQzTexture> texture =
        drawTask != nullptr ? drawTask->ShareTexture(kFontTexture, true) : nullptr;
    if (texture) {
        QZW::CDebugFont font;
        font.Init(0, 255, texture->GetWidth() / QZW::CDebugFont::kCellSize, texture.get());
        QZW::CQzSpriteList list(texture.get(), kQuads);
        const std::string caption = title.empty() ? std::string("Name input") : PrintableText(title);
        // Only the end of a long line is shown, the caret after it.
        std::string line = PrintableText(text);
        if (!composition.empty()) line += "[" + PrintableText(composition) + "]";
        line += "_";
        const std::size_t fits = static_cast<std::size_t>(kEditW - 20.0f) / kCell;
        if (line.size() > fits) line.erase(0, line.size() - fits);
        font.Print(&list, int(kBoxX) + 14, int(kBoxY) + 13, kTextScale, kTextScale,
                   QZW::Color(255, 255, 255, 255).ToWord(), caption.c_str());
        font.Print(&list, int(kEditX) + 10, int(kEditY) + 13, kTextScale, kTextScale,
                   QZW::Color(0, 0, 0, 255).ToWord(), line.c_str());
        font.Print(&list, int(kOkX) + int(kOkW) / 2 - kCell, int(kEditY) + 13, kTextScale, kTextScale,
                   QZW::Color(0, 0, 0, 255).ToWord(), "OK");
        list.Render(g);
    }
    g->EndFrame();
    g->Present();
}

}  // namespace Sample
