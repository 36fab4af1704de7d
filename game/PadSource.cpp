#include "PadSource.h"

#include "IQzPadReader.h"
#include "net/GameNetworkDatabase.h"

namespace Sample {
namespace {

bool IsOnlinePad(const SGameNetKeyBuffer& keys, int pad) { return keys.IsOnline != 0 && pad >= 0; }

const SGameNetKeyBuffer::SKey* OnlineKey(const SGameNetKeyBuffer& keys, int pad) {
    return pad < SGameNetKeyData::kPlayerCount ? &keys.Key[pad] : nullptr;
}

int LocalPad(int pad) { return pad < 0 ? 0 : pad; }

}  // namespace

std::uint16_t PadHeldWord(QZW::IQzPadReader* reader, const SGameNetKeyBuffer& keys, int pad) {
    if (IsOnlinePad(keys, pad)) {
        const SGameNetKeyBuffer::SKey* key = OnlineKey(keys, pad);
        return key != nullptr ? key->Now : 0;
    }
    return reader != nullptr ? reader->GetButtonState(LocalPad(pad), 0) : 0;
}

std::uint16_t PadJustPressedWord(QZW::IQzPadReader* reader, const SGameNetKeyBuffer& keys, int pad) {
    if (IsOnlinePad(keys, pad)) {
        const SGameNetKeyBuffer::SKey* key = OnlineKey(keys, pad);
        return key != nullptr ? static_cast<std::uint16_t>((key->Before ^ key->Now) & key->Now) : 0;
    }
    return reader != nullptr ? reader->GetButtonJustPress(LocalPad(pad), 0) : 0;
}

}  // namespace Sample
