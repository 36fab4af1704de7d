// One small file of each format and variant that the engine's image readers accept, and a few that
// they refuse at a late check: the starting corpus of the image fuzz target.
#pragma once

#include <string>
#include <vector>

#include "ImageWriter.h"

namespace imagegen {

struct NamedImage {
    std::string name;  // file name with the format's extension
    Bytes bytes;
};

std::vector<NamedImage> ReaderSeeds();

}  // namespace imagegen
