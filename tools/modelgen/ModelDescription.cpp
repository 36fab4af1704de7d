/*
 * Turns the text form of a model into parts, one statement per line. ParseDescription strips
 * comments, takes the first word and hands the rest of the line to one Parser, which checks the
 * arguments, calls the shape functions and appends their parts to the caller's vector. The parser
 * carries the current colour from line to line, and place and move act on the last part, so the
 * order of statements matters. The first bad line stops the parse with its number in the error.
 */
#include "ModelDescription.h"

#include <cmath>
#include <sstream>

#include "ModelShapes.h"

namespace modelgen {

namespace {

// Reads n finite numbers; false when there are fewer or one is no number.
bool Numbers(std::istringstream& in, float* out, int n) {
    for (int i = 0; i < n; ++i) {
        if (!(in >> out[i]) || !std::isfinite(out[i])) return false;
    }
    return true;
}

bool AtEnd(std::istringstream& in) {
    std::string rest;
    // Reading a word fails when nothing but white space is left.
    return !(in >> rest);
}

class Parser {
public:
    explicit Parser(std::vector<Part>& parts) : m_parts(parts) {}

    // One statement; an empty string when it is good, else what is wrong with it.
    std::string Statement(const std::string& word, std::istringstream& in) {
        // Nine values are the most a statement takes, which is what place needs.
        float v[9];
        std::string name;
        if (word == "color") {
            if (!Numbers(in, v, 4)) return "color needs r g b a";
            for (int i = 0; i < 4; ++i) {
                // Checked before the casts below, as converting an out-of-range float to an 8-bit
                // integer is undefined. Fractions within the range are cut: 127.9 becomes 127.
                if (v[i] < 0 || v[i] > 255) return "a colour component lies outside 0..255";
            }
            m_color = Color(std::uint8_t(v[0]), std::uint8_t(v[1]), std::uint8_t(v[2]), std::uint8_t(v[3]));
        } else if (word == "floor") {
            if (!(in >> name) || !Numbers(in, v, 5)) return "floor needs a material, x0 z0 x1 z1 and y";
            m_parts.push_back(Floor(name, v[0], v[1], v[2], v[3], v[4], m_color));
        } else if (word == "ramp") {
            if (!(in >> name) || !Numbers(in, v, 6)) return "ramp needs a material, x0 z0 x1 z1, y0 and y1";
            m_parts.push_back(Ramp(name, v[0], v[1], v[2], v[3], v[4], v[5], m_color));
        } else if (word == "box") {
            if (!(in >> name) || !Numbers(in, v, 6)) return "box needs a material, a centre and a size";
            m_parts.push_back(Box(name, Vector3(v[0], v[1], v[2]), Vector3(v[3], v[4], v[5]), m_color));
        } else if (word == "bar") {
            int frames = 0;
            // The count is read as an integer, so 2.5 yields 2 and leaves .5 behind, which AtEnd
            // then reports as extra words.
            if (!(in >> name) || !Numbers(in, v, 2) || !(in >> frames) || frames < 1) {
                return "bar needs a material, a length, a width and at least one frame";
            }
            m_parts.push_back(SkinnedBar(name, v[0], v[1], frames, m_color));
        } else if (word == "walker") {
            int frames = 0;
            if (!(in >> name) || !Numbers(in, v, 1) || v[0] <= 0 || !(in >> frames) || frames < 1) {
                return "walker needs a material, a height above 0 and at least one frame";
            }
            m_parts.push_back(Walker(name, v[0], frames, m_color));
        } else if (word == "place") {
            if (m_parts.empty()) return "place comes before any shape";
            if (!Numbers(in, v, 9)) return "place needs a translation, a rotation and a scale";
            // The values replace the part's transform, so a second place overrides the first
            // instead of adding to it.
            Part& part = m_parts.back();
            part.translation = Vector3(v[0], v[1], v[2]);
            part.rotation = Vector3(v[3], v[4], v[5]);
            part.scale = Vector3(v[6], v[7], v[8]);
        } else if (word == "move") {
            int frames = 0;
            if (m_parts.empty()) return "move comes before any shape";
            if (!(in >> name) || !(in >> frames) || frames < 1 || !Numbers(in, v, 3)) {
                return "move needs a name, at least one frame and a delta";
            }
            // The frames are built now from the part's current placement; a place after this line
            // leaves them as they are.
            AddMoveAnim(m_parts.back(), name, frames, Vector3(v[0], v[1], v[2]));
        } else {
            return "unknown statement " + word;
        }
        // The model file stores a material in 32 bytes and an animation name in 16, each with a
        // closing NUL, and the writer would cut longer names silently. Statements without a name
        // pass with an empty one. The part has already been added by this point.
        if (name.size() > (word == "move" ? 15u : 31u)) return "the name " + name + " is too long";
        return AtEnd(in) ? std::string() : "extra words after " + word;
    }

private:
    std::vector<Part>& m_parts;
    // Opaque white until the first color statement.
    Color m_color = Color(255, 255, 255, 255);
};

}  // namespace

// New parts are appended to what the vector holds. After a failure it keeps the parts added so
// far, so a caller should use them only when the result is true.
bool ParseDescription(const std::string& text, std::vector<Part>& parts, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    Parser parser(parts);
    // Blank and comment lines are counted too, so the number matches the one an editor shows.
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::string word;
        if (!(in >> word)) continue;
        const std::string problem = parser.Statement(word, in);
        if (!problem.empty()) {
            error = "line " + std::to_string(number) + ": " + problem;
            return false;
        }
    }
    return true;
}

}  // namespace modelgen
