/*
 * Lets scripts play, stop and query movies through the game's movie manager, and remembers the
 * name last given to SQ_PlayMovie. The manager is looked up anew for each use; without one the
 * actions reach no player, while the queries still give an answer. The remembered name is kept
 * here, apart from the manager, so it stays as it is when a movie ends by itself.
 */
#include "bind/SqMovieFunctions.h"

#include "bind/SQ_Bind.h"
#include "bind/SqFunctionRegistry.h"

#include "IQzGameManager.h"
#include "IQzMovieManager.h"
#include "mox/DebugTrace.h"

namespace Sample {
namespace {

std::string& MovieName() {
    static std::string name;
    return name;
}

// Null without a game manager or a movie manager.
QZW::IQzMovieManager* MovieManager() {
    QZW::IQzGameManager* manager = SqGameManager();
    return manager != nullptr ? manager->GetMovieManager() : nullptr;
}

}  // namespace

std::string SQ_GetPlayMovieName() { return MovieName(); }

void SQ_PlayMovie(const char* name, bool loop, bool flag, int x, int y, int w, int h, int layer) {
    if (QZW::IQzMovieManager* movies = MovieManager()) {
        DebugTrace("SQ_PlayMovie(%s)\n", name);
        movies->Play(name, loop, flag, x, y, w, h, layer);
    }
    // Stored with or without a movie manager. The name must not be null, as a std::string is
    // assigned from it.
    MovieName() = name;
}

void SQ_PlayTitleMovie(const char*) {}

void SQ_StopMovie() {
    QZW::IQzMovieManager* movies = MovieManager();
    if (movies == nullptr) return;
    DebugTrace("SQ_StopMovie()\n");
    movies->Stop();
    MovieName().clear();
}

int SQ_IsMovieEnable() {
    QZW::IQzMovieManager* movies = MovieManager();
    return movies != nullptr && movies->IsEnable() ? 1 : 0;
}

bool SQ_IsMoviePlaying() {
    QZW::IQzMovieManager* movies = MovieManager();
    return movies != nullptr && movies->IsPlaying();
}

bool SQ_IsMoviePlayerClosed() {
    QZW::IQzMovieManager* movies = MovieManager();
    // No manager counts as closed, so a script that waits for the player to close does not wait
    // forever.
    return movies == nullptr || movies->IsClosed();
}

void SQ_MoviePlayerStop() {
    QZW::IQzMovieManager* movies = MovieManager();
    if (movies == nullptr) return;
    DebugTrace("SQ_MoviePlayerStop()\n");
    MovieName().clear();
    movies->ClosePlayer();
}

void SQ_MoviePlayerRestart() {
    QZW::IQzMovieManager* movies = MovieManager();
    if (movies == nullptr) return;
    DebugTrace("SQ_MoviePlayerRestart()\n");
    movies->Restart();
}

void RegisterMovieFunctions(SqFunctionRegistry& registry) {
    // Static, so the table outlives this call whether or not the registry keeps pointers into it.
    static const SqFunctionEntry kFunctions[] = {
        QZ_SQ_FUNCTION(SQ_GetPlayMovieName),    QZ_SQ_FUNCTION(SQ_PlayMovie),
        QZ_SQ_FUNCTION(SQ_PlayTitleMovie),      QZ_SQ_FUNCTION(SQ_StopMovie),
        QZ_SQ_FUNCTION(SQ_IsMovieEnable),       QZ_SQ_FUNCTION(SQ_IsMoviePlaying),
        QZ_SQ_FUNCTION(SQ_IsMoviePlayerClosed), QZ_SQ_FUNCTION(SQ_MoviePlayerStop),
        QZ_SQ_FUNCTION(SQ_MoviePlayerRestart),
    };
    registry.Add(kFunctions);
}

}  // namespace Sample
