// Reading a whole file in a test.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// The file's bytes; empty when it is missing or cannot be read.
std::string ReadFile(const std::filesystem::path& path);

}  // namespace testsupport
