#include "scene/QzDrawTask.h"

#include <sys/stat.h>

#include "IQzFileManager.h"
#include "IQzGameManager.h"
#include "QzFileManager.h"
#include "QzMemoryManager.h"
#include "graphics/IQzGraphics.h"
#include "graphics/IQzTexture.h"
#include "mox/DebugTrace.h"

namespace QZW {

namespace {

// Alignment of the bytes of a background texture load.
constexpr int kAsyncAlignment = 4;

bool EndsWith(const std::string& s, const char* suffix) {
    const std::string tail(suffix);
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Whether the renderer's loader would find the file: BMP and PNG by the name itself, every
// other format below the data folder.
bool TextureFileExists(const std::string& name) {
    if (EndsWith(name, ".bmp") || EndsWith(name, ".png")) {
        struct stat st {};
        return stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }
    return GetStaticFileManager()->ExistsFile(name);
}

}  // namespace

CQzDrawTask::CQzDrawTask(IQzGameManager* gameManager)
    : CQzTask("CQzDrawTask"), m_pGameManager(gameManager), m_pGraphics(gameManager->GetGraphics()) {}

CQzDrawTask::~CQzDrawTask() {
    DebugTrace("~CQzDrawTask() start \n");
    DeleteAllTextures();
}

void CQzDrawTask::Update() {
    m_pGraphics->BeginFrame();
    m_pGraphics->Clear(0, 0, 0, 255);
    m_pGraphics->LoadIdentity();
    m_pGraphics->BeginScene();
    GetCurrentRoot()->RenderTree(m_pGraphics);
}

void CQzDrawTask::PostUpdate() {
    m_pGraphics->SubmitFrame();
    m_currentRoot = 1 - m_currentRoot;
    GetCurrentRoot()->Clear();
}

const std::shared_ptr<IQzTexture>* CQzDrawTask::FindTexture(const std::string& name) const {
    for (const std::shared_ptr<IQzTexture>& texture : m_textures) {
        if (texture->GetName() == name) return &texture;
    }
    return nullptr;
}

std::shared_ptr<IQzTexture> CQzDrawTask::Lookup(const std::string& name, bool load) {
    if (const std::shared_ptr<IQzTexture>* cached = FindTexture(name)) return *cached;
    if (!load) return nullptr;
    IQzTexture* texture = TextureFileExists(name) ? m_pGraphics->TryLoadTexture(name) : nullptr;
    if (texture == nullptr) {
        DebugTrace("Texture Load Error!! [%s]\n", name.c_str());
        return nullptr;
    }
    m_textures.emplace_back(texture);
    return m_textures.back();
}

IQzTexture* CQzDrawTask::GetTexture(const std::string& name, bool load) { return Lookup(name, load).get(); }

std::shared_ptr<IQzTexture> CQzDrawTask::ShareTexture(const std::string& name, bool load) {
    return Lookup(name, load);
}

int CQzDrawTask::LoadTextureAsync(const std::string& name) {
    if (FindTexture(name) != nullptr) return -1;
    return m_pGameManager->GetFileManager()->AddRequest(name, kAsyncAlignment, &CQzDrawTask::OnTextureLoaded,
                                                        this);
}

void CQzDrawTask::OnTextureLoaded(FileRequestResult* result) {
    static_cast<CQzDrawTask*>(result->user)->TextureLoaded(result);
}

void CQzDrawTask::TextureLoaded(FileRequestResult* result) {
    IQzTexture* texture = GetTexture(result->path, false);
    if (texture == nullptr && result->data != nullptr) {
        texture = m_pGraphics->TryLoadTextureFromMemory(result->path, result->data,
                                                        static_cast<std::size_t>(result->size));
        if (texture != nullptr) m_textures.emplace_back(texture);
    }
    if (texture == nullptr) {
        // The file did not load or is no image: the request ends without a texture.
        DebugTrace("Texture Load Error!! [%s]\n", result->path.c_str());
    }
    MemManFree(result->data);
    if (FileRequest* request = result->request) {
        request->data = nullptr;
        request->user = texture;
    }
}

void CQzDrawTask::ReleaseTexture(IQzTexture* texture) {
    for (auto it = m_textures.begin(); it != m_textures.end(); ++it) {
        if (it->get() == texture) {
            DebugTrace("CQzDrawTask::ReleaseTexture %s\n", texture->GetName().c_str());
            m_textures.erase(it);
            return;
        }
    }
}

void CQzDrawTask::DumpTextures() {
    DebugTrace("CQzDrawTask\n");
    DebugTrace("AlwayRead Textures\n");
    for (const std::shared_ptr<IQzTexture>& texture : m_textures) {
        DebugTrace("%s\n", texture->GetName().c_str());
    }
}

void CQzDrawTask::DeleteAllTextures() {
    while (!m_textures.empty()) m_textures.erase(m_textures.begin());
}

}  // namespace QZW
