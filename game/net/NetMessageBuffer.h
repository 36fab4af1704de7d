// All peer traffic passes through one message buffer: a send queue filled during the frame, a
// receive queue filled by arriving packets, and five resend slots that repeat a message every
// Period frames until its answer stops them. A queue is a flat byte array of records, each a
// 16-byte peer address followed by the message; it is filled by appending and emptied at once.
#pragma once

#include "net/GameNetRecords.h"

#include <cstdint>
#include <functional>
#include <vector>

struct SNetQueue {
    std::vector<std::uint8_t> Data;
    std::int32_t Capacity = 0;
    std::int32_t Length = 0;      // bytes written
    std::int32_t ReadOffset = 0;  // bytes already taken

    // Appends the address and the message (as many bytes as its length field says) when they fit
    // in Capacity; false otherwise, and for a message whose length field is below the header.
    bool Append(const std::uint8_t* message, const SGamePeerAddress& address);
    bool HasRoomFor(std::size_t messageLength) const;
    // Calls visit(address, message, length) for each record from ReadOffset on, in order, then
    // empties the queue. A record that would reach past Length ends the walk.
    using Visitor = std::function<void(const SGamePeerAddress&, const std::uint8_t*, std::size_t)>;
    void Drain(const Visitor& visit);
    void Empty() { Length = ReadOffset = 0; }
};

struct SNetResendSlot {
    static constexpr std::int32_t kPeriod = 10;

    std::int32_t Period = 0;  // frames between two sends; 0 idle
    std::int32_t Countdown = 0;
    std::int32_t SentCount = 0;  // frames the slot has been active
    SGamePeerAddress Address;
    std::vector<std::uint8_t> Message;

    bool IsActive() const { return Period > 0; }
    // The kind of the message held; 0 when the slot never held one.
    std::uint16_t Kind() const;
    void Stop() { Period = 0; }
    // Stops the slot only when it holds kind (an answer stops only the request it answers).
    void StopIfHolds(std::uint16_t kind);
};

struct SNetMessageBuffer {
    // Slots 0 to 3 carry host-to-member messages for member slots 0 to 3; slot 4 member-to-host.
    static constexpr int kMemberToHostSlot = 4;
    static constexpr std::int32_t kReceiveCapacity = 0x80000;
    static constexpr std::int32_t kSlotSize = 2048;
    static constexpr std::int32_t kSlotCount = 5;

    SNetQueue Send;
    SNetQueue Receive;
    std::vector<SNetResendSlot> ResendSlots;
    std::int32_t ResendSlotSize = 0;
    std::int32_t ResendSlotCount = 0;
    // Kept for the scripts' debug setting; nothing reads it.
    struct SDebugSetting {
        std::int32_t Number = 0;
        bool On = false;
        std::int32_t Value = 0;
    } DebugSetting;

    // Send queue of size bytes and the receive queue, both empty; seeds the process's standard
    // pseudo-random generator with the time.
    bool AllocBuffers(std::int32_t size);
    // Five idle slots with their own message buffers.
    bool AllocResendSlots();

    // Appends to the send queue.
    bool Append(const std::uint8_t* message, const SGamePeerAddress& address) {
        return Send.Append(message, address);
    }
    // A packet that arrived from sender, size bytes as received: appended to the receive queue
    // when its length field is at least the header and at most size, and it fits.
    bool AppendReceived(std::uint64_t sender, const std::uint8_t* packet, std::size_t size);
    // Starts slot repeating message to address from the next sender update on; false for a slot
    // outside 0..4 or a message that does not fit a slot.
    bool SetResendSlot(int slot, const std::uint8_t* message, const SGamePeerAddress& address);
    SNetResendSlot* GetResendSlot(int slot);
    void StopResendSlots();
    // Once per sender update: every active slot whose countdown ran out goes to the send queue.
    void UpdateResendSlots();
};

// The process's message buffer; every field zero until the boot allocates it.
SNetMessageBuffer* GetNetMessageBuffer();
