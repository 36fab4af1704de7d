// scriptpack <source-folder> <archive-file>: packs the Squirrel sources of a folder into one script
// archive under the build's pass phrase (file order: see ScriptPacker.h).
#include "ScriptArchive.h"
#include "ScriptPacker.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Writes bytes to a temporary file next to path, then renames it over path.
bool WriteArchive(const fs::path& path, const std::string& bytes, std::string& error) {
    std::error_code ec;
    // A bare file name has no parent to create, and a folder that already exists is not an error
    // here.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    if (ec) {
        error = "cannot create " + path.parent_path().string() + ": " + ec.message();
        return false;
    }
    // Keeping the temporary file in the target's folder keeps the rename within one directory;
    // "game.dat" is written first as "game.dat.tmp".
    const fs::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // The close must come before the test, because buffered bytes may fail only when flushed,
        // and before the rename, which should see a complete file.
        out.close();
        if (!out) {
            fs::remove(temp, ec);
            error = "cannot write " + temp.string();
            return false;
        }
    }
    // Replaces an existing archive in one step; until then the earlier archive is untouched, and a
    // failure removes only the temporary file.
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        error = "cannot rename " + temp.string() + " to " + path.string();
        return false;
    }
    return true;
}

}  // namespace

// The line map goes to standard output only once the archive is in place, while errors go to
// standard error with status 1, or 2 for wrong usage.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: scriptpack <source-folder> <archive-file>\n");
        return 2;
    }
    Tools::CScriptPacker packer;
    std::string error;
    if (!packer.Collect(argv[1], error)) {
        std::fprintf(stderr, "scriptpack: %s\n", error.c_str());
        return 1;
    }
    std::string archive;
    if (!Sample::PackScriptArchive(Sample::ArchivePassPhrase(), packer.Concatenate(), archive)) {
        std::fprintf(stderr, "scriptpack: the sources of %s are too large for an archive\n", argv[1]);
        return 1;
    }
    if (!WriteArchive(argv[2], archive, error)) {
        std::fprintf(stderr, "scriptpack: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s", packer.LineMap().c_str());
    return 0;
}
