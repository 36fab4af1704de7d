// The engine binary's boot with the save file, beyond the engine tests' cases: a missing save folder
// is created and the first image written into it; a short file and a file of a newer version are
// left exactly as they were.
#include "EngineProcess.h"
#include "SaveData.h"

#include "CoreTestSupport.h"
#include "Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

using namespace Sample;
namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string> Environment(const EngineFolder& folder) {
    return {{"XDG_RUNTIME_DIR", folder.Runtime()},
            {"SDL_AUDIODRIVER", "dummy"},
            {"SDL_VIDEODRIVER", "x11"},
            {"QZ_DIALOG_SCRIPT", "ok"},
            {"QZ_FRAME_TRACE", "1"},
            {"MESA_GL_VERSION_OVERRIDE", ""}};
}

std::string Bytes(const SaveImage& image, std::size_t size = kSaveDataSize) {
    return std::string(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(size));
}

SaveImage Sealed(SaveData data) {
    data.Seal();
    return data.ToBytes();
}

struct Case {
    std::string name;
    bool folder;  // USRDIR/SAVEDATA exists before the start
    bool file;    // and holds SAVE00.BIN with these bytes
    std::string bytes;
    bool kept;              // the file must be unchanged afterwards
    std::int16_t volumeSE;  // otherwise: a valid image with this VolumeSE
};

std::vector<Case> Cases() {
    SaveData loadable;
    loadable.VolumeSE = 3;
    SaveData newer;
    newer.version = 5;
    return {
        {"NoFolder", false, false, "", false, 7},
        {"ShortFile", true, true, Bytes(Sealed(loadable), kSaveDataSize - 1), true, 0},
        {"NewerVersion", true, true, Bytes(Sealed(newer)), true, 0},
    };
}

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class BootSave : public ::testing::TestWithParam<Case> {};

TEST_P(BootSave, CreatesTheFolderOrKeepsAFileItCannotLoad) {
    const Case& c = GetParam();
    EngineFolder folder;
    const fs::path saveFolder = fs::path(folder.Path()) / "USRDIR/SAVEDATA";
    const fs::path savePath = saveFolder / "SAVE00.BIN";
    if (!c.folder) {
        fs::remove_all(saveFolder);
    }
    if (c.file) {
        std::ofstream(savePath, std::ios::binary) << c.bytes;
    }
    {
        EngineProcess engine(folder.Path(), Environment(folder));
        ASSERT_TRUE(engine.WaitForOutput("frame 30 ")) << engine.Output();
    }  // the boot is over: the engine is ended here

    const std::string after = testsupport::ReadFile(savePath);
    if (c.kept) {
        EXPECT_EQ(after, c.bytes);
        return;
    }
    ASSERT_EQ(after.size(), kSaveDataSize);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(after.data());
    ASSERT_TRUE(SaveData::IsValid(bytes, after.size()));
    SaveData image;
    image.FromBytes(bytes);
    EXPECT_EQ(image.VolumeSE, c.volumeSE);
    EXPECT_EQ(image.VolumeBGM, 7);
}

INSTANTIATE_TEST_SUITE_P(Files, BootSave, ::testing::ValuesIn(Cases()), coretest::CaseName<Case>);

}  // namespace
