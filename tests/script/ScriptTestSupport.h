// Small helpers for the script tests: reading a file, the hostile-script table.
#pragma once

#include <string>

namespace ScriptTest {

std::string ReadFile(const std::string& path);

// The hostile-script table (hostile/hostile.nut) behind the table `vmOwnNames` of the root-table
// names that the VM's own libraries define, opened as the script host opens them.
std::string HostileScript();

}  // namespace ScriptTest
