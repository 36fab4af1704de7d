// The engine parts the game manager gets until their subsystems stand: stand-in device managers and
// the stand-in Steam facade's update.
#pragma once

#include "GameMovieStage.h"
#include "QzGameManager.h"

namespace Sample {
namespace StandIn {

class CEngineParts : public QZW::Win::IQzEngineParts {
public:
    static CEngineParts* GetInstance();

    QZW::IQzInputManager* CreateInputManager(QZW::CQzManagerBase*& driver) override;
    QZW::IQzSoundManager* CreateSoundManager(QZW::CQzManagerBase*& driver) override;
    QZW::IQzMovieManager* CreateMovieManager(QZW::CQzManagerBase*& driver) override;
    void UpdateSteam() override;

private:
    CGameMovieStage m_movieStage;
};

}  // namespace StandIn
}  // namespace Sample
