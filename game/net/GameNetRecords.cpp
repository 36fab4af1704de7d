#include "net/GameNetRecords.h"

#include "FieldCodec.h"

void CGameMemberSlot::Reset(std::uint16_t index) {
    *this = CGameMemberSlot();
    Index = index;
}

int CGameMemberSlot::BattlerNo() const {
    if ((Flags & kFlagBattler) == 0) return -1;
    for (int side = 0; side < 4; ++side) {
        if ((Flags & (kFlagSide0 << side)) != 0) return side;
    }
    return -1;
}

namespace {

// Runs one block visitor of a slot over size bytes when the block fits.
template <class Cursor, class Bytes, class Slot, class Visit>
bool MoveBlock(Bytes* bytes, std::size_t size, std::size_t blockSize, Slot& slot, Visit visit) {
    if (size < blockSize) return false;
    Cursor cursor(bytes, size);
    visit(cursor, slot);
    return true;
}

}  // namespace

bool CGameMemberSlot::EncodeIdentity(std::uint8_t* out, std::size_t size) const {
    return MoveBlock<Sample::FieldWriter>(out, size, kIdentitySize, *this,
                                          [](auto& io, auto& self) { IdentityFields(io, self); });
}

bool CGameMemberSlot::DecodeIdentity(const std::uint8_t* in, std::size_t size) {
    if (!MoveBlock<Sample::FieldReader>(in, size, kIdentitySize, *this,
                                        [](auto& io, auto& self) { IdentityFields(io, self); }))
        return false;
    MemberName[kNameSize - 1] = '\0';
    return true;
}

bool CGameMemberSlot::EncodeState(std::uint8_t* out, std::size_t size) const {
    return MoveBlock<Sample::FieldWriter>(out, size, kStateSize, *this,
                                          [](auto& io, auto& self) { StateFields(io, self); });
}

bool CGameMemberSlot::DecodeState(const std::uint8_t* in, std::size_t size) {
    return MoveBlock<Sample::FieldReader>(in, size, kStateSize, *this,
                                          [](auto& io, auto& self) { StateFields(io, self); });
}
