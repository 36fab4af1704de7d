// Where the input script functions take a pad's word from: during an online match the
// synchronised keys of the four players, otherwise this frame's entry of the local pad reader.
#pragma once

#include <cstdint>

struct SGameNetKeyBuffer;

namespace QZW {
class IQzPadReader;
}

namespace Sample {

// The held word of a pad: the player's now word while online and pad >= 0, else the local
// reader's (a negative pad read as pad 0). A pad above 3 while online reads 0; so does any pad
// without a reader.
std::uint16_t PadHeldWord(QZW::IQzPadReader* reader, const SGameNetKeyBuffer& keys, int pad);
// The bits that went down this frame, from the same source: set now and clear before while online.
std::uint16_t PadJustPressedWord(QZW::IQzPadReader* reader, const SGameNetKeyBuffer& keys, int pad);

}  // namespace Sample
