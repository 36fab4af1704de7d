#include "bind/SqStringFunctions.h"

#include "bind/SqFunctionRegistry.h"

#include <algorithm>
#include <cstring>

namespace Sample {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Byte length that the first byte announces, 0 when it starts no valid character.
std::size_t AnnouncedLength(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) return (c & 0x1F) >= 2 ? 2 : 0;
    if ((c & 0xF0) == 0xE0) return 3;
    if ((c & 0xF8) == 0xF0) return 4;
    return 0;
}

// Appends up to count bytes to area, keeping room for the terminator.
void AppendToArea(std::string& area, const char* bytes, std::size_t count) {
    const std::size_t room = kSqStringAreaSize - 1 - area.size();
    area.append(bytes, std::min(count, room));
}

}  // namespace

std::size_t SqCharacterLength(const char* text) {
    const unsigned char first = static_cast<unsigned char>(text[0]);
    if (first == 0) return 0;
    const std::size_t length = AnnouncedLength(first);
    if (length == 0) return 1;
    for (std::size_t i = 1; i < length; ++i)
        if (!IsContinuation(static_cast<unsigned char>(text[i]))) return 1;
    return length;
}

int SQ_SJIS_Strlen(const char* text) { return static_cast<int>(std::strlen(text)); }

int SQ_SJIS_StrlenWide(const char* text) {
    int width = 0;
    for (std::size_t step; (step = SqCharacterLength(text)) != 0; text += step) width += 2;
    return width;
}

std::string SQ_SJIS_Slice(const char* text, int start, int length) {
    const std::size_t size = std::strlen(text);
    if (start < 0 || static_cast<std::size_t>(start) >= size || length <= 0) return {};
    std::string area;
    AppendToArea(area, text + start, std::min(static_cast<std::size_t>(length), size - start));
    return area;
}

int SQ_SJIS_Find(const char* text, int start, const char* pattern) {
    const std::size_t size = std::strlen(text);
    if (start < 0 || static_cast<std::size_t>(start) > size) return -1;
    const char* p = text + start;
    const std::size_t n = size - start;
    const std::size_t m = std::strlen(pattern);
    if (m > n) return -1;
    for (std::size_t k = 0;;) {
        if (std::memcmp(p + k, pattern, m) == 0) return start + static_cast<int>(k);
        const std::size_t step = SqCharacterLength(p + k);
        k += step == 0 ? 1 : step;
        if (k + m > n) return -1;
    }
}

std::string SQ_SJIS_Replace(const char* text, const char* pattern, const char* replacement) {
    std::string area;
    const std::size_t patternLength = std::strlen(pattern);
    const std::size_t replacementLength = std::strlen(replacement);
    const char* read = text;
    if (patternLength != 0) {
        for (int k; (k = SQ_SJIS_Find(read, 0, pattern)) >= 0; read += k + patternLength) {
            AppendToArea(area, read, static_cast<std::size_t>(k));
            AppendToArea(area, replacement, replacementLength);
        }
    }
    AppendToArea(area, read, std::strlen(read));
    return area;
}

int SQ_SJIS_Compare(const char* a, const char* b) {
    const int order = std::strcmp(a, b);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

void RegisterStringFunctions(SqFunctionRegistry& registry) {
    static const SqFunctionEntry kFunctions[] = {
        QZ_SQ_FUNCTION(SQ_SJIS_Slice), QZ_SQ_FUNCTION(SQ_SJIS_Strlen),  QZ_SQ_FUNCTION(SQ_SJIS_StrlenWide),
        QZ_SQ_FUNCTION(SQ_SJIS_Find),  QZ_SQ_FUNCTION(SQ_SJIS_Replace), QZ_SQ_FUNCTION(SQ_SJIS_Compare),
    };
    registry.Add(kFunctions);
}

}  // namespace Sample
