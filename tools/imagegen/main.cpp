// imagegen: writes the demo's generated images and the image readers' seed files.
//   imagegen water-normal <out.dds>   flat water normal map, 64 x 64, 24-bit, 7 levels
//   imagegen seeds <folder>           one small file per format and variant the readers know
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "ImageSeeds.h"
#include "ImageWriter.h"

namespace {

int CannotWrite(const std::string& path) {
    std::fprintf(stderr, "imagegen: cannot write %s\n", path.c_str());
    return 1;
}

int WriteSeeds(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const imagegen::NamedImage& seed : imagegen::ReaderSeeds()) {
        const std::string path = (folder / seed.name).string();
        if (seed.bytes.empty() || !imagegen::WriteFile(path, seed.bytes)) {
            return CannotWrite(path);
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "water-normal") == 0) {
        return imagegen::WriteFile(argv[2], imagegen::WaterNormalMap()) ? 0 : CannotWrite(argv[2]);
    }
    if (argc == 3 && std::strcmp(argv[1], "seeds") == 0) {
        return WriteSeeds(argv[2]);
    }
    std::fprintf(stderr, "usage: imagegen water-normal <out.dds> | imagegen seeds <folder>\n");
    return 2;
}
