// The scene node that shows the current movie: a sprite over a rectangle of one layer whose
// texture is replaced every frame by the source's newest frame. It queues itself into draw list 0
// of its layer; a stopped player stays queued for the update that stopped it but draws nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "QzNode.h"

namespace mox {
class DirectShow;
}

namespace QZW {

class CQzSprite;
class IQzGameManager;
class IQzMovieStage;
class IQzTexture;

class CQzMoviePlayer : public CQzNode {
public:
    // The current time in 100-nanosecond units.
    using Clock = std::int64_t (*)();
    static std::int64_t SteadyNow();
    static constexpr int kDefaultLayer = 10;

    // source, owner (for the renderer) and stage stay the caller's.
    CQzMoviePlayer(mox::DirectShow* source, IQzGameManager* owner, IQzMovieStage* stage, Clock clock);
    // Leaves its layer's list, then deletes the frame texture and the sprite.
    ~CQzMoviePlayer() override;

    // Opens the source on the path; on success the sprite covers (x, y)-(x + w, y + h) and the
    // player plays. The source's negative result otherwise (no sprite, not playing).
    int Open(const std::string& path, int x, int y, int w, int h, bool loop, bool flag, int layer);
    // One frame: the end of the movie (loop or stop), then the newest frame into the sprite and
    // the player into its layer.
    void Update();

    void Render(IQzGraphics* graphics) override;
    void PreRender(IQzGraphics*) override {}
    void PostRender(IQzGraphics* graphics) override;

    bool IsPlaying() const { return m_playing; }
    // A player whose movie never opened has nothing to play: it stays stopped.
    void SetPlaying(bool playing) { m_playing = playing && m_pSprite != nullptr; }
    int GetLayer() const { return m_layer; }
    CQzSprite* GetSprite() { return m_pSprite.get(); }
    IQzTexture* GetFrameTexture() { return m_pTexture.get(); }

private:
    // Whether the movie has run out after elapsed 100-nanosecond units.
    bool HasEnded(std::int64_t elapsed) const;
    // The newest frame as the sprite's texture; false when none could be fetched.
    bool ShowFrame();
    CQzNode* LayerList();

    mox::DirectShow* m_pSource;
    IQzGameManager* m_pOwner;
    IQzMovieStage* m_pStage;
    Clock m_clock;
    std::unique_ptr<CQzSprite> m_pSprite;
    std::unique_ptr<IQzTexture> m_pTexture;
    std::int64_t m_startTime = 0;
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    int m_layer = kDefaultLayer;
    bool m_playing = false;
    bool m_loop = false;
    bool m_flag = false;
};

}  // namespace QZW
