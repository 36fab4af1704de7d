// The movie manager: owns the movie source and at most one player; builds a movie's file path
// from its name and the language ("USRDIR/movie/", a language suffix, the extension "wmv").
#pragma once

#include <memory>
#include <string>

#include "IQzGameManager.h"
#include "IQzMovieManager.h"
#include "QzMoviePlayer.h"

namespace mox {
class DirectShow;
}

namespace QZW {
namespace Win {

class CQzMovieManager : public IQzMovieManager, public CQzManagerBase {
public:
    // stage stays the caller's; clock gives the players' time.
    explicit CQzMovieManager(IQzMovieStage* stage, CQzMoviePlayer::Clock clock = &CQzMoviePlayer::SteadyNow);
    // Deletes the player, then terminates and deletes the source.
    ~CQzMovieManager() override;
    CQzMovieManager(const CQzMovieManager&) = delete;
    CQzMovieManager& operator=(const CQzMovieManager&) = delete;

    // Keeps the owner, then Init.
    void Init(IQzGameManager* owner) override;
    // Creates and initialises the source.
    void Init() override;
    // The player's update, when there is one.
    void Update() override;
    // Replaces the player with one for the named movie. A name that leaves "USRDIR/movie/" or a
    // layer outside the stage's layers is refused with a trace and a negative result.
    int Play(const char* name, bool loop, bool flag, int x, int y, int w, int h, int layer) override;
    void Stop() override;
    void ClosePlayer() override;
    void Restart() override;
    bool IsEnable() override { return true; }
    bool IsPlaying() override;
    bool IsClosed() override;

    mox::DirectShow* GetSource() { return m_pSource.get(); }
    CQzMoviePlayer* GetPlayer() { return m_pPlayer.get(); }

    // The file of a movie name under a language code: "USRDIR/movie/" + name, the language
    // suffix, the last three characters replaced by "wmv".
    static std::string MoviePath(const std::string& name, int language);
    static std::string MakeMoviePath(const std::string& name);
    // The suffix before the last "." of the path; a path without "." stays as it is.
    static std::string InsertLanguageSuffix(const std::string& path, const char* suffix);
    // No absolute path and no ".." part ("\" counts as "/").
    static bool IsSafeName(const std::string& name);

private:
    IQzMovieStage* m_pStage;
    CQzMoviePlayer::Clock m_clock;
    std::unique_ptr<mox::DirectShow> m_pSource;
    std::unique_ptr<CQzMoviePlayer> m_pPlayer;
};

}  // namespace Win
}  // namespace QZW
