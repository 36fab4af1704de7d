// Stand-ins for the sound and movie managers: they start, step and report the sound device ready at once.
#pragma once

#include "IQzGameManager.h"
#include "standin/IQzMovieManager.h"
#include "standin/IQzSoundManager.h"

namespace Sample {
namespace StandIn {

class CSoundManager : public QZW::IQzSoundManager, public QZW::CQzManagerBase {
public:
    void Init(QZW::IQzGameManager* owner) override;
    void Update() override {}
    bool IsReady() override { return m_ready; }

private:
    bool m_ready = false;
};

class CMovieManager : public QZW::IQzMovieManager, public QZW::CQzManagerBase {
public:
    void Update() override {}
};

}  // namespace StandIn
}  // namespace Sample
