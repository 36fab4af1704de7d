// Colour of four bytes r, g, b, a in this order in memory (r is the low byte of the
// little-endian word); vertex colour arrays are arrays of Color.
#pragma once

#include <cstdint>

namespace QZW {

struct Color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    Color() = default;
    Color(std::uint8_t cr, std::uint8_t cg, std::uint8_t cb, std::uint8_t ca) : r(cr), g(cg), b(cb), a(ca) {}

    Color& Set(std::uint8_t cr, std::uint8_t cg, std::uint8_t cb, std::uint8_t ca) {
        r = cr;
        g = cg;
        b = cb;
        a = ca;
        return *this;
    }

    // The colour as the word r | g << 8 | b << 16 | a << 24.
    std::uint32_t ToWord() const {
        return std::uint32_t(r) | std::uint32_t(g) << 8 | std::uint32_t(b) << 16 | std::uint32_t(a) << 24;
    }
    static Color FromWord(std::uint32_t w) {
        return Color(std::uint8_t(w), std::uint8_t(w >> 8), std::uint8_t(w >> 16), std::uint8_t(w >> 24));
    }
};

static_assert(sizeof(Color) == 4, "Color is four packed bytes");

}  // namespace QZW
