// The process's online facade (see SteamFacade), reached through GetInstance by the boot and the
// script bindings; everything else takes an ISteam&.
#pragma once

#include "mox/Singleton.h"
#include "mox/SteamFacade.h"

namespace mox {

class Steam : public SteamFacade, public Singleton<Steam> {
public:
    explicit Steam(std::string accountFile = "") : SteamFacade(std::move(accountFile)) {}
    ~Steam() override = default;
};

}  // namespace mox
