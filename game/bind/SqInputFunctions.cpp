/*
 * Answers script questions about pads and debug keys. Button queries combine the pad reader with
 * the shared network key buffer through PadHeldWord and PadJustPressedWord, while connection,
 * keyboard and player count come from the reader alone. The debug keys are read from two global
 * words.
 */
#include "bind/SqInputFunctions.h"

#include "PadSource.h"
#include "SquirrelTask.h"
#include "bind/SQ_Bind.h"
#include "bind/SqFunctionRegistry.h"

#include "IQzGameManager.h"
#include "IQzInputManager.h"
#include "IQzPadReader.h"
#include "net/GameNetworkDatabase.h"

namespace Sample {

namespace {

// The pad reader the game manager's input manager hands out; null without one.
QZW::IQzPadReader* PadReader() {
    QZW::IQzGameManager* manager = SqGameManager();
    QZW::IQzInputManager* input = manager != nullptr ? manager->GetInputManager() : nullptr;
    return input != nullptr ? input->GetPadReader() : nullptr;
}

const SGameNetKeyBuffer& NetKeys() { return *SGameNetKeyBuffer::GetInstance(); }

}  // namespace

// One matching bit is enough: mask 6 against a held word of 2 leaves 2, so the answer is true. A
// script that needs both buttons has to ask for each.
bool SQ_IsPressButton(int pad, int mask) { return (PadHeldWord(PadReader(), NetKeys(), pad) & mask) != 0; }

bool SQ_IsPressJustButton(int pad, int mask) {
    return (PadJustPressedWord(PadReader(), NetKeys(), pad) & mask) != 0;
}

int SQ_GetButtonState(int pad) { return PadHeldWord(PadReader(), NetKeys(), pad); }

bool SQ_IsConnected(int pad) {
    QZW::IQzPadReader* reader = PadReader();
    return reader != nullptr && reader->IsConnected(pad);
}

bool SQ_IsKeyboard(int pad) {
    QZW::IQzPadReader* reader = PadReader();
    return reader != nullptr && reader->IsKeyboard(pad);
}

int SQ_GetLocalPlayerCount() {
    QZW::IQzPadReader* reader = PadReader();
    // No reader means no local players.
    return reader != nullptr ? reader->GetPlayerCount() : 0;
}

int SQ_GetDebugButton(int mask, int held) {
    const int word = held != 0 ? g_DebugKeyHold : g_DebugKeyTrigger;
    // A mask of 0 returns the whole word. Otherwise the matching bits come back, not a plain 1:
    // word 12 with mask 4 gives 4.
    return mask != 0 ? word & mask : word;
}

void SQ_EscControl(bool enabled) {
    if (QZW::IQzGameManager* manager = SqGameManager()) manager->EscControl(enabled);
}

void RegisterInputFunctions(SqFunctionRegistry& registry) {
    // The order here matters only for names that the bind order does not list.
    static const SqFunctionEntry kFunctions[] = {
        QZ_SQ_FUNCTION(SQ_IsPressButton),       QZ_SQ_FUNCTION(SQ_IsPressJustButton),
        QZ_SQ_FUNCTION(SQ_GetButtonState),      QZ_SQ_FUNCTION(SQ_IsConnected),
        QZ_SQ_FUNCTION(SQ_GetDebugButton),      QZ_SQ_FUNCTION(SQ_IsKeyboard),
        QZ_SQ_FUNCTION(SQ_GetLocalPlayerCount), QZ_SQ_FUNCTION(SQ_EscControl),
    };
    registry.Add(kFunctions);
}

}  // namespace Sample
