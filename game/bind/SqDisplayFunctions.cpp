/*
 * Lets scripts change the screen effects, scaling, clear colours and window of the running game.
 * Each setter takes a new Display, picks the one part it needs and does nothing when that part is
 * null, so a script gets no sign that a call was dropped. Nothing is remembered here: the state
 * lives in the graphics object, the draw task and the window client.
 */
#include "bind/SqDisplayFunctions.h"

#include "GameDrawTask.h"
#include "bind/SQ_Bind.h"
#include "bind/SqFunctionRegistry.h"

#include "IQzGameManager.h"
#include "QzWindow.h"
#include "graphics/IQzGraphics.h"

namespace Sample {
namespace {

// What the display functions act on; each part is null while it does not exist.
struct Display {
    QZW::IQzGraphics* graphics = nullptr;
    CGameDrawTask* drawTask = nullptr;
    mox::Client* client = nullptr;  // the game window's client area
};

// The three parts are looked up independently, so a missing window still leaves the graphics and
// the draw task usable. The pointers are borrowed and meant for the current call; keeping them
// could outlast the window or the task.
Display CurrentDisplay() {
    Display display;
    if (QZW::IQzGameManager* manager = SqGameManager()) display.graphics = manager->GetGraphics();
    display.drawTask = g_pGameDrawTask;
    if (QZW::Win::CQzWindow* window = QZW::Win::CQzWindowManager::GetInstance().Find(0))
        display.client = &window->GetClient();
    return display;
}

}  // namespace

void SQ_EnableYuragi() {
    if (QZW::IQzGraphics* graphics = CurrentDisplay().graphics) graphics->EnableYuragi();
}

void SQ_DisableYuragi() {
    if (QZW::IQzGraphics* graphics = CurrentDisplay().graphics) graphics->DisableYuragi();
}

// The game draw task's shadow-blur flag.
void SQ_EnableShadowGaus() {
    if (CGameDrawTask* drawTask = CurrentDisplay().drawTask) drawTask->EnableShadowGauss(true);
}
void SQ_DisableShadowGaus() {
    if (CGameDrawTask* drawTask = CurrentDisplay().drawTask) drawTask->EnableShadowGauss(false);
}

void SQ_SetDisplayBaseScale(float x, float y) {
    if (QZW::IQzGraphics* graphics = CurrentDisplay().graphics) graphics->SetDisplayBaseScale(x, y);
}

void SQ_SetDisplayScale(float x, float y) {
    if (QZW::IQzGraphics* graphics = CurrentDisplay().graphics) graphics->SetDisplayScale(x, y);
}

void SQ_SetDisplayOfs(float x, float y) {
    if (QZW::IQzGraphics* graphics = CurrentDisplay().graphics) graphics->SetDisplayOfs(x, y);
}

void SQ_SetFrameBufferColor(int id, int r, int g, int b, int a) {
    // Each channel keeps its low 8 bits, which wraps instead of clamping: 256 becomes 0 and -1
    // becomes 255.
    if (QZW::IQzGraphics* graphics = CurrentDisplay().graphics)
        graphics->SetFrameBufferColor(id, r & 0xFF, g & 0xFF, b & 0xFF, a & 0xFF);
}

void SQ_FullScreen(bool fullScreen) {
    // The script flag is the opposite of the client's: true becomes SetWindowed(false).
    if (mox::Client* client = CurrentDisplay().client) client->SetWindowed(!fullScreen);
}

void SQ_Resolution(int index) {
    mox::Client* client = CurrentDisplay().client;
    // The index comes from the script, so it is checked before the table is read; a bad one leaves
    // the size as it was. The cast keeps the comparison signed.
    if (client == nullptr || index < 0 || index >= static_cast<int>(QZW::g_ResolutionTable.size())) return;
    client->Resize(QZW::g_ResolutionTable[index].width, QZW::g_ResolutionTable[index].height);
}

void SQ_SetGreaPow(float) {}

void RegisterDisplayFunctions(SqFunctionRegistry& registry) {
    static const SqFunctionEntry kFunctions[] = {
        QZ_SQ_FUNCTION(SQ_SetGreaPow),          QZ_SQ_FUNCTION(SQ_EnableYuragi),
        QZ_SQ_FUNCTION(SQ_DisableYuragi),       QZ_SQ_FUNCTION(SQ_EnableShadowGaus),
        QZ_SQ_FUNCTION(SQ_DisableShadowGaus),   QZ_SQ_FUNCTION(SQ_SetDisplayBaseScale),
        QZ_SQ_FUNCTION(SQ_SetDisplayScale),     QZ_SQ_FUNCTION(SQ_SetDisplayOfs),
        QZ_SQ_FUNCTION(SQ_SetFrameBufferColor), QZ_SQ_FUNCTION(SQ_FullScreen),
        QZ_SQ_FUNCTION(SQ_Resolution),
    };
    registry.Add(kFunctions);
}

}  // namespace Sample
