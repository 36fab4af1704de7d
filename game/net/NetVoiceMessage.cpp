#include "net/NetVoiceMessage.h"

#include "FieldCodec.h"

#include <cstring>

SNetVoiceMessage SNetVoiceMessage::FromRecord(const mox::VoiceRecord& record) {
    SNetVoiceMessage message;
    std::memcpy(message.Data, record.data, sizeof message.Data);
    message.Size = record.size;
    return message;
}

mox::VoiceRecord SNetVoiceMessage::ToRecord() const {
    mox::VoiceRecord record;
    std::memcpy(record.data, Data, sizeof record.data);
    record.size = Size;
    return record;
}

void SNetVoiceMessage::Encode(std::uint8_t* out) const { Sample::EncodeFields(*this, out, kLength); }

bool SNetVoiceMessage::Decode(const std::uint8_t* message, std::size_t length) {
    if (length != kLength || !NetMessage::HasValidLength(message, length) ||
        NetMessage::Kind(message) != Msg_Voice) {
        return false;
    }
    SNetVoiceMessage read;
    if (!Sample::DecodeFields(read, message, length) || read.Size > kMaxData) return false;
    *this = read;
    return true;
}
