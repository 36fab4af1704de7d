// The text form of a model: one statement per line, '#' starts a comment.
//   color <r> <g> <b> <a>                              colour of the shapes that follow (0..255)
//   floor <material> <x0> <z0> <x1> <z1> <y>
//   ramp <material> <x0> <z0> <x1> <z1> <y0> <y1>
//   box <material> <cx> <cy> <cz> <sx> <sy> <sz>
//   bar <material> <length> <width> <frames>          skinned, animations "idle" and "bend"
//   walker <material> <height> <frames>               skinned figure, animations "idle" and "walk"
//   place <tx> <ty> <tz> <rx> <ry> <rz> <sx> <sy> <sz> transform of the last shape (degrees)
//   move <name> <frames> <dx> <dy> <dz>                mesh animation of the last shape, from its
//                                                      placement to placement + delta
#pragma once

#include <string>
#include <vector>

#include "ModelWriter.h"

namespace modelgen {

// The parts the text describes; false with "line <n>: <what is wrong>" in error.
bool ParseDescription(const std::string& text, std::vector<Part>& parts, std::string& error);

}  // namespace modelgen
