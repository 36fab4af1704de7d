// The lobby record classes: the server's order records ("SQ_RoomCreateObj", "SQ_RoomSearchObj",
// "SQ_RoomConnectObj", "SQ_NetRequestFriendObj"), one game's settings ("SQ_RoomInfo") and the id
// list of a search update ("SQ_SearchUpdateObj"). Records the server hands out are its own, so what
// the scripts write is what the next order uses.
#pragma once

#include <sqrat.h>

#include <cstdint>

namespace Sample {

struct SQ_SearchUpdateObj {
    static constexpr int kIdCount = 20;

    std::int32_t UpdateNum = 0;
    std::int32_t IDs[kIdCount] = {};

    // Appends id while fewer than 20 are held (UpdateNum taken as unsigned).
    void AddID(std::int32_t id);
};

// "SQ_RoomInfo", "SQ_RoomCreateObj", "SQ_RoomSearchObj", "SQ_RoomConnectObj",
// "SQ_NetRequestFriendObj", in that order.
void RegisterLobbyRecordClasses(HSQUIRRELVM vm, Sqrat::RootTable& root);
void RegisterSearchUpdateClass(HSQUIRRELVM vm, Sqrat::RootTable& root);

}  // namespace Sample
