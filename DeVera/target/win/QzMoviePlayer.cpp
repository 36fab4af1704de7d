/*
 * Plays one movie as a textured rectangle in a screen layer. Open starts the source and the clock;
 * each Update then checks for the end, pulls the newest frame into a new texture and appends the
 * player to its layer's list, from which it is drawn. The sprite doubles as the mark of a
 * successful Open: without it the player cannot be set playing. The sprite points at the texture
 * without owning it, so the two must change together.
 */
#include "QzMoviePlayer.h"

#include <algorithm>
#include <chrono>

#include "Color.h"
#include "IQzGameManager.h"
#include "IQzMovieManager.h"
#include "QzSprite.h"
#include "graphics/IQzGraphics.h"
#include "graphics/QzTextureGL.h"
#include "mox/DirectShow.h"
#include "scene/QzScreen.h"

namespace QZW {

std::int64_t CQzMoviePlayer::SteadyNow() {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
    // One second is 10,000,000 ticks. The steady clock does not jump when the system time is
    // changed, so differences stay usable as elapsed time.
    return std::chrono::duration_cast<Ticks>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

CQzMoviePlayer::CQzMoviePlayer(mox::DirectShow* source, IQzGameManager* owner, IQzMovieStage* stage,
                               Clock clock)
    : m_pSource(source), m_pOwner(owner), m_pStage(stage), m_clock(clock) {}

CQzMoviePlayer::~CQzMoviePlayer() {
    // No sprite means Open never succeeded, so Update never queued this node. Otherwise the
    // layer's list may still hold a bare pointer to it, which must go before the object does.
    if (!m_pSprite) return;
    if (CQzNode* list = LayerList()) {
        std::vector<CQzNode*>& queued = list->GetChildren();
        auto it = std::find(queued.begin(), queued.end(), this);
        if (it != queued.end()) queued.erase(it);
    }
    m_pTexture.reset();
    m_pSprite.reset();
}

CQzNode* CQzMoviePlayer::LayerList() {
    CQzScreen* screen = m_pStage != nullptr ? m_pStage->GetLayerScreen(m_layer) : nullptr;
    return screen != nullptr ? &screen->GetLayerList(CQzScreen::kNodeList) : nullptr;
}

int CQzMoviePlayer::Open(const std::string& path, int x, int y, int w, int h, bool loop, bool flag,
                         int layer) {
    const int result = m_pSource->Open(path);
    // A failed open returns before anything is stored: no sprite, not playing.
    if (result < 0) return result;
    m_pSprite = std::make_unique<CQzSprite>();
    m_x = x;
    m_y = y;
    m_width = w;
    m_height = h;
    m_playing = true;
    m_startTime = m_clock();
    m_loop = loop;
    m_flag = flag;
    m_layer = layer;
    return result;
}

bool CQzMoviePlayer::HasEnded(std::int64_t elapsed) const {
    const std::int64_t duration = m_pSource->GetDuration();
    // Without a known duration the movie ends where the decoder finds the end of the stream.
    if (duration < 0) return m_pSource->IsEndOfStream();
    // Strictly less: a movie of 50,000,000 ticks still runs at exactly that elapsed time and ends
    // one tick later.
    return duration < elapsed;
}

void CQzMoviePlayer::Update() {
    if (!m_playing) return;
    const std::int64_t now = m_clock();
    if (HasEnded(now - m_startTime)) {
        if (m_loop) {
            // The new round counts from the same reading the end test used, and the source is
            // rewound before the next frame is fetched.
            m_startTime = now;
            m_pSource->Rewind();
        } else {
            m_playing = false;
        }
    }
    if (!ShowFrame()) return;
    if (CQzNode* list = LayerList()) list->AppendChild(this);
}

bool CQzMoviePlayer::ShowFrame() {
    m_pTexture.reset();
    // The texture was just deleted; clearing the sprite's pointer keeps it from dangling when no
    // new frame arrives and the function returns early.
    m_pSprite->texture = nullptr;
    const std::uint8_t* frame = nullptr;
    mox::BitmapInfoHeader header;
    if (m_pSource->GetFrame(&frame, &header) < 0) return false;
    IQzGraphics* graphics = m_pOwner != nullptr ? m_pOwner->GetGraphics() : nullptr;
    if (graphics != nullptr) graphics->Flush();
    const Win::CQzTextureGL::GLFormat bgr = Win::CQzTextureGL::GLFormatOf(Win::QzPixelFormat::kBGR);
    m_pTexture.reset(Win::CQzTextureGL::CreateFromPixels(frame, header.width, header.height, "",
                                                         bgr.pixelFormat, bgr.internalFormat));
    CQzSprite& sprite = *m_pSprite;
    sprite.SetTextureRect(unsigned(m_width), unsigned(m_height), 0, 0, 1.0f, 1.0f,
                          Color(255, 255, 255, 255).ToWord(), m_pTexture.get());
    // Corners run top left, top right, bottom left, bottom right. With x 10, y 20, width 320 and
    // height 240 they are (10, 20), (330, 20), (10, 260) and (330, 260).
    const float left = float(m_x), top = float(m_y);
    const float right = float(m_x + m_width), bottom = float(m_y + m_height);
    sprite.positions[0] = Vector3(left, top, 0.0f);
    sprite.positions[1] = Vector3(right, top, 0.0f);
    sprite.positions[2] = Vector3(left, bottom, 0.0f);
    sprite.positions[3] = Vector3(right, bottom, 0.0f);
    // The texture area is the frame's own size, not the rectangle's, so the whole frame is
    // stretched over the rectangle.
    sprite.CalcTexCoords(0, 0, unsigned(header.width), unsigned(header.height));
    // The frames are stored bottom row first.
    std::swap(sprite.texcoords[0].y, sprite.texcoords[2].y);
    std::swap(sprite.texcoords[1].y, sprite.texcoords[3].y);
    return true;
}

void CQzMoviePlayer::Render(IQzGraphics* graphics) {
    if (m_playing && m_pSprite) m_pSprite->Render(graphics);
}

void CQzMoviePlayer::PostRender(IQzGraphics* graphics) {
    if (m_playing && m_pSprite) m_pSprite->PostRender(graphics);
}

}  // namespace QZW
