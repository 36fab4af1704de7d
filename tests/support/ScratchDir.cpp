/*
 * Makes a uniquely named folder and writes files below it. On destruction it first restores the
 * owner's rights on the subfolders, then deletes the tree; errors are swallowed there because a
 * destructor must not throw.
 */
#include "ScratchDir.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>

namespace testsupport {

ScratchDir::ScratchDir(const std::filesystem::path& parent) {
    const std::filesystem::path folder = parent.empty() ? std::filesystem::temp_directory_path() : parent;
    std::string pattern = (folder / "qztest-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real folder name only after it
    // succeeds.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed for " + pattern);
    }
    m_path = pattern;
}

ScratchDir::~ScratchDir() {
    // A test may have taken the rights to a folder inside away; give them back so that all goes.
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // The iterator enters a folder on the next increment, after its rights are back. Links are
        // skipped because chmod would follow them to a target outside.
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
            chmod(it->path().c_str(), 0700);
        }
    }
    std::filesystem::remove_all(m_path, ignored);
}

void ScratchDir::Write(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path path = m_path / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace testsupport
