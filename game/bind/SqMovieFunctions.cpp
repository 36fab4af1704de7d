#include "bind/SqMovieFunctions.h"

#include "bind/SQ_Bind.h"
#include "bind/SqFunctionRegistry.h"

#include "IQzGameManager.h"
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

// The paths without a movie manager are complete; with one, its calls join once the movie
// manager stands.
std::string SQ_GetPlayMovieName() { return MovieName(); }

void SQ_PlayMovie(const char* name, bool, bool, int, int, int, int, int) {
    if (MovieManager() != nullptr) DebugTrace("SQ_PlayMovie(%s)\n", name);
    MovieName() = name;
}

void SQ_PlayTitleMovie(const char*) {}

void SQ_StopMovie() {
    if (MovieManager() == nullptr) return;
    DebugTrace("SQ_StopMovie()\n");
    MovieName().clear();
}

int SQ_IsMovieEnable() { return MovieManager() != nullptr ? 1 : 0; }
bool SQ_IsMoviePlaying() { return false; }
bool SQ_IsMoviePlayerClosed() { return true; }

void SQ_MoviePlayerStop() {
    if (MovieManager() == nullptr) return;
    DebugTrace("SQ_MoviePlayerStop()\n");
    MovieName().clear();
}

void SQ_MoviePlayerRestart() {
    if (MovieManager() != nullptr) DebugTrace("SQ_MoviePlayerRestart()\n");
}

void RegisterMovieFunctions(SqFunctionRegistry& registry) {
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
