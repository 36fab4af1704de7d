// The engine's movie interface: one movie at a time, shown as a sprite in a layer of the game's
// draw task and refreshed every frame with the newest decoded frame. A task outside the task
// tree: the game manager calls it directly.
#pragma once

#include "QzTask.h"

namespace QZW {

class CQzScreen;

class IQzMovieManager : public CQzTask {
public:
    IQzMovieManager() : CQzTask("QzMovieManagerTask") {}

    void Update() override = 0;
    virtual void Init() = 0;
    // Starts the named movie in the rectangle (x, y, w, h) of the layer; negative when it failed.
    virtual int Play(const char* name, bool loop, bool flag, int x, int y, int w, int h, int layer) = 0;
    virtual void Stop() = 0;
    virtual void ClosePlayer() = 0;
    virtual void Restart() = 0;
    virtual bool IsEnable() { return false; }
    virtual bool IsPlaying() { return false; }
    virtual bool IsClosed() { return true; }
};

// What the movie player needs from the game: the layer screens it draws into and the language
// that picks a movie's file.
class IQzMovieStage {
public:
    virtual ~IQzMovieStage() = default;
    virtual int GetLayerCount() = 0;
    // Null when the layer has no screen (yet).
    virtual CQzScreen* GetLayerScreen(int layer) = 0;
    virtual int GetLanguage() = 0;
};

}  // namespace QZW
