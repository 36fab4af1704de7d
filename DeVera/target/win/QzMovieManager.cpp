/*
 * Turns a movie name into a file path and hands it to a fresh player that reads from the one
 * source kept here. Init must come first, since Play passes the source on and the player opens the
 * movie through it. Play replaces the player, Update drives it, Stop and Restart only switch its
 * playing flag, and ClosePlayer deletes it. A player can exist without playing, so IsClosed and
 * IsPlaying answer different questions.
 */
#include "QzMovieManager.h"

#include "QzFileManager.h"

#include <algorithm>

#include "mox/DebugTrace.h"
#include "mox/DirectShow.h"

namespace QZW {
namespace Win {
namespace {

// Indexed by the language code.
const char* const kLanguageSuffixes[] = {"", "_jp", "", "_kr", "_ch"};
constexpr int kJapanese = 1;

const char* LanguageSuffix(int language) {
    const int count = int(sizeof(kLanguageSuffixes) / sizeof(kLanguageSuffixes[0]));
    // A code outside the table, negative ones included, gives no suffix.
    return language >= 0 && language < count ? kLanguageSuffixes[language] : "";
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

CQzMovieManager::CQzMovieManager(IQzMovieStage* stage, CQzMoviePlayer::Clock clock)
    : m_pStage(stage), m_clock(clock) {}

CQzMovieManager::~CQzMovieManager() {
    // The player holds a bare pointer to the source, so it goes first.
    m_pPlayer.reset();
    if (m_pSource) m_pSource->Term();
    m_pSource.reset();
}

void CQzMovieManager::Init(IQzGameManager* owner) {
    CQzManagerBase::Init(owner);
    Init();
}

void CQzMovieManager::Init() {
    m_pSource = std::make_unique<mox::DirectShow>();
    m_pSource->Init();
}

void CQzMovieManager::Update() {
    if (m_pPlayer) m_pPlayer->Update();
}

std::string CQzMovieManager::MakeMoviePath(const std::string& name) { return "USRDIR/movie/" + name; }

std::string CQzMovieManager::InsertLanguageSuffix(const std::string& path, const char* suffix) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) return path;
    return path.substr(0, dot) + suffix + path.substr(dot);
}

std::string CQzMovieManager::MoviePath(const std::string& name, int language) {
    std::string path = MakeMoviePath(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    // The first match wins. "option" and "op_demo" movies change for Japanese only, "single_op"
    // follows the language, and other names get no suffix. With language 1, "op_demo.mp4" becomes
    // "USRDIR/movie/op_demo_jp.mp4" here and leaves as "USRDIR/movie/op_demo_jp.wmv".
    if (Contains(path, "option")) {
        if (language == kJapanese) path = InsertLanguageSuffix(path, LanguageSuffix(kJapanese));
    } else if (Contains(path, "single_op")) {
        path = InsertLanguageSuffix(path, LanguageSuffix(language));
    } else if (Contains(path, "op_demo")) {
        if (language == kJapanese) path = InsertLanguageSuffix(path, LanguageSuffix(kJapanese));
    }
    path.replace(path.size() - 3, 3, "wmv");
    return path;
}

bool CQzMovieManager::IsSafeName(const std::string& name) {
    std::string path;
    return CQzFileManager::MakePath(name, path);
}

int CQzMovieManager::Play(const char* name, bool loop, bool flag, int x, int y, int w, int h, int layer) {
    // The old player goes before the checks, so a refused call also ends the movie that was
    // showing.
    m_pPlayer.reset();
    const int layers = m_pStage != nullptr ? m_pStage->GetLayerCount() : 0;
    // Without a stage there are 0 layers and every layer is refused, so m_pStage is not null
    // below.
    if (layer < 0 || layer >= layers) {
        DebugTrace("movie %s: layer %d is outside 0..%d\n", name, layer, layers - 1);
        return mox::DirectShow::kFail;
    }
    m_pPlayer = std::make_unique<CQzMoviePlayer>(m_pSource.get(), m_pOwner, m_pStage, m_clock);
    // The player exists by now: after a refused name IsClosed answers false although nothing
    // plays, while a refused layer leaves no player.
    if (!IsSafeName(name)) {
        DebugTrace("movie %s: the name leaves the movie folder\n", name);
        return mox::DirectShow::kFail;
    }
    const std::string path = MoviePath(name, m_pStage->GetLanguage());
    return m_pPlayer->Open(path, x, y, w, h, loop, flag, layer);
}

void CQzMovieManager::Stop() {
    if (m_pPlayer) m_pPlayer->SetPlaying(false);
}

void CQzMovieManager::ClosePlayer() { m_pPlayer.reset(); }

void CQzMovieManager::Restart() {
    if (m_pPlayer) m_pPlayer->SetPlaying(true);
}

bool CQzMovieManager::IsPlaying() { return m_pPlayer && m_pPlayer->IsPlaying(); }

bool CQzMovieManager::IsClosed() { return !m_pPlayer; }

}  // namespace Win
}  // namespace QZW
