// Movie functions of the global script-function table.
#pragma once

#include <string>

namespace Sample {

class SqFunctionRegistry;

void RegisterMovieFunctions(SqFunctionRegistry& registry);

// Returns the name last given to SQ_PlayMovie; SQ_StopMovie and SQ_MoviePlayerStop empty it, but
// only when there is a movie manager.
std::string SQ_GetPlayMovieName();
void SQ_PlayMovie(const char* name, bool loop, bool flag, int x, int y, int w, int h, int layer);
void SQ_PlayTitleMovie(const char* name);
void SQ_StopMovie();
int SQ_IsMovieEnable();
bool SQ_IsMoviePlaying();
bool SQ_IsMoviePlayerClosed();
void SQ_MoviePlayerStop();
void SQ_MoviePlayerRestart();

}  // namespace Sample
