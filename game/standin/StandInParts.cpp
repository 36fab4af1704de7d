#include "standin/StandInParts.h"

#include "QzSoundManagerAL.h"
#include "mox/Steam.h"

#include "QzInputManager.h"
#include "QzMovieManager.h"

namespace Sample {
namespace StandIn {

CEngineParts* CEngineParts::GetInstance() {
    static CEngineParts parts;
    return &parts;
}

QZW::IQzInputManager* CEngineParts::CreateInputManager(QZW::CQzManagerBase*& driver) {
    auto* manager = new QZW::Win::CQzInputManager();
    driver = manager;
    return manager;
}

QZW::IQzSoundManager* CEngineParts::CreateSoundManager(QZW::CQzManagerBase*& driver) {
    auto* manager = new QZW::Win::CQzSoundManagerAL();
    driver = manager;
    return manager;
}

QZW::IQzMovieManager* CEngineParts::CreateMovieManager(QZW::CQzManagerBase*& driver) {
    auto* manager = new QZW::Win::CQzMovieManager(&m_movieStage);
    driver = manager;
    return manager;
}

void CEngineParts::UpdateSteam() { mox::Steam::GetInstance()->Update(); }

}  // namespace StandIn
}  // namespace Sample
