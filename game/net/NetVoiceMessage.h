// The voice message (kind 36, 1032 bytes): the header, then the whole captured voice record, its
// 1024 data bytes and the count of them in use (at most 1024), little-endian.
#pragma once

#include "net/NetMessage.h"

#include "mox/ISteam.h"

#include <cstddef>
#include <cstdint>

struct SNetVoiceMessage {
    static constexpr std::size_t kLength = 1032;
    static constexpr std::uint32_t kMaxData = sizeof(mox::VoiceRecord::data);

    std::uint16_t Length = static_cast<std::uint16_t>(kLength);
    std::uint16_t Kind = Msg_Voice;
    std::uint8_t Data[kMaxData] = {};
    std::uint32_t Size = 0;

    template <class Io, class Self>
    static void Fields(Io& io, Self& self) {
        io(self.Length);
        io(self.Kind);
        io(self.Data);
        io(self.Size);
    }

    // The message carrying a captured record.
    static SNetVoiceMessage FromRecord(const mox::VoiceRecord& record);
    mox::VoiceRecord ToRecord() const;
    // Writes the kLength bytes of the message.
    void Encode(std::uint8_t* out) const;
    // Reads a received message; false unless it is a voice message of exactly kLength bytes whose
    // count is at most kMaxData.
    bool Decode(const std::uint8_t* message, std::size_t length);
};
