#include "ScriptPacker.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace Tools {
namespace {

bool ReadWholeFile(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool EndsWithNewline(const std::string& text) { return !text.empty() && text.back() == '\n'; }

std::size_t CountLines(const std::string& text) {
    std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    return EndsWithNewline(text) ? lines : lines + 1;
}

}  // namespace

bool CScriptPacker::Collect(const std::string& folder, std::string& error) {
    m_sources.clear();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        error = "not a folder: " + folder;
        return false;
    }
    const fs::path root(folder);
    std::vector<std::string> paths;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_symlink(ec) || !it->is_regular_file(ec) || it->path().extension() != ".nut") continue;
        paths.push_back(fs::relative(it->path(), root, ec).generic_string());
    }
    if (ec) {
        error = "cannot list " + folder + ": " + ec.message();
        return false;
    }
    if (paths.empty()) {
        error = "no .nut sources in " + folder;
        return false;
    }
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths) {
        ScriptSource source{path, {}};
        if (!ReadWholeFile(root / path, source.text)) {
            error = "cannot read " + (root / path).string();
            m_sources.clear();
            return false;
        }
        m_sources.push_back(std::move(source));
    }
    return true;
}

std::string CScriptPacker::Concatenate() const {
    std::string unit;
    for (const ScriptSource& source : m_sources) {
        unit += source.text;
        if (!EndsWithNewline(source.text)) unit += '\n';
    }
    return unit;
}

std::string CScriptPacker::LineMap() const {
    std::ostringstream map;
    std::size_t first = 1;
    for (const ScriptSource& source : m_sources) {
        const std::size_t lines = CountLines(source.text);
        map << source.relativePath << ": lines " << first << '-' << first + lines - 1 << '\n';
        first += lines;
    }
    return map.str();
}

}  // namespace Tools
