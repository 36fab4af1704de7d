#include "SampleApp.h"

#include "AutoSaveControl.h"
#include "GameDrawTask.h"
#include "NameInputView.h"
#include "QzFileManager.h"
#include "QzGameManager.h"
#include "QzTask.h"
#include "QzTaskManager.h"
#include "QzWindow.h"
#include "SaveData.h"
#include "SquirrelTask.h"
#include "mox/DebugTrace.h"
#include "mox/Dialog.h"
#include "IGameControl.h"
#include "IQzSoundManager.h"
#include "net/GameNetworkCtrl.h"
#include "net/GameP2PNetworkTasks.h"
#include "net/GameWinVoiceChatManager.h"
#include "mox/Steam.h"
#include "standin/Network.h"
#include "standin/StandInParts.h"
#include "standin/StandInTasks.h"

#include <cctype>
#include <cstdlib>

namespace Sample {

QZW::IQzGameManager* g_pNetGameManager = nullptr;

namespace Win {
namespace {

// "tasks: <name>, <name>, ..." of the root's children in run order.
void TraceTaskOrder(const QZW::CQzTask* root) {
    std::string names;
    for (size_t i = 0; i < root->GetChildCount(); ++i) {
        names += (i == 0 ? "" : ", ") + root->GetChild(i)->GetName();
    }
    DebugTrace("tasks: %s\n", names.c_str());
}

}  // namespace

CSampleApp* CSampleApp::GetInstance() {
    static CSampleApp app;
    return &app;
}

bool CSampleApp::FindInvitedLobby(const std::string& commandLine, uint64_t& lobbyId) {
    static const std::string kWord = "+connect_lobby";
    size_t at = commandLine.rfind(kWord);
    // A whole word: at the start or after a blank, and followed by a blank.
    while (at != std::string::npos && at != 0 &&
           !std::isspace(static_cast<unsigned char>(commandLine[at - 1]))) {
        at = commandLine.rfind(kWord, at - 1);
    }
    if (at == std::string::npos) {
        return false;
    }
    size_t pos = at + kWord.size();
    if (pos >= commandLine.size() || !std::isspace(static_cast<unsigned char>(commandLine[pos]))) {
        return false;
    }
    while (pos < commandLine.size() && std::isspace(static_cast<unsigned char>(commandLine[pos]))) {
        ++pos;
    }
    uint64_t id = 0;
    size_t digits = 0;
    for (; pos < commandLine.size() && std::isdigit(static_cast<unsigned char>(commandLine[pos]));
         ++pos, ++digits) {
        const uint64_t digit = static_cast<uint64_t>(commandLine[pos] - '0');
        if (id > (UINT64_MAX - digit) / 10) {
            return false;
        }
        id = id * 10 + digit;
    }
    const bool wordEnds =
        pos == commandLine.size() || std::isspace(static_cast<unsigned char>(commandLine[pos]));
    if (digits == 0 || !wordEnds || id == 0) {
        return false;
    }
    lobbyId = id;
    return true;
}

int CSampleApp::Init(QZW::Win::CQzWindow* window) {
    m_pWindow = window;
    window->Create(window->GetClientWidth(), window->GetClientHeight());
    g_DialogOwner = window->GetHandle();
    mox::Client::DisableTextInput();
    QZW::Win::CQzGameManager* gameManager =
        QZW::Win::CQzGameManager::GetInstance(StandIn::CEngineParts::GetInstance());
    m_fps.Init(60);
    try {
        gameManager->Init(window->GetHandle());
    } catch (int) {
        // The sound manager throws when the audio device cannot start; the boot would wait for it forever.
        mox::Dialog::Get().Show(window->GetHandle(), "", "The sound device could not be started.",
                                mox::Dialog::Kind::Ok);
        std::exit(-1);
    }
    m_pGameManager = gameManager;
    m_phase = &CSampleApp::BootPhase;
    m_traceFrames = std::getenv("QZ_FRAME_TRACE") != nullptr;
    return 1;
}

void CSampleApp::OnIdle() {
    if (m_phase != nullptr) {
        (this->*m_phase)();
    }
    m_fps.Wait();
}

void CSampleApp::BootPhase() {
    if (!m_pGameManager->GetSoundManager()->IsReady()) {
        return;
    }
    m_pGameManager->CreateGraphics(m_pWindow->GetHandle());
    if (m_pGameManager->HasError()) {
        mox::Dialog::Get().Show(m_pWindow->GetHandle(), "", m_pGameManager->GetErrorText(),
                                mox::Dialog::Kind::Ok);
        std::exit(-1);
    }

    // The name-input dialog draws with the renderer from now on.
    static CNameInputView nameInputView(m_pGameManager);
    SetNameInputView(&nameInputView);

    IGameControl* gameControl = GetGameControl();
    IAutoSaveControl* autoSave = gameControl->GetAutoSaveControl();
    SaveData image;
    // An existing file that does not load is kept as it is: only a loaded image or a first run is
    // written back.
    const bool hadFile = QZW::GetStaticFileManager()->ExistsFile(kSaveFileName);
    const bool loaded = autoSave->StartLoad(&image) == 0;

    mox::Client& client = m_pWindow->GetClient();
    const int index = m_pWindow->FitResolution(image.Resolution);
    if (index >= 0 && index < static_cast<int>(QZW::g_ResolutionTable.size())) {
        // A saved choice that fits no entry stays as it was saved.
        image.Resolution = static_cast<int16_t>(index);
        client.Resize(QZW::g_ResolutionTable[index].width, QZW::g_ResolutionTable[index].height);
    }
    client.SetWindowed(image.FullScreen != 1);
    if (loaded || !hadFile) {
        autoSave->StartSave(&image);
    }
    gameControl->SetLanguage(image.Language);
    client.Show();

    QZW::CQzTask* root = m_pGameManager->GetTaskManager()->GetRoot();
    root->InsertChildFront(new StandIn::CDbgTaskInfoTask(m_pGameManager, gameControl));
    m_pGameDrawTask = new CGameDrawTask(m_pGameManager, gameControl);
    root->AppendChild(m_pGameDrawTask);
    root->AppendChild(new CSquirrelTask(m_pGameManager, gameControl));
    StartNetwork();
    ::CGameNetworkCtrl::GetInstance()->SetServer(gameControl->GetNetworkServer());
    m_phase = &CSampleApp::RunPhase;
    if (m_traceFrames) {
        TraceTaskOrder(root);
    }
}

void CSampleApp::RunPhase() {
    try {
        m_pGameManager->Frame();
    } catch (...) {
        DebugTrace("catch malloc error!!");
        std::abort();
    }
    ++m_frames;
    if (m_traceFrames && m_frames % 30 == 0) {
        DebugTrace("frame %u fps %u\n", m_frames, static_cast<unsigned>(m_pGameManager->GetFps()));
    }
}

bool CSampleApp::StartNetwork() {
    ::SNetMessageBuffer* buffers = ::GetNetMessageBuffer();
    buffers->AllocBuffers(0x80000);
    buffers->AllocResendSlots();
    IGameNetworkServer* server = GetGameNetworkServer();
    server->CreateSearchResultNodes();
    server->CreateFriendNodes();
    QZW::CQzTask* root = m_pGameManager->GetTaskManager()->GetRoot();
    root->AppendChild(new ::CGameP2PNetworkSender(*mox::Steam::GetInstance(), *buffers));
    root->AppendChild(new ::CGameP2PNetworkReceiver(*mox::Steam::GetInstance(), *buffers));
    ::SGameNetKeyBuffer::GetInstance();
    g_pNetGameManager = m_pGameManager;
    CGameWinVoiceChatManager* voiceChat = ::GetVoiceChatManager();
    voiceChat->SetSoundManager(m_pGameManager->GetSoundManager());
    ::CGameNetworkCtrl::GetInstance()->SetVoiceChatManager(voiceChat);
    if (server->GetInviteSeq() == 1) {
        server->SetInviteSeq(2);
    }
    return true;
}

}  // namespace Win
}  // namespace Sample
