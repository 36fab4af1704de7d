// modelgen <description> <output>: writes the mesh-model file that the description's text gives
// (see ModelDescription.h), then reads it back as the engine does to check it.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "ModelDescription.h"
#include "QzModelFile.h"

namespace {

int Build(const std::string& descriptionPath, const std::string& outputPath) {
    // Binary mode hands the text to the parser byte for byte, with no line-ending translation.
    std::ifstream file(descriptionPath, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "modelgen: cannot read %s\n", descriptionPath.c_str());
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<modelgen::Part> parts;
    std::string error;
    if (!modelgen::ParseDescription(text, parts, error)) {
        std::fprintf(stderr, "modelgen: %s: %s\n", descriptionPath.c_str(), error.c_str());
        return 1;
    }
    const modelgen::ModelImage image = modelgen::WriteModel(parts);
    QZW::CQzModelFile check;
    // The image is opened before the output file is touched, so a model that does not read back
    // leaves an earlier output as it was. The lambda frees nothing: image owns the bytes and,
    // being declared before check, outlives it.
    if (!check.Open(QZW::ModelBytes(image.bytes.data(), [](const std::uint8_t*) {}), image.bytes.size())) {
        std::fprintf(stderr, "modelgen: the written model does not read back: %s\n",
                     check.GetError().c_str());
        return 1;
    }
    std::ofstream out(outputPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.bytes.data()),
              static_cast<std::streamsize>(image.bytes.size()));
    // Closing flushes buffered bytes, so the one test after it covers a failed open, write or
    // flush.
    out.close();
    if (!out) {
        std::fprintf(stderr, "modelgen: cannot write %s\n", outputPath.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

// Exit status 2 means wrong usage, 1 a failure already reported by Build, and 0 a written and
// checked model.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: modelgen <description> <output>\n");
        return 2;
    }
    return Build(argv[1], argv[2]);
}
