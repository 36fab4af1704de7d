// A scratch working folder holding USRDIR/ for the test's lifetime (the file manager reads there).
#pragma once

#include <filesystem>
#include <fstream>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../support/ScratchDir.h"

namespace scenetest {

// The working directory belongs to the whole process, so while one of these objects lives, every
// relative path resolves inside its scratch folder. Nested objects must end in reverse order of
// creation, or the wrong path is restored.
class DataFolder {
public:
    DataFolder() : m_previous(std::filesystem::current_path()) {
        std::filesystem::create_directories(m_dir.Path() / "USRDIR/images");
        std::filesystem::current_path(m_dir.Path());
    }
    // The members are destroyed after this body, so the process has already left the scratch
    // folder when m_dir goes.
    ~DataFolder() { std::filesystem::current_path(m_previous); }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
    // Writes USRDIR/<name>, creating its folders.
    void Write(const std::string& name, std::string_view bytes) {
        const std::filesystem::path path = m_dir.Path() / "USRDIR" / name;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the bytes can be read back
        // as soon as Write returns.
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }
    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

private:
    testsupport::ScratchDir m_dir;
    std::filesystem::path m_previous;
};

}  // namespace scenetest
