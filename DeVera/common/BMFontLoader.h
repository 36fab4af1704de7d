// The BMFont file readers: a bounded read cursor and one loader per file format. They exist only
// while a font loads; every size, count and offset is checked against the bytes there are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace QZW {

class CBMFont;

namespace acGraphics {

// A read cursor over the file data; reads never pass its end.
class MemReader {
public:
    MemReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    virtual ~MemReader() = default;

    std::size_t Remaining() const { return m_size - m_position; }
    std::size_t Position() const { return m_position; }
    bool AtEnd() const { return m_position >= m_size; }
    const std::uint8_t* Here() const { return m_data + m_position; }
    // Each false, reading nothing, when fewer bytes remain.
    bool Skip(std::size_t count);
    bool ReadU8(std::uint8_t* value);
    bool ReadU16(std::uint16_t* value);
    bool ReadI16(std::int16_t* value);
    bool ReadU32(std::uint32_t* value);

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};

class CFontLoader {
public:
    CFontLoader(CBMFont* font, const std::string& path, const std::uint8_t* data, std::size_t size);
    virtual ~CFontLoader() = default;
    CFontLoader(const CFontLoader&) = delete;
    CFontLoader& operator=(const CFontLoader&) = delete;

    // 0, or -1 for a malformed file (with a trace naming it).
    virtual int Load() = 0;

protected:
    bool SetCommon(int lineHeight, int base, int scaleW, int scaleH, int pages);
    void LoadPageTexture(int pageId, const std::string& fileName);
    void AddGlyph(std::int32_t id, int x, int y, int width, int height, int xOffset, int yOffset,
                  int xAdvance, int page);
    void AddKerningPair(std::uint32_t first, std::int32_t second, int amount);
    int Fail(const char* what);

    CBMFont* m_pFont;
    std::string m_path;
    MemReader m_reader;
};

class CFontLoaderTextFormat : public CFontLoader {
public:
    using CFontLoader::CFontLoader;
    int Load() override;

private:
    // One line (without its line feed); false for a fault that ends the load.
    bool ParseLine(const char* line, std::size_t length);
};

class CFontLoaderBinaryFormat : public CFontLoader {
public:
    using CFontLoader::CFontLoader;
    int Load() override;

private:
    bool ReadCommon(MemReader& block);
    bool ReadPages(MemReader& block);
    void ReadChars(MemReader& block);
    void ReadKerning(MemReader& block);
};

}  // namespace acGraphics
}  // namespace QZW
