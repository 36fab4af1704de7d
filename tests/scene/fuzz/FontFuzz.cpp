// libFuzzer target for the BMFont reader: arbitrary bytes as a font file (text or binary), every
// page loading as a 256 x 256 texture, then layout of fixed texts and of the input's own bytes as
// text, and measuring across the layout buffer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "BMFont.h"
#include "QzMesh.h"
#include "graphics/IQzTexture.h"
#include "mox/DebugTrace.h"

namespace {

class PageTexture : public QZW::IQzTexture {
public:
    int GetWidth() override { return 256; }
    int GetHeight() override { return 256; }
    void Bind() override {}
    void Unbind() override {}
    std::string GetName() override { return "page"; }
    void SetName(const std::string&) override {}
    unsigned int GetTextureId() override { return 1; }
    void SetWrap(int) override {}
    void SetFilter(int, int) override {}
};

void Discard(void*, const char*, std::size_t) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (mox::SetDebugSink(&Discard, nullptr), true);
    (void)quiet;
    QZW::CBMFont font;
    const auto pages = [](const std::string&) { return std::make_shared<PageTexture>(); };
    font.Parse(pages, size % 2 == 0, "font/fuzz.fnt", data, size);
    QZW::CQzMesh mesh;
    for (int align = 0; align < 3; ++align)
        font.BuildTextMesh(10, 20, &mesh, 0, "AV B\\r\\nA\n\xE2\x91\xA0?", align);
    const std::string text(reinterpret_cast<const char*>(data), size);
    font.limitLength = int(size % 7) - 1;
    font.BuildTextMesh(0, 0, &mesh, 0, text.c_str(), int(size % 3));
    font.MeasureText(0, 0);
    font.MeasureText(QZW::kTextLayoutBufferSize - 1, 9);
    return 0;
}
