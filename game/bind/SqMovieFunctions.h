// Movie functions of the global script-function table.
#pragma once

#include <string>

namespace Sample {

class SqFunctionRegistry;

void RegisterMovieFunctions(SqFunctionRegistry& registry);

std::string SQ_GetPlayMovieName();
void SQ_PlayMovie(const char* name, bool flag0, bool flag1, int a, int b, int c, int d, int e);
void SQ_PlayTitleMovie(const char* name);
void SQ_StopMovie();
int SQ_IsMovieEnable();
bool SQ_IsMoviePlaying();
bool SQ_IsMoviePlayerClosed();
void SQ_MoviePlayerStop();
void SQ_MoviePlayerRestart();

}  // namespace Sample
