// The engine binary draws what a small script, and what the demo, queues: its window is read back
// under Xvfb.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "EngineProcess.h"
#include "SaveData.h"
#include "ImageWriter.h"
#include "ModelShapes.h"
#include "XWindowDriver.h"

namespace {

using Rgb = std::array<int, 3>;

const Rgb kGrey = {40, 40, 40};

// The script: every frame a grey background, a triangle with three corner colours, two
// overlapping squares on layers 0 and 2 (layer 2 drawn later), a line, one debug glyph and one
// damage digit (a textured quad in its colour); "drawn" once frames are shown.
const char* const kScript = R"(
local frames = 0;
function V(x, y) { return Vector3().Set(x, y, 0.0); }
function C(r, g, b) { return Color().Set(r, g, b, 255); }
function Square(x, y, size, color, layer) {
  local m = Matrix();
  SQ_AppendPrim(m, V(x, y), V(x + size, y), V(x, y + size), color, color, color, layer, null);
  SQ_AppendPrim(m, V(x + size, y), V(x + size, y + size), V(x, y + size), color, color, color, layer, null);
}
function SQUpdate(step) {
  local m = Matrix();
  Square(0, 0, 1280, C(40, 40, 40), 0);
  SQ_AppendPrim(m, V(100, 100), V(400, 100), V(100, 400), C(255, 0, 0), C(0, 255, 0), C(0, 0, 255), 0, null);
  Square(500, 100, 100, C(0, 255, 0), 2);
  Square(550, 150, 100, C(0, 0, 255), 0);
  SQ_AppendLine(m, V(100, 500.5), V(600, 500.5), C(255, 255, 0), 4);
  SQ_DebugPrint(800, 100, "A", C(255, 255, 255));
  SQ_DmgPrint(900, 300, "1", C(255, 0, 255));
  frames += 1;
  if (frames == 20) print("drawn\n");
}
)";

// Hostile but fair calls among the drawing of kScript's glyph and digit: in frame 2 two files
// that are no images are asked for (at once and in the background), and the fonts' textures are
// released by name; every frame text and a box are put at the largest coordinate.
const char* const kHostileScript = R"(
local frames = 0;
local request = -1;
function C(r, g, b) { return Color().Set(r, g, b, 255); }
function Background() {
  local m = Matrix();
  local grey = C(40, 40, 40);
  local a = Vector3().Set(0, 0, 0);
  local b = Vector3().Set(1280, 0, 0);
  local c = Vector3().Set(0, 1280, 0);
  local d = Vector3().Set(1280, 1280, 0);
  SQ_AppendPrim(m, a, b, c, grey, grey, grey, 0, null);
  SQ_AppendPrim(m, b, d, c, grey, grey, grey, 0, null);
}
function SQUpdate(step) {
  frames += 1;
  if (frames == 2) {
    print("damaged " + SQ_LoadTexture("images/junk.dds") + " " + SQ_LoadTexture("images/junk.tga") + "\n");
    request = SQ_LoadTextureAsync("images/junk.tga");
    SQ_ReleaseTexture("images/X68KFont.dds");
    SQ_ReleaseTexture("images/dmgnum.tga");
  }
  if (frames == 10) {
    print("async " + SQ_IsCompleteLoadTextureAsync(request) + " " + SQ_GetTextureFromRequestId(request) + "\n");
  }
  Background();
  SQ_DebugPrint(800, 100, "A", C(255, 255, 255));
  SQ_DmgPrint(900, 300, "1", C(255, 0, 255));
  SQ_DebugPrint(2147483647, 0, "AAAA", C(255, 255, 255));
  SQ_DmgPrint(2147483640, 0, "111", C(255, 255, 255));
  SQ_DrawBox(2147483647, 0, 1, 1, C(255, 255, 255), 0);
  if (frames == 20) print("drawn\n");
}
)";

// A panel model drawn three times on layer 6 over a red background: as loaded, with the material
// that GetMaterial gives set to an alpha priority no draw list has (so it is not drawn), and set to
// add onto what lies below; "drawn" once frames are shown.
const char* const kModelMaterialScript = R"(
local frames = 0;
local info = SqMaterialInfo();
info.shaderType = 5;
SQ_SetMaterialInfo("panel", info);
function V(x, y) { return Vector3().Set(x, y, 0.0); }
function Panel(x) {
  local m = CSqMeshModel();
  m.LoadBin("model/panel.bin", true, true);
  m.SetPos(x, 200.0, 0.0);
  m.SetScale(100.0, 100.0, 1.0);
  return m;
}
local plain = Panel(200.0);
local hidden = Panel(500.0);
hidden.GetMaterial("panel").SetAlphaPriority(4);
local added = Panel(800.0);
added.GetMaterial("panel").SetBlendMode(5);
function SQUpdate(step) {
  local m = Matrix();
  local red = Color().Set(200, 0, 0, 255);
  SQ_AppendPrim(m, V(0, 0), V(1280, 0), V(0, 720), red, red, red, 0, null);
  SQ_AppendPrim(m, V(1280, 0), V(1280, 720), V(0, 720), red, red, red, 0, null);
  plain.Draw(6);
  hidden.Draw(6);
  added.Draw(6);
  frames += 1;
  if (frames == 20) print("drawn\n");
}
)";

// A 128 x 128 debug font whose cell of "A" (row 4, column 1) is opaque white, the rest clear.
imagegen::Bytes FontImage() {
    imagegen::DdsDescription description;
    description.width = 128;
    description.height = 128;
    description.pixelFlags = imagegen::kDdsRgb | imagegen::kDdsAlpha;
    description.bitCount = 32;
    description.data.assign(128 * 128 * 4, 0);
    for (int y = 32; y < 40; ++y) {
        for (int x = 8; x < 16; ++x) {
            for (int c = 0; c < 4; ++c) description.data[std::size_t((y * 128 + x) * 4 + c)] = 0xFF;
        }
    }
    return imagegen::MakeDds(description);
}

// Damage digits 80 x 8 whose cell of "1" is opaque white, the rest clear.
imagegen::Bytes DigitImage() {
    imagegen::Bytes pixels(80 * 8 * 4, 0);
    for (int y = 0; y < 8; ++y) {
        for (int x = 8; x < 16; ++x) {
            for (int c = 0; c < 4; ++c) pixels[std::size_t((y * 80 + x) * 4 + c)] = 0xFF;
        }
    }
    return imagegen::MakeTga(2, 80, 8, 32, 0x28, pixels);
}

// The window's pixels, read with the X server's image call.
class WindowImage {
public:
    WindowImage(unsigned long window, int width, int height) {
        m_display = XOpenDisplay(nullptr);
        if (m_display != nullptr) {
            m_image =
                XGetImage(m_display, window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        }
    }
    ~WindowImage() {
        if (m_image != nullptr) XDestroyImage(m_image);
        if (m_display != nullptr) XCloseDisplay(m_display);
    }
    bool IsRead() const { return m_image != nullptr; }
    Rgb At(int x, int y) const {
        const unsigned long p = XGetPixel(m_image, x, y);
        return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
    }

private:
    Display* m_display = nullptr;
    XImage* m_image = nullptr;
};

testing::AssertionResult Near(const Rgb& actual, const Rgb& expected, int tolerance = 3) {
    for (std::size_t i = 0; i < 3; ++i) {
        if (std::abs(actual[i] - expected[i]) > tolerance) {
            return testing::AssertionFailure()
                   << "pixel (" << actual[0] << ", " << actual[1] << ", " << actual[2] << ") expected ("
                   << expected[0] << ", " << expected[1] << ", " << expected[2] << ")";
        }
    }
    return testing::AssertionSuccess();
}

// The engine on the script and the debug font, with the save image when given; read back once
// the script has drawn.
class EngineDraw : public testing::Test {
protected:
    void Start(const Sample::SaveData* save, const char* script = kScript) {
        ASSERT_TRUE(m_x.IsOpen()) << "no X display (DISPLAY is set by run_tests.sh)";
        ASSERT_TRUE(m_folder->WriteScriptArchive(script));
        ASSERT_TRUE(imagegen::WriteFile(m_folder->Path() + "/USRDIR/images/X68KFont.dds", FontImage()));
        ASSERT_TRUE(imagegen::WriteFile(m_folder->Path() + "/USRDIR/images/dmgnum.tga", DigitImage()));
        if (save != nullptr) {
            const Sample::SaveImage bytes = save->ToBytes();
            std::ofstream(m_folder->Path() + "/USRDIR/SAVEDATA/SAVE00.BIN", std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        ASSERT_NO_FATAL_FAILURE(Run("drawn"));
    }
    // Runs the engine on the folder and reads its window back once the output holds ready.
    void Run(const char* ready) {
        const std::map<std::string, std::string> environment = {{"XDG_RUNTIME_DIR", m_folder->Runtime()},
                                                                {"SDL_AUDIODRIVER", "dummy"},
                                                                {"SDL_VIDEODRIVER", "x11"},
                                                                {"QZ_DIALOG_SCRIPT", "ok"},
                                                                {"MESA_GL_VERSION_OVERRIDE", ""},
                                                                {"ASAN_OPTIONS", "detect_leaks=0"}};
        m_engine = std::make_unique<EngineProcess>(m_folder->Path(), environment);
        ASSERT_TRUE(m_engine->WaitForOutput(ready)) << m_engine->Output();
        for (int i = 0; i < 500 && m_window == 0; ++i) {
            m_window = m_x.FindWindow(m_engine->Pid());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_NE(m_window, 0u);
        ASSERT_TRUE(m_x.GetSize(m_window, m_width, m_height));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        m_image = std::make_unique<WindowImage>(m_window, m_width, m_height);
        ASSERT_TRUE(m_image->IsRead());
    }
    void TearDown() override {
        if (m_engine == nullptr) return;
        if (m_window != 0) m_x.RequestClose(m_window);
        EXPECT_EQ(m_engine->WaitForExit(), 0) << m_engine->Output();
    }
    Rgb At(int x, int y) const { return m_image->At(x, y); }

    XWindowDriver m_x;
    std::unique_ptr<EngineFolder> m_folder = std::make_unique<EngineFolder>();
    std::unique_ptr<EngineProcess> m_engine;
    unsigned long m_window = 0;
    int m_width = 0;
    int m_height = 0;
    std::unique_ptr<WindowImage> m_image;
};

TEST_F(EngineDraw, ScriptedPrimitivesLinesTextAndLayerOrder) {
    ASSERT_NO_FATAL_FAILURE(Start(nullptr));
    ASSERT_EQ(m_width, 1280) << "the checks assume the unscaled 1280 x 720 window";
    ASSERT_EQ(m_height, 720);
    // Near each corner of the triangle its own colour dominates; beyond its long edge, the background.
    EXPECT_GT(At(110, 110)[0], 200);
    EXPECT_GT(At(380, 110)[1], 200);
    EXPECT_GT(At(110, 380)[2], 200);
    EXPECT_TRUE(Near(At(390, 390), kGrey));
    // Layer 2's green square lies over layer 0's blue one where they overlap.
    EXPECT_TRUE(Near(At(575, 175), {0, 255, 0}));
    EXPECT_TRUE(Near(At(700, 175), kGrey));
    EXPECT_TRUE(Near(At(640, 240), {0, 0, 255}));
    // The line on layer 4 and the glyph cell of "A" in the debug font.
    EXPECT_TRUE(Near(At(350, 500), {255, 255, 0}));
    EXPECT_TRUE(Near(At(350, 503), kGrey));
    EXPECT_TRUE(Near(At(803, 103), {255, 255, 255}));
    EXPECT_TRUE(Near(At(812, 103), kGrey));
    // The digit's quad at scale 2: 16 x 16 pixels from (900, 300) in its colour.
    EXPECT_TRUE(Near(At(901, 301), {255, 0, 255}));
    EXPECT_TRUE(Near(At(914, 314), {255, 0, 255}));
    EXPECT_TRUE(Near(At(918, 308), kGrey));
    EXPECT_TRUE(Near(At(908, 318), kGrey));
}

TEST_F(EngineDraw, HostileCallsLeaveTheFontsAndTheGameRunning) {
    ASSERT_TRUE(imagegen::WriteFile(m_folder->Path() + "/USRDIR/images/junk.dds", imagegen::Bytes(64, 7)));
    ASSERT_TRUE(imagegen::WriteFile(m_folder->Path() + "/USRDIR/images/junk.tga", imagegen::Bytes(64, 7)));
    ASSERT_NO_FATAL_FAILURE(Start(nullptr, kHostileScript));
    ASSERT_EQ(m_width, 1280);
    const std::string output = m_engine->Output();
    EXPECT_NE(output.find("damaged -1 -1\n"), std::string::npos) << output;
    EXPECT_NE(output.find("async true -1\n"), std::string::npos) << output;
    EXPECT_NE(output.find("Texture Load Error!! [images/junk.dds]"), std::string::npos) << output;
    // The released font textures still draw the glyph and the digit.
    EXPECT_TRUE(Near(At(803, 103), {255, 255, 255}));
    EXPECT_TRUE(Near(At(812, 103), kGrey));
    EXPECT_TRUE(Near(At(901, 301), {255, 0, 255}));
    EXPECT_TRUE(Near(At(918, 308), kGrey));
}

TEST_F(EngineDraw, ModelMaterialsChangedThroughGetMaterial) {
    // A unit panel in the XY plane (the floor stood up), scaled to 100 x 100 pixels by the script.
    modelgen::Part panel = modelgen::Floor("panel", 0, 0, 1, 1, 0, modelgen::Color(0, 200, 0, 255));
    panel.rotation = modelgen::Vector3(-90, 0, 0);
    const std::vector<std::uint8_t> bytes = modelgen::WriteModel({panel}).bytes;
    m_folder->Write("USRDIR/model/panel.bin", std::string(bytes.begin(), bytes.end()));
    ASSERT_NO_FATAL_FAILURE(Start(nullptr, kModelMaterialScript));
    ASSERT_EQ(m_width, 1280);
    EXPECT_TRUE(Near(At(250, 250), {0, 200, 0}));
    EXPECT_TRUE(Near(At(310, 250), {200, 0, 0}));
    EXPECT_TRUE(Near(At(550, 250), {200, 0, 0}));    // not drawn
    EXPECT_TRUE(Near(At(850, 250), {200, 200, 0}));  // added onto the red
}

TEST_F(EngineDraw, LetterboxInAFourByThreeWindow) {
    Sample::SaveData save;
    save.Resolution = 3;  // 1280 x 1024
    save.Seal();
    ASSERT_NO_FATAL_FAILURE(Start(&save));
    ASSERT_EQ(m_width, 1280);
    ASSERT_EQ(m_height, 1024);
    // The 16:9 picture in rows 152..871, black bars above and below.
    EXPECT_TRUE(Near(At(640, 100), {0, 0, 0}));
    EXPECT_TRUE(Near(At(640, 950), {0, 0, 0}));
    EXPECT_TRUE(Near(At(640, 156), kGrey));
    EXPECT_TRUE(Near(At(640, 866), kGrey));
    EXPECT_TRUE(Near(At(350, 152 + 500), {255, 255, 0}));
    EXPECT_TRUE(Near(At(575, 152 + 175), {0, 255, 0}));
}

// Whether most pixels of the 5 x 5 patch around (x, y) have the colour (a grid line may cross it).
testing::AssertionResult MostlyNear(const WindowImage& image, int x, int y, const Rgb& colour) {
    int matching = 0;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) matching += Near(image.At(x + dx, y + dy), colour) ? 1 : 0;
    }
    if (matching >= 15) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << matching << " of 25 pixels around (" << x << ", " << y
           << ") match; the middle one: " << Near(image.At(x, y), colour).message();
}

// The demo data set as the build makes it: the stage lies on the world layer in its colours, and
// the walker, halfway up the ramp (rising by 1.5 from x = -1 to x = 3) when the demo says so,
// stands at the ramp's height there.
TEST_F(EngineDraw, TheDemoStageAndItsWalker) {
    ASSERT_TRUE(m_x.IsOpen()) << "no X display (DISPLAY is set by run_tests.sh)";
    m_folder = std::make_unique<EngineFolder>(QZ_DEMO_USRDIR);
    for (const char* folder : {"scripts", "model"}) {
        std::filesystem::copy(std::string(QZ_DEMO_USRDIR) + "/" + folder,
                              m_folder->Path() + "/USRDIR/" + folder,
                              std::filesystem::copy_options::recursive);
    }
    ASSERT_NO_FATAL_FAILURE(Run("stage drawn"));
    ASSERT_EQ(m_width, 1280);
    ASSERT_EQ(m_height, 720);
    const std::string output = m_engine->Output();
    float x = 0, y = 0, z = 0;
    const std::size_t at = output.find("stage drawn, walker at ");
    ASSERT_NE(at, std::string::npos) << output;
    ASSERT_EQ(std::sscanf(output.c_str() + at, "stage drawn, walker at x %f y %f z %f", &x, &y, &z), 3)
        << output;
    EXPECT_GT(x, -1.0f);
    EXPECT_LT(x, 3.0f);
    EXPECT_NEAR(y, 1.5f * (x + 1.0f) / 4.0f, 1e-3);
    const struct {
        int x, y;
        Rgb colour;
        const char* what;
    } probes[] = {
        {76, 540, {70, 110, 70}, "floor, left"},
        {1196, 540, {70, 110, 70}, "floor, right"},
        {620, 484, {200, 150, 80}, "ramp, front edge"},
        {1060, 470, {110, 71, 39}, "platform, front face"},
    };
    for (const auto& probe : probes) {
        EXPECT_TRUE(MostlyNear(*m_image, probe.x, probe.y, probe.colour)) << probe.what;
    }
}

}  // namespace
