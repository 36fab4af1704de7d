// A fresh folder under the system's temporary folder for one test, removed with its contents.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

class ScratchDir {
public:
    // A new folder in parent (empty: the system's temporary folder); throws std::runtime_error when
    // none can be made.
    explicit ScratchDir(const std::filesystem::path& parent = {});
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

    // Writes bytes to Path()/relative, creating the folders in between; throws when it cannot.
    void Write(const std::string& relative, const std::string& bytes) const;

private:
    std::filesystem::path m_path;
};

}  // namespace testsupport
