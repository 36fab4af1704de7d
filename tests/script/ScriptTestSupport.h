// The script tests' hostile-script table.
#pragma once

#include <string>

namespace ScriptTest {

// The hostile-script table (hostile/hostile.nut) behind the table `vmOwnNames` of the root-table
// names that the VM's own libraries define, opened as the script host opens them.
std::string HostileScript();

}  // namespace ScriptTest
