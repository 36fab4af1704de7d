// Field-by-field little-endian codec for the game's stored and sent records (save image, network
// records and messages). A record lists its fields in byte order with a static visitor
//     template <class Io, class Self> static void Fields(Io& io, Self& self);
// that calls io(field) for each; a field is an integer, a bool (one byte), a nested record or an
// array of these. Nothing is ever copied as an in-memory layout, so the byte layout is exactly
// the order and widths of the visited fields, on any platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Sample {

// Walks fields in order and moves each scalar at the running offset; Derived does the move.
template <class Derived>
class FieldCursor {
public:
    explicit FieldCursor(std::size_t limit) : m_limit(limit) {}

    template <class T>
    void operator()(T& field) {
        using Plain = std::remove_const_t<T>;
        if constexpr (std::is_array_v<Plain>) {
            for (auto& element : field) (*this)(element);
        } else if constexpr (std::is_class_v<Plain>) {
            Plain::Fields(static_cast<Derived&>(*this), field);
        } else {
            static_assert(std::is_integral_v<Plain>, "record fields are integers, flags or records");
            if (m_offset + sizeof(Plain) > m_limit) {
                m_overrun = true;
            } else {
                static_cast<Derived*>(this)->Move(field, m_offset);
            }
            m_offset += sizeof(Plain);
        }
    }

    // Bytes visited so far (also past the limit).
    std::size_t Offset() const { return m_offset; }
    // True when a field lay (partly) beyond the limit; such fields were not moved.
    bool Overrun() const { return m_overrun; }

private:
    std::size_t m_offset = 0;
    std::size_t m_limit;
    bool m_overrun = false;
};

// Writes visited fields into out[0, limit).
class FieldWriter : public FieldCursor<FieldWriter> {
public:
    FieldWriter(std::uint8_t* out, std::size_t limit) : FieldCursor(limit), m_out(out) {}

    template <class T>
    void Move(const T& field, std::size_t offset) {
        auto bits = static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<T>>(field));
        for (std::size_t i = 0; i < sizeof(T); ++i)
            m_out[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    void Move(const bool& field, std::size_t offset) { m_out[offset] = field ? 1 : 0; }

private:
    std::uint8_t* m_out;
};

// Reads visited fields from in[0, limit).
class FieldReader : public FieldCursor<FieldReader> {
public:
    FieldReader(const std::uint8_t* in, std::size_t limit) : FieldCursor(limit), m_in(in) {}

    template <class T>
    void Move(T& field, std::size_t offset) {
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bits |= static_cast<std::uint64_t>(m_in[offset + i]) << (8 * i);
        field = static_cast<T>(static_cast<std::make_unsigned_t<T>>(bits));
    }
    void Move(bool& field, std::size_t offset) { field = m_in[offset] != 0; }

private:
    const std::uint8_t* m_in;
};

// Counts the bytes of a record without moving anything.
class FieldSizer : public FieldCursor<FieldSizer> {
public:
    FieldSizer() : FieldCursor(SIZE_MAX) {}
    template <class T>
    void Move(const T&, std::size_t) {}
};

// The encoded size of record type T.
template <class T>
std::size_t EncodedSize() {
    T record{};
    FieldSizer sizer;
    T::Fields(sizer, record);
    return sizer.Offset();
}

// Encodes record into out[0, size); false (nothing beyond size written) when it does not fit.
template <class T>
bool EncodeFields(const T& record, std::uint8_t* out, std::size_t size) {
    FieldWriter writer(out, size);
    T::Fields(writer, record);
    return !writer.Overrun();
}

// Decodes record from in[0, size); false when the bytes end before the record does (the fields
// that fit are read, the rest keep their values).
template <class T>
bool DecodeFields(T& record, const std::uint8_t* in, std::size_t size) {
    FieldReader reader(in, size);
    T::Fields(reader, record);
    return !reader.Overrun();
}

}  // namespace Sample
