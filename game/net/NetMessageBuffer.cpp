#include "net/NetMessageBuffer.h"

#include "FieldCodec.h"
#include "net/NetMessage.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr std::size_t kAddressSize = 16;

SGamePeerAddress ReadAddress(const std::uint8_t* bytes) {
    SGamePeerAddress address;
    Sample::DecodeFields(address, bytes, kAddressSize);
    return address;
}

}  // namespace

bool SNetQueue::HasRoomFor(std::size_t messageLength) const {
    return std::size_t(Capacity) >= std::size_t(Length) + messageLength + kAddressSize;
}

bool SNetQueue::Append(const std::uint8_t* message, const SGamePeerAddress& address) {
    if (message == nullptr) return false;
    const std::size_t length = NetMessage::Length(message);
    if (length < NetMessage::kHeaderSize || !HasRoomFor(length)) return false;
    std::uint8_t* at = Data.data() + Length;
    Sample::EncodeFields(address, at, kAddressSize);
    std::memcpy(at + kAddressSize, message, length);
    Length += static_cast<std::int32_t>(kAddressSize + length);
    return true;
}

void SNetQueue::Drain(const Visitor& visit) {
    while (ReadOffset + std::int32_t(kAddressSize + NetMessage::kHeaderSize) <= Length) {
        const std::uint8_t* record = Data.data() + ReadOffset;
        const std::uint8_t* message = record + kAddressSize;
        const std::size_t length = NetMessage::Length(message);
        if (length < NetMessage::kHeaderSize ||
            std::size_t(ReadOffset) + kAddressSize + length > std::size_t(Length))
            break;
        ReadOffset += static_cast<std::int32_t>(kAddressSize + length);
        visit(ReadAddress(record), message, length);
    }
    Empty();
}

std::uint16_t SNetResendSlot::Kind() const {
    return Message.size() >= NetMessage::kHeaderSize ? NetMessage::Kind(Message.data()) : 0;
}

void SNetResendSlot::StopIfHolds(std::uint16_t kind) {
    if (Kind() == kind) Stop();
}

bool SNetMessageBuffer::AllocBuffers(std::int32_t size) {
    Send.Data.assign(std::size_t(size > 0 ? size : 0), 0);
    Send.Capacity = size > 0 ? size : 0;
    Send.Empty();
    Receive.Data.assign(std::size_t(kReceiveCapacity), 0);
    Receive.Capacity = kReceiveCapacity;
    Receive.Empty();
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    return true;
}

bool SNetMessageBuffer::AllocResendSlots() {
    ResendSlots.assign(std::size_t(kSlotCount), SNetResendSlot());
    for (SNetResendSlot& slot : ResendSlots) slot.Message.assign(std::size_t(kSlotSize), 0);
    ResendSlotSize = kSlotSize;
    ResendSlotCount = kSlotCount;
    return true;
}

bool SNetMessageBuffer::AppendReceived(std::uint64_t sender, const std::uint8_t* packet, std::size_t size) {
    if (packet == nullptr || size < NetMessage::kHeaderSize) return false;
    const std::size_t length = NetMessage::Length(packet);
    if (length < NetMessage::kHeaderSize || length > size) return false;
    SGamePeerAddress address;
    address.UserID = sender;
    return Receive.Append(packet, address);
}

SNetResendSlot* SNetMessageBuffer::GetResendSlot(int slot) {
    if (slot < 0 || slot >= ResendSlotCount) return nullptr;
    return &ResendSlots[std::size_t(slot)];
}

bool SNetMessageBuffer::SetResendSlot(int slot, const std::uint8_t* message,
                                      const SGamePeerAddress& address) {
    SNetResendSlot* target = GetResendSlot(slot);
    if (target == nullptr || message == nullptr) return false;
    const std::size_t length = NetMessage::Length(message);
    if (length < NetMessage::kHeaderSize || length > std::size_t(ResendSlotSize)) return false;
    std::memcpy(target->Message.data(), message, length);
    target->Address = address;
    target->Period = SNetResendSlot::kPeriod;
    target->Countdown = 0;
    target->SentCount = 0;
    return true;
}

void SNetMessageBuffer::StopResendSlots() {
    for (SNetResendSlot& slot : ResendSlots) slot.Stop();
}

void SNetMessageBuffer::UpdateResendSlots() {
    for (SNetResendSlot& slot : ResendSlots) {
        if (!slot.IsActive()) continue;
        if (slot.Countdown <= 0) {
            Send.Append(slot.Message.data(), slot.Address);
            slot.Countdown = slot.Period;
        }
        --slot.Countdown;
        ++slot.SentCount;
    }
}

SNetMessageBuffer* GetNetMessageBuffer() {
    static SNetMessageBuffer buffer;
    return &buffer;
}
