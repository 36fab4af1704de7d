/*
 * Builds the folder in one of two ways after making the parts common to both: with a data set,
 * three of its folders are copied and construction ends there; without one, banks, shaders and a
 * generated water map are gathered separately. Script packing is a later, optional step on the
 * finished folder.
 */
#include "EngineFolder.h"

#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>

#include "ChildProcess.h"
#include "ImageWriter.h"

namespace testsupport {

namespace {

namespace fs = std::filesystem;

constexpr const char* kWaterNormalMap = "USRDIR/images/model/water/normal01.dds";

}  // namespace

// m_path is read from m_dir, so m_dir must stay declared before it.
EngineFolder::EngineFolder(const std::string& dataSetUsrdir, const std::filesystem::path& parent)
    : m_dir(parent), m_path(m_dir.Path().string()) {
    // This also makes USRDIR, which the copies below need, since fs::copy creates the target
    // folder but not its parents.
    fs::create_directories(m_dir.Path() / "USRDIR/SAVEDATA");
    fs::create_directories(m_dir.Path() / "logs");
    if (mkdir(Runtime().c_str(), 0700) != 0) {
        throw std::runtime_error("cannot make " + Runtime());
    }
    if (!dataSetUsrdir.empty()) {
        for (const char* folder : {"sound", "shaders", "images"}) {
            fs::copy(fs::path(dataSetUsrdir) / folder, m_dir.Path() / "USRDIR" / folder,
                     fs::copy_options::recursive);
        }
        return;
    }
    // The sound tests' banks, which the sound manager needs to start (built with them).
    const fs::path banks = fs::path(QZ_TEST_BINARY_DIR) / "tests/sound/banks";
    // Without built banks the folder simply has no USRDIR/sound.
    if (fs::exists(banks)) {
        fs::copy(banks, m_dir.Path() / "USRDIR/sound", fs::copy_options::recursive);
    }
    fs::copy(fs::path(QZ_TEST_SOURCE_DIR) / "demo/shaders", m_dir.Path() / "USRDIR/shaders",
             fs::copy_options::recursive);
    const fs::path water = m_dir.Path() / kWaterNormalMap;
    fs::create_directories(water.parent_path());
    if (!imagegen::WriteFile(water.string(), imagegen::WaterNormalMap())) {
        throw std::runtime_error("cannot write " + water.string());
    }
}

void EngineFolder::Write(const std::string& relative, const std::string& bytes) const {
    m_dir.Write(relative, bytes);
}

bool EngineFolder::WriteScriptArchive(const std::string& text) const {
#ifdef QZ_SCRIPTPACK
    // A failed write throws; only the packer's own failure gives false.
    Write("script-sources/00_main.nut", text);
    fs::create_directories(m_dir.Path() / "USRDIR/scripts");
    return RunProcess({QZ_SCRIPTPACK, m_path + "/script-sources", m_path + "/USRDIR/scripts/all.bnut.a"})
               .exitCode == 0;
#else
    (void)text;
    return false;
#endif
}

}  // namespace testsupport
