// The network record classes: views of the network database ("SQ_NetworkDatabase",
// "SQ_NetSession", "SQ_NetBattle") and one class per record ("CSqNetMemberSlot",
// "SQ_NetCharaState", "SQ_NetBattlerInfo", "SQ_CourseInfo", "SQ_BattleInfo", "SQ_BattleProsParam",
// "SQ_NetSessionParam"). Records handed out by methods are the live records of the database (or of
// the instance they came from); records the scripts construct are their own.
#pragma once

#include <sqrat.h>

namespace Sample {

// The database views and the record classes up to "SQ_BattleProsParam", in registration order.
void RegisterNetRecordClasses(HSQUIRRELVM vm, Sqrat::RootTable& root);
// "SQ_NetSessionParam", which registers later among the lobby classes.
void RegisterNetSessionParamClass(HSQUIRRELVM vm, Sqrat::RootTable& root);

}  // namespace Sample
