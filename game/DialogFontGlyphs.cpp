#include "DialogFontGlyphs.h"

#include "NameInputDialog.h"

#include "QzFileManager.h"
#include "QzMemoryManager.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Sample {
namespace {

CDialogFontGlyphs g_DialogFontGlyphs;

std::uint32_t ReadU32(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// Binary format: "BMF", version 3, then blocks of a type byte, a 32-bit size and the data; block 4
// holds 20-byte character records starting with the 32-bit id.
constexpr unsigned char kBinaryTag[] = {'B', 'M', 'F', 3};
constexpr unsigned kCharBlock = 4;
constexpr std::size_t kCharRecordSize = 20;

}  // namespace

bool CDialogFontGlyphs::IsAlias(char32_t codePoint) {
    return codePoint == 0xFFFF || (codePoint >= 0x2460 && codePoint <= 0x2463);
}

bool CDialogFontGlyphs::Has(char32_t codePoint) const {
    return !IsAlias(codePoint) && m_glyphs.count(codePoint) != 0;
}

bool CDialogFontGlyphs::Parse(const char* bytes, std::size_t size) {
    m_glyphs.clear();
    const auto* raw = reinterpret_cast<const unsigned char*>(bytes);
    m_loaded = size >= sizeof kBinaryTag && std::memcmp(raw, kBinaryTag, sizeof kBinaryTag) == 0
                   ? ParseBinary(raw, size)
                   : ParseText(bytes, size);
    if (!m_loaded) m_glyphs.clear();
    return m_loaded;
}

bool CDialogFontGlyphs::ParseBinary(const unsigned char* bytes, std::size_t size) {
    bool chars = false;
    for (std::size_t at = sizeof kBinaryTag; at < size;) {
        if (size - at < 5) return false;
        const unsigned type = bytes[at];
        const std::uint32_t length = ReadU32(bytes + at + 1);
        at += 5;
        if (length > size - at) return false;
        if (type == kCharBlock) {
            if (length % kCharRecordSize != 0) return false;
            for (std::size_t r = 0; r < length; r += kCharRecordSize)
                m_glyphs.insert(ReadU32(bytes + at + r));
            chars = true;
        }
        at += length;
    }
    return chars;
}

bool CDialogFontGlyphs::ParseText(const char* bytes, std::size_t size) {
    const std::string text(bytes, size);
    bool info = false;
    for (std::size_t line = 0; line < text.size();) {
        std::size_t end = text.find('\n', line);
        if (end == std::string::npos) end = text.size();
        const std::string row = text.substr(line, end - line);
        if (row.compare(0, 5, "info ") == 0) info = true;
        if (row.compare(0, 5, "char ") == 0) {
            const std::size_t id = row.find(" id=");
            if (id != std::string::npos) {
                char* stop = nullptr;
                const unsigned long value = std::strtoul(row.c_str() + id + 4, &stop, 10);
                if (stop != row.c_str() + id + 4 && value <= 0x10FFFF)
                    m_glyphs.insert(static_cast<char32_t>(value));
            }
        }
        line = end + 1;
    }
    return info;
}

bool HasDialogFontGlyph(char32_t codePoint) {
    if (!g_DialogFontGlyphs.IsLoaded()) return !CDialogFontGlyphs::IsAlias(codePoint);
    return g_DialogFontGlyphs.Has(codePoint);
}

void LoadDialogFontGlyphs() {
    int size = 0;
    // A font file is small; anything longer is no font of this dialog.
    constexpr int kMaxFontFileSize = 4 * 1024 * 1024;
    void* bytes = QZW::GetStaticFileManager()->LoadFile(kDialogFontName, &size, 8, kMaxFontFileSize);
    if (bytes == nullptr) {
        g_DialogFontGlyphs.Parse("", 0);
        return;
    }
    g_DialogFontGlyphs.Parse(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
    MemManFree(bytes);
}

}  // namespace Sample
