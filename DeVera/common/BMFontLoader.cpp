/*
 * Reads font files in text or binary form and passes their contents to a CBMFont. Load of either
 * loader moves m_reader through the data, splitting it into lines of key=value pairs or into typed
 * blocks, and hands the values to the font through the shared functions of CFontLoader. A refused
 * common block or a broken binary structure ends the load, while a bad page id is only traced and
 * refused glyphs or kerning pairs are skipped. Order in the file matters: the common data must
 * come before the pages, and characters before their kerning.
 */
#include "BMFontLoader.h"

#include <climits>
#include <cstring>
#include <string_view>

#include "BMFont.h"
#include "mox/DebugTrace.h"

namespace QZW {
namespace acGraphics {

namespace {

constexpr std::uint32_t kDefaultGlyphId = 0xFFFFFFFFu;
// A 4-byte id, four unsigned and three signed 16-bit fields, then the page and channel bytes: 4 +
// 8 + 6 + 2.
constexpr std::size_t kCharRecordSize = 20;
constexpr std::size_t kKerningRecordSize = 10;
// The five 16-bit fields that ReadCommon uses; a block may be longer.
constexpr std::size_t kCommonFieldsSize = 10;

// The equals sign ends a word but is not a blank, so the tokenizer can tell a key from a word
// standing alone.
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '='; }
// The carriage return counts as blank, so lines ending in CR LF parse like those ending in LF.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A decimal integer (optional sign), clamped to the int range; 0 when there are no digits.
int ParseInt(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Stops one above INT_MAX, so a long run of digits cannot overflow and -2147483648 still
        // comes out exact after the sign is applied.
        if (value > INT_MAX) value = INT_MAX + 1LL;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return int(value);
}

// Splits "tag key=value key="quoted value" ..." without reading past the line.
class LineTokens {
public:
    // Tokens are views into the line, not copies, so they are valid only while the file data is.
    LineTokens(const char* line, std::size_t length) : m_line(line, length) {}

    // The next token: a word up to a separator, or a quoted value without its quotes.
    bool Next(std::string_view* token, bool* followedByEquals) {
        while (m_pos < m_line.size() && IsBlank(m_line[m_pos])) ++m_pos;
        if (m_pos >= m_line.size()) return false;
        std::size_t start = m_pos;
        // Inside quotes, blanks and equals signs belong to the value, as in a file name with
        // spaces. A missing closing quote lets the value run to the end of the line.
        if (m_line[m_pos] == '"') {
            start = ++m_pos;
            while (m_pos < m_line.size() && m_line[m_pos] != '"') ++m_pos;
            *token = m_line.substr(start, m_pos - start);
            if (m_pos < m_line.size()) ++m_pos;
        } else {
            while (m_pos < m_line.size() && !IsSeparator(m_line[m_pos])) ++m_pos;
            *token = m_line.substr(start, m_pos - start);
        }
        *followedByEquals = m_pos < m_line.size() && m_line[m_pos] == '=';
        // Stepping over the equals sign makes the value the next token.
        if (*followedByEquals) ++m_pos;
        if (token->empty() && !*followedByEquals && m_pos == start) ++m_pos;  // a stray "=" or quote
        return true;
    }

private:
    std::string_view m_line;
    std::size_t m_pos = 0;
};

// The key=value pairs of one line after its tag, handed to visit(key, value).
template <typename Visit>
void ForEachPair(LineTokens& tokens, Visit visit) {
    // For id=0 file="a b.png", visit gets id with 0, then file with a b.png. A word without an
    // equals sign is passed over, and a key at the very end without a value is dropped.
    std::string_view key;
    bool equals = false;
    while (tokens.Next(&key, &equals)) {
        if (!equals) continue;
        std::string_view value;
        bool more = false;
        if (!tokens.Next(&value, &more)) return;
        visit(key, value);
    }
}

}  // namespace

bool MemReader::Skip(std::size_t count) {
    // Comparing with what remains, rather than adding to the position, keeps a huge count from
    // overflowing.
    if (count > Remaining()) return false;
    m_position += count;
    return true;
}

bool MemReader::ReadU8(std::uint8_t* value) {
    if (Remaining() < 1) return false;
    *value = m_data[m_position++];
    return true;
}

// Low byte first whatever the machine: the bytes 2C 01 give 300.
bool MemReader::ReadU16(std::uint16_t* value) {
    if (Remaining() < 2) return false;
    *value = std::uint16_t(m_data[m_position] | (m_data[m_position + 1] << 8));
    m_position += 2;
    return true;
}

// The same two bytes taken as signed: FE FF gives -2.
bool MemReader::ReadI16(std::int16_t* value) {
    std::uint16_t raw = 0;
    if (!ReadU16(&raw)) return false;
    *value = std::int16_t(raw);
    return true;
}

bool MemReader::ReadU32(std::uint32_t* value) {
    if (Remaining() < 4) return false;
    // Each byte is widened to 32 unsigned bits before its shift, so a high top byte cannot reach
    // the sign bit of an int.
    const std::uint8_t* p = m_data + m_position;
    *value = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
             (std::uint32_t(p[3]) << 24);
    m_position += 4;
    return true;
}

// The data is not copied, so the bytes and the font must outlive the loader; the path is copied
// for the traces.
CFontLoader::CFontLoader(CBMFont* font, const std::string& path, const std::uint8_t* data, std::size_t size)
    : m_pFont(font), m_path(path), m_reader(data, size) {}

bool CFontLoader::SetCommon(int lineHeight, int base, int scaleW, int scaleH, int pages) {
    if (m_pFont->SetCommon(lineHeight, base, scaleW, scaleH, pages)) return true;
    DebugTrace("Font common block refused (pages %d) in %s\n", pages, m_path.c_str());
    return false;
}

// A bad page id does not end the load; the other pages are still read.
void CFontLoader::LoadPageTexture(int pageId, const std::string& fileName) {
    if (!m_pFont->LoadPageTexture(pageId, fileName))
        DebugTrace("Font page id %d out of range in %s\n", pageId, m_path.c_str());
}

// The font's answer is ignored on purpose of the format: a duplicate or negative id costs only
// that glyph.
void CFontLoader::AddGlyph(std::int32_t id, int x, int y, int width, int height, int xOffset, int yOffset,
                           int xAdvance, int page) {
    m_pFont->AddGlyph(id, x, y, width, height, xOffset, yOffset, xAdvance, page);
}

void CFontLoader::AddKerningPair(std::uint32_t first, std::int32_t second, int amount) {
    m_pFont->AddKerningPair(first, second, amount);
}

// Returns -1 so that Load can trace and give up in one statement.
int CFontLoader::Fail(const char* what) {
    DebugTrace("Font %s: %s\n", m_path.c_str(), what);
    return -1;
}

int CFontLoaderTextFormat::Load() {
    while (!m_reader.AtEnd()) {
        const char* line = reinterpret_cast<const char*>(m_reader.Here());
        // The search is bounded by the remaining bytes, and the last line may lack its line feed.
        const void* feed = std::memchr(line, '\n', m_reader.Remaining());
        const std::size_t length =
            feed != nullptr ? std::size_t(static_cast<const char*>(feed) - line) : m_reader.Remaining();
        if (!ParseLine(line, length)) return -1;
        // The line feed is skipped too; otherwise the next round would find the same one again and
        // never advance.
        m_reader.Skip(feed != nullptr ? length + 1 : length);
    }
    return 0;
}

bool CFontLoaderTextFormat::ParseLine(const char* line, std::size_t length) {
    LineTokens tokens(line, length);
    std::string_view tag;
    bool equals = false;
    // Blank lines and lines that begin with a key instead of a tag are ignored, as are unknown
    // tags further down. Only a refused common line makes this function return false.
    if (!tokens.Next(&tag, &equals) || equals) return true;
    if (tag == "common") {
        int lineHeight = 0, base = 0, scaleW = 0, scaleH = 0, pages = 0;
        ForEachPair(tokens, [&](std::string_view key, std::string_view value) {
            const int v = ParseInt(value);
            if (key == "lineHeight")
                lineHeight = v;
            else if (key == "base")
                base = v;
            else if (key == "scaleW")
                scaleW = v;
            else if (key == "scaleH")
                scaleH = v;
            else if (key == "pages")
                pages = v;
        });
        return SetCommon(lineHeight, base, scaleW, scaleH, pages);
    }
    if (tag == "page") {
        // A page line without an id keeps -1, which the font refuses as out of range.
        int id = -1;
        std::string file;
        ForEachPair(tokens, [&](std::string_view key, std::string_view value) {
            if (key == "id")
                id = ParseInt(value);
            else if (key == "file")
                file.assign(value);
        });
        LoadPageTexture(id, file);
    } else if (tag == "char") {
        // The values stand in the order of kKeys, and a missing key leaves 0. The last one, chnl,
        // is parsed but not passed on.
        int v[10] = {};
        static const char* const kKeys[10] = {"id",      "x",       "y",        "width", "height",
                                              "xoffset", "yoffset", "xadvance", "page",  "chnl"};
        ForEachPair(tokens, [&](std::string_view key, std::string_view value) {
            for (int k = 0; k < 10; ++k)
                if (key == kKeys[k]) v[k] = ParseInt(value);
        });
        AddGlyph(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
    } else if (tag == "kerning") {
        // Without a first key, -1 becomes 0xFFFFFFFF in the unsigned cast below, and the font
        // drops the pair because it is above 255.
        int first = -1, second = 0, amount = 0;
        ForEachPair(tokens, [&](std::string_view key, std::string_view value) {
            if (key == "first")
                first = ParseInt(value);
            else if (key == "second")
                second = ParseInt(value);
            else if (key == "amount")
                amount = ParseInt(value);
        });
        AddKerningPair(std::uint32_t(first), second, amount);
    }
    return true;
}

int CFontLoaderBinaryFormat::Load() {
    const std::uint8_t* head = m_reader.Here();
    // The length is tested first, so a shorter file is refused without reading past its end. The
    // fourth byte must be 3.
    if (m_reader.Remaining() < 4 || std::memcmp(head, "BMF\x03", 4) != 0) {
        DebugTrace("Unrecognized format for '%s'", m_path.c_str());
        return -1;
    }
    m_reader.Skip(4);
    while (!m_reader.AtEnd()) {
        std::uint8_t type = 0;
        std::uint32_t size = 0;
        // Each block starts with five bytes, a type and the size of the data after them.
        if (!m_reader.ReadU8(&type) || !m_reader.ReadU32(&size)) return Fail("block header cut off");
        if (size > m_reader.Remaining()) return Fail("block runs past the end of the file");
        // The block gets its own reader, so a damaged block cannot read into the next. The outer
        // reader moves past it at once, and bytes the block's function leaves unread do not shift
        // what follows.
        MemReader block(m_reader.Here(), size);
        m_reader.Skip(size);
        switch (type) {
            // This block is skipped; nothing in it is used for layout.
            case 1: break;
            case 2:
                if (!ReadCommon(block)) return -1;
                break;
            case 3:
                if (!ReadPages(block)) return -1;
                break;
            case 4: ReadChars(block); break;
            case 5: ReadKerning(block); break;
            default: DebugTrace("Unexpected block type (%d)", int(type)); return -1;
        }
    }
    return 0;
}

bool CFontLoaderBinaryFormat::ReadCommon(MemReader& block) {
    std::uint16_t v[5] = {};
    // With the size checked once here, the five reads below cannot fail, and their results need no
    // test.
    if (block.Remaining() < kCommonFieldsSize) {
        Fail("common block too short");
        return false;
    }
    for (std::uint16_t& field : v) block.ReadU16(&field);
    return SetCommon(v[0], v[1], v[2], v[3], v[4]);
}

bool CFontLoaderBinaryFormat::ReadPages(MemReader& block) {
    // Names carry no id; their position in the block is the page id. A name beyond the page count
    // is traced and the loop goes on.
    for (int page = 0; !block.AtEnd(); ++page) {
        const char* name = reinterpret_cast<const char*>(block.Here());
        const void* end = std::memchr(name, '\0', block.Remaining());
        const std::size_t length =
            end != nullptr ? std::size_t(static_cast<const char*>(end) - name) : block.Remaining();
        LoadPageTexture(page, std::string(name, length));
        // Steps over the terminating zero as well, if the last name has one.
        block.Skip(end != nullptr ? length + 1 : length);
    }
    return true;
}

void CFontLoaderBinaryFormat::ReadChars(MemReader& block) {
    // A tail shorter than a record is ignored: 45 bytes give two characters and leave 5.
    while (block.Remaining() >= kCharRecordSize) {
        std::uint32_t id = 0;
        std::uint16_t u[4] = {};
        std::int16_t s[3] = {};
        std::uint8_t page = 0, channel = 0;
        block.ReadU32(&id);
        for (std::uint16_t& value : u) block.ReadU16(&value);
        for (std::int16_t& value : s) block.ReadI16(&value);
        block.ReadU8(&page);
        // Not used, but read so that the next record starts at the right byte.
        block.ReadU8(&channel);
        // 0xFFFFFFFF becomes -1, the default glyph. Other ids above INT32_MAX become -2, which
        // AddGlyph of the font refuses.
        const std::int32_t code = id == kDefaultGlyphId ? -1 : (id > INT32_MAX ? -2 : std::int32_t(id));
        AddGlyph(code, u[0], u[1], u[2], u[3], s[0], s[1], s[2], page);
    }
}

void CFontLoaderBinaryFormat::ReadKerning(MemReader& block) {
    // As with characters, an incomplete last record is ignored. The amount is signed, and a
    // negative one draws the pair closer together.
    while (block.Remaining() >= kKerningRecordSize) {
        std::uint32_t first = 0, second = 0;
        std::int16_t amount = 0;
        block.ReadU32(&first);
        block.ReadU32(&second);
        block.ReadI16(&amount);
        AddKerningPair(first, std::int32_t(second), amount);
    }
}

}  // namespace acGraphics
}  // namespace QZW
