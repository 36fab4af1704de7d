// Collects a folder of Squirrel sources into the text of one compilation unit.
//
// File order: every regular file whose name ends in ".nut", in the folder and all its subfolders
// (symbolic links are not followed), sorted by its path relative to the folder, written with "/"
// separators and compared byte by byte. So "a.nut" < "a/b.nut" < "b.nut", and a numeric prefix
// ("00_init.nut", "10_game.nut") fixes the order of top-level statements. Each file's text is
// appended as it is; a newline is added after a file that does not end with one.
#pragma once

#include <string>
#include <vector>

namespace Tools {

struct ScriptSource {
    std::string relativePath;  // "/"-separated, relative to the source folder
    std::string text;
};

class CScriptPacker {
public:
    // Reads the sources of folder in the order above. False with a message in error when the folder
    // cannot be read, holds no source, or a source cannot be read.
    bool Collect(const std::string& folder, std::string& error);

    // The compilation unit: the sources concatenated in order.
    std::string Concatenate() const;

    // One line per source: "<relative path>: lines <first>-<last>" (lines of the compilation unit),
    // so compile errors that name the archive can be traced back to a file.
    std::string LineMap() const;

private:
    std::vector<ScriptSource> m_sources;
};

}  // namespace Tools
