// UTF-8 text by whole characters for the scripts (the SQ_SJIS_* functions). Offsets and lengths
// are byte counts; slice and replace results are at most kSqStringAreaSize - 1 bytes long.
#pragma once

#include <cstddef>
#include <string>

namespace Sample {

class SqFunctionRegistry;

void RegisterStringFunctions(SqFunctionRegistry& registry);

inline constexpr std::size_t kSqStringAreaSize = 1024;

// Length in bytes of the character that starts at text (at least 1, never past the terminator;
// 0 at the terminator). A byte that starts no valid character steps one byte.
std::size_t SqCharacterLength(const char* text);

int SQ_SJIS_Strlen(const char* text);
int SQ_SJIS_StrlenWide(const char* text);
// A start outside the text, a negative length or one reaching past the area gives at most the
// bytes that lie inside both.
std::string SQ_SJIS_Slice(const char* text, int start, int length);
// -1 also for a start outside 0..strlen(text).
int SQ_SJIS_Find(const char* text, int start, const char* pattern);
// An empty pattern leaves the text unchanged; the result is cut to fit the area.
std::string SQ_SJIS_Replace(const char* text, const char* pattern, const char* replacement);
int SQ_SJIS_Compare(const char* a, const char* b);

}  // namespace Sample
