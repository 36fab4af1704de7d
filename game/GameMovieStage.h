// The movie player's view of the game: the 18 layers of the game draw task and the language code.
#pragma once

#include "IQzMovieManager.h"

namespace Sample {

class CGameMovieStage : public QZW::IQzMovieStage {
public:
    int GetLayerCount() override;
    // Null while there is no game draw task.
    QZW::CQzScreen* GetLayerScreen(int layer) override;
    int GetLanguage() override;
};

}  // namespace Sample
