// Field access shared by the record classes bound to scripts: text fields, array elements by a
// script index (neutral outside the array), flag bits and byte fields widened to integers.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>

namespace Sample {

// A text field: its characters up to the first zero, at most the field's length.
template <std::size_t N>
std::string GetText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// At most the field's length copied, the rest zero.
template <std::size_t N>
void SetText(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(N, text.size()));
}

// At most N - 1 characters copied, so the field stays terminated.
template <std::size_t N>
void SetTerminatedText(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(N - 1, text.size()));
}

template <class T, std::size_t N>
bool InRange(const T (&)[N], int i) {
    return i >= 0 && static_cast<std::size_t>(i) < N;
}

// Element i widened as an integer (0 outside the array), and the setter storing the low bits.
template <class T, std::size_t N>
int GetAt(const T (&array)[N], int i) {
    return InRange(array, i) ? static_cast<int>(array[i]) : 0;
}
template <class T, std::size_t N>
void SetAt(T (&array)[N], int i, int value) {
    if (InRange(array, i)) array[i] = static_cast<T>(value);
}
template <class T, std::size_t N>
T* PointerAt(T (&array)[N], int i) {
    return InRange(array, i) ? &array[i] : nullptr;
}

template <class F>
bool HasBits(F flags, unsigned bits) {
    return (flags & bits) != 0;
}
template <class F>
void SetBits(F& flags, unsigned bits, bool on) {
    flags = static_cast<F>(on ? (flags | bits) : (flags & ~bits));
}

// A record's byte field widened as an integer, and its setter storing the low bits (callables
// bound to scripts carry no captures).
template <class C, auto Field>
int GetField(C& c) {
    return static_cast<int>(c.*Field);
}
template <class C, auto Field>
void SetField(C& c, int value) {
    c.*Field = static_cast<std::remove_reference_t<decltype(c.*Field)>>(value);
}

}  // namespace Sample
