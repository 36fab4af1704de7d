// Model files for the tests: generated with the writer and opened from an allocation of exactly
// their size, so AddressSanitizer reports any read past the end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ModelShapes.h"
#include "QzModelFile.h"

namespace modeltest {

// An exactly sized copy of bytes, owned by the returned pointer.
QZW::ModelBytes ExactCopy(const std::vector<std::uint8_t>& bytes);
// Opens an exactly sized copy of bytes.
bool OpenCopy(QZW::CQzModelFile& file, const std::vector<std::uint8_t>& bytes);

const modelgen::Color kWhite(255, 255, 255, 255);

// Static floor "floor", ramp "ramp" with a 4-frame mesh animation "move", skinned bar "both" with
// a 2-frame "move" (both blocks), skinned bar "skin", static box "box": every kind of record, and a
// record after each kind of block.
std::vector<modelgen::Part> EveryBlockParts();

}  // namespace modeltest
