#include "GameMovieStage.h"

#include "GameDrawTask.h"
#include "IGameControl.h"

namespace Sample {

int CGameMovieStage::GetLayerCount() { return CGameDrawTask::kLayerCount; }

QZW::CQzScreen* CGameMovieStage::GetLayerScreen(int layer) {
    return g_pGameDrawTask != nullptr ? g_pGameDrawTask->GetLayer(layer) : nullptr;
}

int CGameMovieStage::GetLanguage() { return g_Language; }

}  // namespace Sample
