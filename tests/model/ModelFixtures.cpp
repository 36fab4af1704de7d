/*
 * Supplies the model tests with byte buffers and ready-made part lists; each opening takes a fresh
 * copy, so the caller's vector may change or go away afterwards.
 */
#include "ModelFixtures.h"

#include <cstring>

namespace modeltest {

QZW::ModelBytes ExactCopy(const std::vector<std::uint8_t>& bytes) {
    auto* copy = new std::uint8_t[bytes.size()];
    // An empty vector may have a null data(), which memcpy must not be given even for zero bytes;
    // the zero-length new still yields a pointer that delete[] accepts.
    if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
    return QZW::ModelBytes(copy, [](const std::uint8_t* p) { delete[] p; });
}

bool OpenCopy(QZW::CQzModelFile& file, const std::vector<std::uint8_t>& bytes) {
    return file.Open(ExactCopy(bytes), bytes.size());
}

std::vector<modelgen::Part> EveryBlockParts() {
    modelgen::Part ramp = modelgen::Ramp("ramp", 0, 0, 4, 2, 0, 2, kWhite);
    modelgen::AddMoveAnim(ramp, "move", 4, modelgen::Vector3(0, 0, 3));
    modelgen::Part both = modelgen::SkinnedBar("both", 4.0f, 1.0f, 3, kWhite);
    modelgen::AddMoveAnim(both, "move", 2, modelgen::Vector3(0, 1, 0));
    return {modelgen::Floor("floor", 0, 0, 10, 10, 0, kWhite), ramp, both,
            modelgen::SkinnedBar("skin", 2.0f, 0.5f, 5, kWhite),
            modelgen::Box("box", modelgen::Vector3(5, 1, 5), modelgen::Vector3(2, 2, 2), kWhite)};
}

}  // namespace modeltest
