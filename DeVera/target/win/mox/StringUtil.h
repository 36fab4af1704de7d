// Bounded formatting and scanning, UTF-8 / UTF-16 conversion, single-character decoders and
// system-time differences. UTF-16 text is char16_t (wchar_t is 32-bit on Linux).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Text written to the debug output when a formatted text does not fit its buffer.
inline constexpr const char kFormatOverflowText[] = "Buffer OverFlow at OutputLog!\n";

// Size of the buffer that FormatStdString formats through (terminator included).
inline constexpr std::size_t kFormatStdStringLimit = 65535;

// Code point that replaces a malformed UTF-8 byte or a lone surrogate in conversions.
inline constexpr char32_t kReplacementChar = 0xFFFD;

// Formats into buffer (size bytes including the terminator). On overflow writes the overflow
// text to the debug output and returns false; never writes past the buffer.
bool FormatString(char* buffer, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
bool FormatStringV(char* buffer, std::size_t size, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));

// Formats into out; on overflow of kFormatStdStringLimit bytes out is empty and the overflow
// text goes to the debug output. Returns out.
std::string& FormatStdString(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
std::string& FormatStdStringV(std::string& out, const char* format, va_list args)
    __attribute__((format(printf, 2, 0)));

// scanf-style scan of text. -1 when text or format is null or empty, else the scanner's result.
int ScanString(const char* text, const char* format, ...) __attribute__((format(scanf, 2, 3)));
int ScanStringArgs(const char* text, const char* format, va_list args) __attribute__((format(scanf, 2, 0)));

// Whole-string conversions; the result ends at the first zero unit or byte of the input.
// Malformed UTF-8 bytes and lone surrogates become U+FFFD.
std::u16string& Utf8ToWide(std::u16string& out, std::string_view text);
std::string& WideToUtf8(std::string& out, std::u16string_view text);

// Decodes one UTF-8 character from the size bytes at text. Returns the code point, or -1 when
// the sequence is malformed or runs past size; length receives the sequence length only on
// success. Over-long three- and four-byte forms and encoded surrogates are accepted.
std::int32_t DecodeUtf8Char(const char* text, std::size_t size, int* length);

// DecodeUtf8Char with the replacement policy of the converters: a malformed byte gives U+FFFD
// with length 1; an encoded surrogate or a value above U+10FFFF gives U+FFFD with the length of
// its sequence. size must be at least 1.
char32_t DecodeUtf8CharOrReplacement(const char* text, std::size_t size, int* length);

// Decodes one UTF-16 character from the size bytes at text (low byte first unless bigEndian).
// Returns the code point, or -1 for a lone low surrogate, a high surrogate without a low one,
// or too few bytes; length receives 2 or 4 only on success.
std::int32_t DecodeUtf16Char(const std::uint8_t* text, std::size_t size, int* length, bool bigEndian);

// Writes the UTF-8 form of c (at most 4 bytes) to out; returns the byte count.
int EncodeUtf8Char(char32_t c, char* out);

// Writes the UTF-16 form of c (one unit, or a surrogate pair above U+FFFF) to out; returns the
// unit count. c must not exceed U+10FFFF.
int EncodeUtf16Char(char32_t c, char16_t* out);

// A calendar time with milliseconds.
struct SystemTime {
    std::uint16_t year = 1601;
    std::uint16_t month = 1;      // 1..12
    std::uint16_t dayOfWeek = 0;  // 0 = Sunday; ignored by DiffSystemTime
    std::uint16_t day = 1;        // 1..31
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t milliseconds = 0;
};

// end - start in 100-nanosecond units.
std::int64_t DiffSystemTime(const SystemTime& start, const SystemTime& end);
