// Stand-in for the movie manager: it starts and steps.
#pragma once

#include "IQzGameManager.h"
#include "standin/IQzMovieManager.h"

namespace Sample {
namespace StandIn {

class CMovieManager : public QZW::IQzMovieManager, public QZW::CQzManagerBase {
public:
    void Update() override {}
};

}  // namespace StandIn
}  // namespace Sample
