#include "standin/StandInManagers.h"

namespace Sample {
namespace StandIn {

void CSoundManager::Init(QZW::IQzGameManager* owner) {
    CQzManagerBase::Init(owner);
    m_ready = true;
}

}  // namespace StandIn
}  // namespace Sample
