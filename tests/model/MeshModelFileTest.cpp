// Mesh models read through the file manager from USRDIR/: a missing file and a damaged one fail
// with their traces, a good one gives its parts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../support/ScratchDir.h"
#include "CoreTestSupport.h"
#include "IQzModelMaterialSource.h"
#include "ModelFixtures.h"
#include "QzFileManager.h"
#include "QzMemoryManager.h"
#include "SqMeshModel.h"

namespace {

// Supplies a material for whatever name a model asks for and reports each update as finished at
// once, so loading depends on the model file alone.
class AllMaterials : public QZW::IQzModelMaterialSource {
public:
    std::unique_ptr<QZW::CQzMaterial> CreateMaterial(const std::string& name, bool, bool) override {
        auto material = std::make_unique<QZW::CQzMaterial>();
        material->name = name;
        return material;
    }
    bool UpdateAsync(QZW::CQzMaterial&) override { return true; }
};

// The memory manager lives for the whole suite, while each test gets its own scratch folder, file
// manager and model. m_materials is declared before m_model so that it is destroyed after the
// model that points to it.
class MeshModelFile : public ::testing::Test {
protected:
    static void SetUpTestSuite() { MemManInit(); }
    static void TearDownTestSuite() { MemManShutdown(); }

    // The file manager reads below USRDIR/ of the working folder.
    void SetUp() override {
        // Saved before the switch, because the working folder belongs to the whole process and
        // TearDown must restore it.
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_scratch.Path());
        m_model.SetMaterialSource(&m_materials);
    }
    void TearDown() override {
        // Releases the model while its material source still exists, then leaves the scratch
        // folder before m_scratch is destroyed.
        m_model.ReleaseResource();
        std::filesystem::current_path(m_previous);
    }

    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        // The string is built from an iterator pair, so zero bytes in the model data are kept.
        m_scratch.Write("USRDIR/" + name, std::string(bytes.begin(), bytes.end()));
    }

    testsupport::ScratchDir m_scratch;
    QZW::Win::CQzFileManager m_files;
    AllMaterials m_materials;
    QZW::CSqMeshModel m_model;
    std::filesystem::path m_previous;
};

TEST_F(MeshModelFile, GoodFileGivesItsParts) {
    Write("model/stage.bin", modelgen::WriteModel(modeltest::EveryBlockParts()).bytes);
    EXPECT_TRUE(m_model.LoadBin(m_files, "model/stage.bin", false, true));
    EXPECT_EQ(m_model.GetParts().size(), 5u);
    EXPECT_EQ(m_model.GetKeptFileCount(), 1);
    // Loading again appends; each load's file stays with its own parts.
    EXPECT_TRUE(m_model.LoadBin(m_files, "model/stage.bin", false, true));
    EXPECT_EQ(m_model.GetParts().size(), 10u);
    EXPECT_EQ(m_model.GetKeptFileCount(), 2);
}

TEST_F(MeshModelFile, MissingAndDamagedFilesFail) {
    std::vector<std::uint8_t> bytes = modelgen::WriteModel(modeltest::EveryBlockParts()).bytes;
    // Losing one byte cuts into the last of the five records, which the trace counts from 0 as
    // record 4.
    bytes.pop_back();
    Write("model/short.bin", bytes);
    // Must exist before the first load, as the checks below search the traces of both.
    coretest::DebugCapture trace;
    EXPECT_FALSE(m_model.LoadBin(m_files, "model/none.bin", false, true));
    EXPECT_NE(trace.Text().find("CSqMeshModel.LoadFile Error0!! model/none.bin\n"), std::string::npos);
    EXPECT_FALSE(m_model.LoadBin(m_files, "model/short.bin", false, true));
    EXPECT_NE(trace.Text().find("CSqMeshModel.LoadBin Error1!!\n"), std::string::npos);
    EXPECT_NE(trace.Text().find("model record 4:"), std::string::npos);
    // Four records come before the damaged one, yet the failed load leaves none of their parts
    // behind.
    EXPECT_TRUE(m_model.GetParts().empty());
}

}  // namespace
