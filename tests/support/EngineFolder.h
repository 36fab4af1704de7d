// A working folder for the engine, removed with its contents: USRDIR/ with what the sound manager
// and the renderer need to start (sound banks, shader sources, the water normal map) and SAVEDATA/,
// logs/, and runtime/ (mode 0700, for XDG_RUNTIME_DIR).
#pragma once

#include <filesystem>
#include <string>

#include "ScratchDir.h"

namespace testsupport {

class EngineFolder {
public:
    // The engine's data (sound/, shaders/ and images/) copied from a built data set's USRDIR, or with
    // dataSetUsrdir empty put together: the sound tests' banks (when built), the demo's shader
    // sources and imagegen's water normal map. The folder is made in parent (empty: the system's
    // temporary folder).
    explicit EngineFolder(const std::string& dataSetUsrdir = {}, const std::filesystem::path& parent = {});

    const std::string& Path() const { return m_path; }
    std::string Runtime() const { return m_path + "/runtime"; }
    // Writes bytes to Path()/relative, creating the folders in between; throws when it cannot.
    void Write(const std::string& relative, const std::string& bytes) const;
    // Packs the script text with the packer as the script archive USRDIR/scripts/all.bnut.a; false
    // when packing fails.
    bool WriteScriptArchive(const std::string& text) const;

private:
    ScratchDir m_dir;
    std::string m_path;
};

}  // namespace testsupport
