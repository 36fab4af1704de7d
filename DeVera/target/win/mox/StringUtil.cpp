#include "mox/StringUtil.h"

#include <cstdio>

#include "mox/DebugTrace.h"

namespace {

constexpr char32_t kMaxCodePoint = 0x10FFFF;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

char32_t CombineSurrogates(char32_t high, char32_t low) {
    return 0x10000 + ((high & 0x3FF) << 10) + (low & 0x3FF);
}

std::uint32_t ReadUtf16Unit(const std::uint8_t* bytes, bool bigEndian) {
    return bigEndian ? (std::uint32_t{bytes[0]} << 8) | bytes[1] : (std::uint32_t{bytes[1]} << 8) | bytes[0];
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian calendar).
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

std::int64_t ToTicks(const SystemTime& t) {
    constexpr std::int64_t kTicksPerMillisecond = 10000;
    const std::int64_t seconds =
        DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
    return (seconds * 1000 + t.milliseconds) * kTicksPerMillisecond;
}

}  // namespace

bool FormatStringV(char* buffer, std::size_t size, const char* format, va_list args) {
    if (!buffer || size == 0) {
        mox::DebugOutput(kFormatOverflowText);
        return false;
    }
    const int written = std::vsnprintf(buffer, size, format, args);
    if (written < 0) {
        buffer[0] = '\0';
        return false;
    }
    if (static_cast<std::size_t>(written) >= size) {
        mox::DebugOutput(kFormatOverflowText);
        return false;
    }
    return true;
}

bool FormatString(char* buffer, std::size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const bool ok = FormatStringV(buffer, size, format, args);
    va_end(args);
    return ok;
}

std::string& FormatStdStringV(std::string& out, const char* format, va_list args) {
    out.clear();
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0) return out;
    if (static_cast<std::size_t>(length) >= kFormatStdStringLimit) {
        mox::DebugOutput(kFormatOverflowText);
        return out;
    }
    out.resize(static_cast<std::size_t>(length));
    std::vsnprintf(out.data(), out.size() + 1, format, args);
    return out;
}

std::string& FormatStdString(std::string& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatStdStringV(out, format, args);
    va_end(args);
    return out;
}

int ScanStringArgs(const char* text, const char* format, va_list args) {
    if (!text || !*text || !format || !*format) return -1;
    return std::vsscanf(text, format, args);
}

int ScanString(const char* text, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = ScanStringArgs(text, format, args);
    va_end(args);
    return result;
}

std::int32_t DecodeUtf8Char(const char* text, std::size_t size, int* length) {
    if (!text || size == 0) return -1;
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) {
        if (length) *length = 1;
        return lead;
    }
    std::int32_t code;
    std::size_t count;
    if ((lead & 0xE0) == 0xC0) {
        code = lead & 0x1F;
        count = 2;
        if (code < 2) return -1;
    } else if ((lead & 0xF0) == 0xE0) {
        code = lead & 0x0F;
        count = 3;
    } else if ((lead & 0xF8) == 0xF0) {
        code = lead & 0x07;
        count = 4;
    } else {
        return -1;
    }
    for (std::size_t i = 1; i < count; ++i) {
        if (i >= size) return -1;
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return -1;
        code = (code << 6) | (next & 0x3F);
    }
    if (length) *length = static_cast<int>(count);
    return code;
}

char32_t DecodeUtf8CharOrReplacement(const char* text, std::size_t size, int* length) {
    int decodedLength = 1;
    const std::int32_t code = DecodeUtf8Char(text, size, &decodedLength);
    *length = code < 0 ? 1 : decodedLength;
    if (code < 0) return kReplacementChar;
    const auto c = static_cast<char32_t>(code);
    return IsSurrogate(c) || c > kMaxCodePoint ? kReplacementChar : c;
}

std::int32_t DecodeUtf16Char(const std::uint8_t* text, std::size_t size, int* length, bool bigEndian) {
    if (!text || size < 2) return -1;
    const std::uint32_t first = ReadUtf16Unit(text, bigEndian);
    if (!IsSurrogate(first)) {
        if (length) *length = 2;
        return static_cast<std::int32_t>(first);
    }
    if (IsLowSurrogate(first) || size < 4) return -1;
    const std::uint32_t second = ReadUtf16Unit(text + 2, bigEndian);
    if (!IsLowSurrogate(second)) return -1;
    if (length) *length = 4;
    return static_cast<std::int32_t>(CombineSurrogates(first, second));
}

int EncodeUtf8Char(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

int EncodeUtf16Char(char32_t c, char16_t* out) {
    if (c < 0x10000) {
        out[0] = static_cast<char16_t>(c);
        return 1;
    }
    out[0] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    return 2;
}

std::u16string& Utf8ToWide(std::u16string& out, std::string_view text) {
    out.clear();
    for (std::size_t i = 0; i < text.size() && text[i] != '\0';) {
        int length = 1;
        const char32_t c = DecodeUtf8CharOrReplacement(text.data() + i, text.size() - i, &length);
        char16_t units[2];
        out.append(units, static_cast<std::size_t>(EncodeUtf16Char(c, units)));
        i += static_cast<std::size_t>(length);
    }
    return out;
}

std::string& WideToUtf8(std::string& out, std::u16string_view text) {
    out.clear();
    for (std::size_t i = 0; i < text.size() && text[i] != u'\0'; ++i) {
        char32_t c = text[i];
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
            c = CombineSurrogates(c, text[++i]);
        else if (IsSurrogate(c))
            c = kReplacementChar;
        char bytes[4];
        out.append(bytes, static_cast<std::size_t>(EncodeUtf8Char(c, bytes)));
    }
    return out;
}

std::int64_t DiffSystemTime(const SystemTime& start, const SystemTime& end) {
    return ToTicks(end) - ToTicks(start);
}
