#include "bind/SqSystemFunctions.h"

#include "GameDrawTask.h"
#include "SquirrelTask.h"
#include "bind/SQ_Bind.h"

#include "IQzGameManager.h"
#include "QzWindow.h"
#include "graphics/IQzGraphics.h"
#include "scene/QzDrawTask.h"
#include "standin/GameControl.h"
#include "mox/DebugTrace.h"
#include "mox/Time.h"

#include <cstdint>

namespace Sample {

// Neutral answers until the input manager and the network key buffer stand: no pad, no button.
bool SQ_IsPressButton(int, int) { return false; }
bool SQ_IsPressJustButton(int, int) { return false; }
int SQ_GetButtonState(int) { return 0; }
bool SQ_IsConnected(int) { return false; }
bool SQ_IsKeyboard(int) { return false; }
int SQ_GetLocalPlayerCount() { return 0; }

int SQ_GetDebugButton(int mask, int held) {
    const int word = held != 0 ? g_DebugKeyHold : g_DebugKeyTrigger;
    return mask != 0 ? word & mask : word;
}

void SQ_EscControl(bool enabled) {
    if (QZW::IQzGameManager* manager = SqGameManager()) manager->EscControl(enabled);
}

namespace {

QZW::IQzGraphics* Graphics() {
    QZW::IQzGameManager* manager = SqGameManager();
    return manager != nullptr ? manager->GetGraphics() : nullptr;
}

// The game window's client area; null before the window exists.
mox::Client* GameClient() {
    QZW::Win::CQzWindow* window = QZW::Win::CQzWindowManager::GetInstance().Find(0);
    return window != nullptr ? &window->GetClient() : nullptr;
}

}  // namespace

void SQ_EnableYuragi() {
    if (QZW::IQzGraphics* graphics = Graphics()) graphics->EnableYuragi();
}

void SQ_DisableYuragi() {
    if (QZW::IQzGraphics* graphics = Graphics()) graphics->DisableYuragi();
}

// The game draw task's shadow-blur flag.
void SQ_EnableShadowGaus() {
    if (g_pGameDrawTask != nullptr) g_pGameDrawTask->EnableShadowGauss(true);
}
void SQ_DisableShadowGaus() {
    if (g_pGameDrawTask != nullptr) g_pGameDrawTask->EnableShadowGauss(false);
}

void SQ_SetDisplayBaseScale(float x, float y) {
    if (QZW::IQzGraphics* graphics = Graphics()) graphics->SetDisplayBaseScale(x, y);
}

void SQ_SetDisplayScale(float x, float y) {
    if (QZW::IQzGraphics* graphics = Graphics()) graphics->SetDisplayScale(x, y);
}

void SQ_SetDisplayOfs(float x, float y) {
    if (QZW::IQzGraphics* graphics = Graphics()) graphics->SetDisplayOfs(x, y);
}

void SQ_SetFrameBufferColor(int id, int r, int g, int b, int a) {
    if (QZW::IQzGraphics* graphics = Graphics())
        graphics->SetFrameBufferColor(id, r & 0xFF, g & 0xFF, b & 0xFF, a & 0xFF);
}

void SQ_FullScreen(bool fullScreen) {
    if (mox::Client* client = GameClient()) client->SetWindowed(!fullScreen);
}

void SQ_Resolution(int index) {
    mox::Client* client = GameClient();
    if (client == nullptr || index < 0 || index >= static_cast<int>(QZW::g_ResolutionTable.size())) return;
    client->Resize(QZW::g_ResolutionTable[index].width, QZW::g_ResolutionTable[index].height);
}

void SQ_SetGreaPow(float) {}

void SQ_Hook() { DebugTrace("HOOK\n"); }

void SQ_Exit() {
    if (IGameControl* control = SqGameControl()) control->Exit();
}

void SQ_Abort() { DebugAbort("common\\SQ_Bind_Graphics", 1124); }

bool SQ_IsForceExit() { return g_IsForceExit; }

int SystemTimeFromTick(unsigned int tickMs) {
    const double tenths = tickMs / 1000.0 * 10000.0;
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::int64_t>(tenths)));
}

int SQ_GetSystemTime() { return SystemTimeFromTick(mox::Time::GetTickMs()); }

std::string SQ_GetSystemString() { return "Win32"; }
std::string SQ_GetPlatform() { return "WIN32"; }
int SQ_VersionNumber() { return 4102; }
std::string SQ_VersionString() { return "ver1.05 Feb 16 2016"; }
int SQ_TargetMedia() { return 0; }
int SQ_DecisionButtonType() { return 1; }

int SQ_GetLanguage() { return g_Language; }

void SQ_Language(int index) {
    if (IGameControl* control = SqGameControl()) control->SetLanguage(index);
}

void SQ_PrintString(const char* text) {
    mox::DebugOutput(text);
    mox::DebugOutput("\n");
}

void SQ_MemDump(bool) { DebugTrace("call sq mem dump\n"); }

void SQ_DrawTaskDump() {
    DebugTrace("SQ_DrawTaskDump\n");
    QZW::IQzGameManager* manager = SqGameManager();
    if (QZW::CQzDrawTask* drawTask = manager != nullptr ? manager->GetDrawTask() : nullptr)
        drawTask->DumpTextures();
}

bool SQ_IsUseArcive() {
    DebugTrace("USE_ARCIVE = false\n");
    return false;
}

}  // namespace Sample
