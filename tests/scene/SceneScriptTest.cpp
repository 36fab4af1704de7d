// The script scene classes and script materials as scripts use them: through the bound VM, with a
// game draw task over the recording renderer and the real file manager over a scratch data folder.
#include <gtest/gtest.h>

#include <sqrat.h>
#include <sqstdaux.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "BMFont.h"
#include "DataFolder.h"
#include "FixtureFont.h"
#include "GameDrawTask.h"
#include "QzFileManager.h"
#include "QzMesh.h"
#include "RecordingGraphics.h"
#include "ResourceManager.h"
#include "SceneGameManager.h"
#include "SqFont.h"
#include "SqMaterial.h"
#include "ModelShapes.h"
#include "SqMesh.h"
#include "SqMeshModel.h"
#include "SqNode.h"
#include "SqSprite.h"
#include "bind/SQ_Bind.h"
#include "bind/SqSceneClasses.h"
#include "scene/QzDrawTask.h"

using QZW::CSqFont;
using QZW::CSqMaterial;
using QZW::CSqMesh;
using QZW::CSqMeshModel;
using QZW::CSqNode;
using QZW::CSqSprite;
using Sample::CGameDrawTask;

namespace {

std::string g_printed;

void Print(HSQUIRRELVM, const SQChar* format, ...) {
    char buffer[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    g_printed += buffer;
    g_printed += '\n';
}

class SceneScript : public testing::Test {
protected:
    SceneScript() : manager(&g, &files), drawTask(&manager), game(&manager, nullptr) {
        manager.drawTask = &drawTask;
        g.MakeFrameBuffers();
        folder.Write("images/w.tga", "texture");
        vm = sq_open(1024);
        sqstd_seterrorhandlers(vm);
        sq_setprintfunc(vm, Print, Print);
        sq_pushroottable(vm);
        Sqrat::DefaultVM::Set(vm);
        Sample::SQ_Bind(&manager, nullptr);
        Run("function report(f) { try { local v = f(); print(v == null ? \"null\" : v); } catch (e) { "
            "print(e); } }");
    }
    ~SceneScript() override {
        sq_pop(vm, 1);
        Sample::ReleaseQueuedSceneObjects();
        sq_close(vm);
        Sqrat::DefaultVM::Set(nullptr);
        Sample::SQ_UnBind();
    }

    std::string Run(const std::string& text) {
        g_printed.clear();
        Sqrat::Script script;
        script.CompileString(text, "test");
        script.Run();
        return g_printed;
    }
    // What report() prints for the body of a function.
    std::string Report(const std::string& body) { return Run("report(function() { " + body + " });"); }

    // The native of a root-table variable.
    template <class T>
    T* Native(const char* name) {
        sq_pushroottable(vm);
        sq_pushstring(vm, name, -1);
        T* native = nullptr;
        if (SQ_SUCCEEDED(sq_get(vm, -2))) {
            native = Sqrat::detail::InstanceOf<T>(vm, -1);
            sq_pop(vm, 1);
        }
        sq_pop(vm, 1);
        return native;
    }
    QZW::CQzNode& List(int layer) { return game.GetLayer(layer)->GetLayerList(0); }

    scenetest::DataFolder folder;
    scenetest::RecordingGraphics g;
    QZW::Win::CQzFileManager files;
    scenetest::SceneGameManager manager;
    QZW::CQzDrawTask drawTask;
    CGameDrawTask game;
    HSQUIRRELVM vm = nullptr;
};

TEST_F(SceneScript, NativeObjectsRefuseClone) {
    for (const char* cls : {"CSqNode", "CSqSprite", "CSqMesh", "CSqFont", "CSqMaterial"}) {
        SCOPED_TRACE(cls);
        EXPECT_NE(Report(std::string("local c = clone ") + cls + "(); return \"cloned\";"), "cloned\n");
    }
    EXPECT_EQ(Report("local i = SqMaterialInfo(); i.shaderType = 5; return (clone i).shaderType;"), "5\n");
}

// A queued object the script drops at once stays alive until its layer is cleared.
TEST_F(SceneScript, QueuedObjectsAreHeldUntilTheLayerClears) {
    Run("CSqSprite().Draw(4); CSqMesh().Draw(4); local n = CSqNode(); n.Hide(); n.Draw(4);"
        "local s = CSqSprite(); s.Hide(); s.Draw(5); CSqFont().Draw(5); collectgarbage();");
    ASSERT_EQ(List(4).GetChildCount(), 2u);  // the hidden plain node is not queued
    EXPECT_NE(dynamic_cast<CSqSprite*>(List(4).GetChild(0)), nullptr);
    EXPECT_NE(dynamic_cast<CSqMesh*>(List(4).GetChild(1)), nullptr);
    EXPECT_EQ(List(5).GetChildCount(), 2u);  // the hidden sprite is
    EXPECT_EQ(game.GetHeldCount(4), 2u);
    // Queued from a coroutine that is gone before the layer clears.
    Run("local t = newthread(function() { CSqSprite().Draw(7); }); t.call(); t = null; collectgarbage();");
    EXPECT_EQ(game.GetHeldCount(7), 1u);
    game.Update();
    EXPECT_EQ(List(4).GetChildCount(), 0u);
    EXPECT_EQ(game.GetHeldCount(4), 0u);
    EXPECT_EQ(Report("CSqNode().Draw(18);"), "Draw: layer 18 out of range 0..17\n");
    EXPECT_EQ(Report("CSqNode().Draw(-1);"), "Draw: layer -1 out of range 0..17\n");
}

TEST_F(SceneScript, ChildrenFormNoCyclesAndLeaveWhenDropped) {
    Run("::a <- CSqNode(); ::b <- CSqNode(); ::c <- CSqSprite(); a.PushBack(b); b.PushBack(c);");
    EXPECT_EQ(Report("c.PushBack(a);"), "a node cannot contain itself\n");
    EXPECT_EQ(Report("a.PushBack(a);"), "a node cannot contain itself\n");
    EXPECT_EQ(Report("a.PushBack(12);"), "a scene node expected\n");
    CSqNode* a = Native<CSqNode>("a");
    ASSERT_NE(a, nullptr);
    Run("a.Insert(c); a.PushBack(c);");
    EXPECT_EQ(a->GetChildCount(), 3u);
    EXPECT_EQ(a->GetChild(0), Native<CSqNode>("c"));
    Run("a.Remove(c);");  // the first occurrence only
    ASSERT_EQ(a->GetChildCount(), 2u);
    EXPECT_EQ(a->GetChild(1), Native<CSqNode>("c"));
    // Dropped by the script: gone from both lists, nothing left dangling.
    Run("::c = null; ::b = null; collectgarbage();");
    EXPECT_EQ(a->GetChildCount(), 0u);
    Run("a.PushBack(CSqNode()); collectgarbage();");
    EXPECT_EQ(a->GetChildCount(), 0u);
}

TEST_F(SceneScript, AlphaAndColour) {
    Run("::n <- CSqNode(); ::s <- CSqSprite(); n.PushBack(s); n.SetAlpha(300, true);");
    EXPECT_EQ(Native<CSqNode>("n")->GetAlpha(), 255);
    Run("n.SetAlpha(-5, false);");
    EXPECT_EQ(Native<CSqNode>("n")->GetAlpha(), 0);
    EXPECT_EQ(Native<CSqNode>("s")->GetAlpha(), 255);
    // Colour alpha 128 under node alpha 128 draws with 64.
    Run("s.Set(16, 16, 0, 0, \"images/w.tga\"); s.SetColor(10, 20, 30, 128); s.SetAlpha(128, false);");
    CSqSprite* sprite = Native<CSqSprite>("s");
    ASSERT_NE(sprite->GetTexture(), nullptr);
    sprite->Render(&g);
    EXPECT_EQ(sprite->GetSprite().colors[0].a, 64);
    EXPECT_EQ(sprite->GetSprite().colors[0].r, 10);
    Run("s.Set(16, 16, 0, 0, \"images/missing.tga\");");
    EXPECT_EQ(sprite->GetTexture(), nullptr);
    EXPECT_EQ(sprite->GetSprite().width, 16u);  // left as it was
}

TEST_F(SceneScript, MeshAppendsAndClearKeepsChildren) {
    EXPECT_EQ(Report("::m <- CSqMesh(); m.AppendVertex(Vector3()); return m.AppendVertex(Vector3());"),
              "2\n");
    EXPECT_EQ(Report("return m.AppendIndex(65537);"), "1\n");
    CSqMesh* mesh = Native<CSqMesh>("m");
    EXPECT_EQ(mesh->GetMesh().GetGeometry(0).indices[0], 1);
    Run("m.PushBack(CSqNode()); ::keep <- m; m.Clear();");
    EXPECT_TRUE(mesh->GetMesh().GetGeometry(0).positions.empty());
    Run("::child <- CSqNode(); m.PushBack(child); m.Clear();");
    EXPECT_EQ(mesh->GetChildCount(), 2u);  // the mesh and the child
    // Rotation (0, 0, 90) turns (1, 0, 0) into (0, 1, 0).
    Run("m.SetRotate(0, 0, 90);");
    mesh->UpdateMatrix();
    const QZW::Vector3 turned = QZW::Vector3(1, 0, 0).Transform(mesh->GetMatrix());
    EXPECT_NEAR(turned.x, 0.0f, 1e-5f);
    EXPECT_NEAR(turned.y, 1.0f, 1e-5f);
}

TEST_F(SceneScript, MaterialChecksWhatScriptsSupply) {
    struct Case {
        const char* body;
        const char* printed;
    };
    const Case cases[] = {
        {"CSqMaterial().SetShaderType(16);", "CSqMaterial: shader 16 out of range\n"},
        {"CSqMaterial().SetShaderType(-1);", "CSqMaterial: shader -1 out of range\n"},
        {"CSqMaterial().SetBlendMode(6);", "CSqMaterial: blend mode 6 out of range\n"},
        {"CSqMaterial().SetTargetFrameBufferId(12);", "CSqMaterial: frame buffer 12 out of range\n"},
        {"CSqMaterial().SetTexture(8, \"images/w.tga\", false);",
         "CSqMaterial: texture unit 8 out of range\n"},
        {"CSqMaterial().SetTextureFilter(-1, 1, 1);", "CSqMaterial: texture unit -1 out of range\n"},
        {"CSqMaterial().SetTextureWrapMode(9, 1);", "CSqMaterial: texture unit 9 out of range\n"},
        {"CSqMaterial().SetTexture(0, \"frameX\", false);", "CSqMaterial: no such frame buffer\n"},
        {"CSqMaterial().SetTexture(0, \"frame\", false);", "CSqMaterial: no such frame buffer\n"},
        {"local m = CSqMaterial(); m.SetShaderType(15); m.SetBlendMode(5); m.SetTextureFilter(3, 1, 1); "
         "return 1;",
         "1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(Report(c.body), c.printed);
    }
    Run("::m <- CSqMaterial(); m.SetTexture(0, \"frame3\", false); m.SetTexture(1, \"images/w.tga\", "
        "false);");
    CSqMaterial* material = Native<CSqMaterial>("m");
    EXPECT_EQ(material->textures[0], g.GetFrameBuffer(3)->GetTexture());
    ASSERT_NE(material->textures[1], nullptr);
    EXPECT_EQ(material->textures[1]->GetName(), "images/w.tga");
    // Released from the cache while the material still uses it: the material's share keeps it.
    drawTask.ReleaseTexture(material->textures[1]);
    EXPECT_EQ(drawTask.GetTexture("images/w.tga", false), nullptr);
    EXPECT_EQ(material->textures[1]->GetName(), "images/w.tga");
}

// A material the script drops while a sprite or mesh still draws with it: they let go of it.
TEST_F(SceneScript, NodesLetGoOfAMaterialThatGoes) {
    Run("::s <- CSqSprite(); ::m <- CSqMesh(); ::keep <- CSqMaterial(); keep.SetTexture(0, \"images/w.tga\", "
        "false);"
        "s.SetMaterial(keep); m.SetMaterial(keep);"
        "local t = CSqMaterial(); t.SetName(\"t\"); s.SetMaterial(t); m.SetMaterial(t); t = null; "
        "collectgarbage();");
    CSqSprite* sprite = Native<CSqSprite>("s");
    CSqMesh* mesh = Native<CSqMesh>("m");
    EXPECT_EQ(sprite->GetSprite().material, nullptr);
    EXPECT_EQ(mesh->GetMesh().GetMaterial(), nullptr);
    EXPECT_EQ(mesh->GetMesh().GetName(), "");
    sprite->RenderTree(&g);
    mesh->RenderTree(&g);
    // The first material, no longer used by them, goes without touching them.
    Run("s.SetMaterial(keep); m.SetMaterial(keep); s.SetMaterial(null); m.SetMaterial(null); ::keep = null;"
        "collectgarbage();");
    Run("::s = null; ::m = null; collectgarbage();");
}

// A queued sprite or mesh keeps its material until the layer clears, though the script drops it at
// once; a material that releases its textures when it goes takes the sprite's texture from the cache
// with it, and the sprite still shows it in the next frame.
TEST_F(SceneScript, QueuedNodesKeepTheirMaterialUntilTheLayerClears) {
    Run("::s <- CSqSprite(); ::m <- CSqMesh();"
        "local t = CSqMaterial(); t.SetTexture(0, \"images/w.tga\", false); t.SetDeleteRelease(true);"
        "s.SetMaterial(t); s.SetSprite(8, 8, 0, 0); m.SetMaterial(t); s.Draw(4); m.Draw(4); t = null;"
        "collectgarbage();");
    CSqSprite* sprite = Native<CSqSprite>("s");
    CSqMesh* mesh = Native<CSqMesh>("m");
    const auto boundTexture = [this] {
        g.ClearLog();
        game.GetLayer(4)->RenderTree(&g);
        const std::vector<std::string> set = g.Only({"SetTexture"});
        return std::find(set.begin(), set.end(), "SetTexture(images/w.tga,0)") != set.end();
    };
    EXPECT_TRUE(boundTexture());
    EXPECT_EQ(game.GetHeldCount(4), 3u);  // the two nodes and, once, their material
    EXPECT_NE(sprite->GetSprite().material, nullptr);
    EXPECT_EQ(mesh->GetMesh().GetMaterial(), sprite->GetSprite().material);
    game.Update();
    EXPECT_EQ(game.GetHeldCount(4), 0u);
    EXPECT_EQ(sprite->GetSprite().material, nullptr);
    EXPECT_EQ(drawTask.GetTexture("images/w.tga", false), nullptr);  // released with the material
    Run("s.Draw(4);");
    EXPECT_TRUE(boundTexture());
}

TEST_F(SceneScript, MaterialTableKeepsTheFirstRecord) {
    Run("local i = SqMaterialInfo(); i.shaderType = 5; i.tex0 = \"images/w.tga\"; i.texwrapmode = 1;"
        "SQ_SetMaterialInfo(\"floor\", i); i.shaderType = 7; SQ_SetMaterialInfo(\"floor\", i);"
        "local bad = SqMaterialInfo(); bad.shaderType = 99; SQ_SetMaterialInfo(\"bad\", bad);");
    const auto floor = QZW::CreateSqMaterial("floor", false);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->shaderIndex, 5);
    EXPECT_EQ(floor->name, "floor");
    EXPECT_FLOAT_EQ(floor->yuragiParam[2], 16.0f);
    ASSERT_NE(floor->textures[0], nullptr);
    EXPECT_EQ(QZW::CreateSqMaterial("none", false), nullptr);
    EXPECT_EQ(QZW::CreateSqMaterial("bad", false)->shaderIndex, QZW::CQzMaterial().shaderIndex);
}

TEST_F(SceneScript, SpriteFunctionsDrawWithScriptMaterials) {
    Run("::m <- CSqMaterial(); m.SetShaderType(1); m.SetTexture(0, \"images/w.tga\", false);"
        "SQ_AppendSprite2(Matrix(), 0.0, 0.0, 8, 8, 0, 0, Color(), m, 2);"
        "SQ_AppendSprite3(Vector3(), Vector3().Set(1, 1, 1), Vector3(), 0.0, 0.0, 4, 4, 0, 0, Color(), m, "
        "2);");
    QZW::CQzMesh* mesh = game.GetLayer(2)->FindMaterialMesh(Native<CSqMaterial>("m"));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetGeometry(1).positions.size(), 8u);
    // A material the script drops at once stays alive while the layer's batch uses it.
    Run("local t = CSqMaterial(); t.SetShaderType(1); t.SetTexture(0, \"images/w.tga\", false);"
        "SQ_AppendSprite2(Matrix(), 0.0, 0.0, 8, 8, 0, 0, Color(), t, 3); t = null; collectgarbage();");
    EXPECT_EQ(game.GetHeldCount(3), 1u);
    game.GetLayer(3)->RenderTree(&g);
    game.Update();
    EXPECT_EQ(game.GetHeldCount(3), 0u);
}

// A material that the draw functions draw with many times in a frame, in two layers, and that the
// script drops at once: each layer holds it once, it is there when the layers render, and it goes
// (its texture with it) when they clear.
TEST_F(SceneScript, DrawFunctionsHoldAMaterialOncePerLayerUntilItClears) {
    Run("local t = CSqMaterial(); t.SetShaderType(1); t.SetTexture(0, \"images/w.tga\", false);"
        "t.SetDeleteRelease(true); local v = Vector3();"
        "for (local i = 0; i < 3; i += 1) SQ_AppendSprite2(Matrix(), 0.0, 0.0, 8, 8, 0, 0, Color(), t, 3);"
        "SQ_AppendPrim(Matrix(), v, v, v, Color(), Color(), Color(), 3, t);"
        "SQ_AppendSprite3(v, v, v, 0.0, 0.0, 4, 4, 0, 0, Color(), t, 5); t = null; collectgarbage();");
    EXPECT_EQ(game.GetHeldCount(3), 1u);
    EXPECT_EQ(game.GetHeldCount(5), 1u);
    EXPECT_NE(drawTask.GetTexture("images/w.tga", false), nullptr);
    for (int layer : {3, 5}) {
        g.ClearLog();
        game.GetLayer(layer)->RenderTree(&g);
        const std::vector<std::string> set = g.Only({"SetTexture"});
        EXPECT_NE(std::find(set.begin(), set.end(), "SetTexture(images/w.tga,0)"), set.end()) << layer;
    }
    game.Update();
    EXPECT_EQ(game.GetHeldCount(3), 0u);
    EXPECT_EQ(game.GetHeldCount(5), 0u);
    EXPECT_EQ(drawTask.GetTexture("images/w.tga", false), nullptr);
}

TEST_F(SceneScript, FontsAreCachedByPathAndLaidOutWhenChanged) {
    const fontgen::FontDesc desc = scenetest::FixtureFontDesc("t_0.tga");
    folder.Write("font/t.fnt", fontgen::TextFormat(desc));
    folder.Write("font/t_0.tga", "page");
    Run("::f <- CSqFont(); f.LoadFont(\"font/t.fnt\"); f.SetText(\"AB\\nA\"); ::f2 <- CSqFont();"
        "f2.LoadFont(\"font/t.fnt\"); f2.LoadFont(\"font//t.fnt\"); f2.LoadFont(\"font/missing.fnt\");");
    CSqFont* font = Native<CSqFont>("f");
    QZW::CResourceManager& cache = QZW::CResourceManager::Instance();
    EXPECT_EQ(cache.GetFont("font/t.fnt"), font->GetFont());
    EXPECT_EQ(cache.GetFontCount(), 3u);  // two spellings of one file, and the missing one
    EXPECT_EQ(cache.GetFont("font/missing.fnt")->GetGlyphCount(), 0u);
    font->Render(&g);
    const auto& quads = font->GetTextMesh()->GetGeometry(1).positions;
    ASSERT_EQ(quads.size(), 12u);
    EXPECT_FLOAT_EQ(quads[8].y, 20.0f - 10.0f);  // the second line one font height (20) down
    Run("f.SetFontHeight(40);");
    font->Render(&g);
    EXPECT_FLOAT_EQ(font->GetTextMesh()->GetGeometry(1).positions[8].y, 40.0f - 10.0f);
    Run("f.Hide();");
    font->Render(&g);
    EXPECT_TRUE(font->GetTextMesh()->GetGeometry(1).positions.empty());
    EXPECT_EQ(Report("return f.IsHide();"), "true\n");
    Run("f.Show(); f.SetColor(1, 2, 3, 100);");
    font->Render(&g);
    EXPECT_EQ(font->GetTextMesh()->GetGeometry(1).colors[0].a, 39);  // 100 x node alpha 100 / 255
    // Clear drops the text mesh from the children.
    Run("f.Clear();");
    EXPECT_EQ(font->GetChildCount(), 0u);
}

TEST(SqFontText, ButtonWordsBeforeAColon) {
    struct Case {
        const char* text;
        const char* word;
        const char* with;
        const char* result;
    };
    const Case cases[] = {
        {"START\xEF\xBC\x9A go", "START", "M", "M\xEF\xBC\x9A go"},
        {"R1 : next", "R1", "9", "9 : next"},
        {"START now", "START", "M", "START now"},
        {"START\xEF\xBC\x9A"
         "START\xEF\xBC\x9A",
         "START", "M",
         "M\xEF\xBC\x9A"
         "START\xEF\xBC\x9A"},
        {"R1 : R1\xEF\xBC\x9A", "R1", "9", "R1 : 9\xEF\xBC\x9A"},  // the fullwidth colon first
    };
    for (const Case& c : cases) EXPECT_EQ(CSqFont::ReplaceButtonWord(c.text, c.word, c.with), c.result);
    CSqFont font;
    font.SetText("SELECT : menu", true);
    EXPECT_EQ(font.GetText(), "N : menu");
    font.SetText("SELECT : menu", false);
    EXPECT_EQ(font.GetText(), "SELECT : menu");
}

// A stage file: a floor (opaque), a lift raised by its mesh animation "up" (alpha priority 2), a
// "h_norimono" platform (alpha priority 4) and a part whose material the table lacks.
void WriteStage(scenetest::DataFolder& folder) {
    const modelgen::Color white(255, 255, 255, 255);
    modelgen::Part lift = modelgen::Floor("lift", 20, 0, 22, 2, 0, white);
    modelgen::AddMoveAnim(lift, "up", 4, modelgen::Vector3(0, 3, 0));
    folder.Write("model/stage.bin",
                 modelgen::WriteModel({modelgen::Floor("floor", 0, 0, 10, 10, 0, white), lift,
                                       modelgen::Floor("h_norimono", 4, 4, 6, 6, 5, white),
                                       modelgen::Floor("unknown", 0, 0, 1, 1, 9, white)})
                     .bytes);
}

const char kStageMaterials[] =
    "local i = SqMaterialInfo(); i.shaderType = 5; i.alphablend = false; SQ_SetMaterialInfo(\"floor\", i);"
    "local a = SqMaterialInfo(); a.alphaPriority = 2; SQ_SetMaterialInfo(\"lift\", a);"
    "local n = SqMaterialInfo(); n.alphaPriority = 4; SQ_SetMaterialInfo(\"h_norimono\", n);";

TEST_F(SceneScript, MeshModelLoadsAnswersGroundQueriesAndDraws) {
    WriteStage(folder);
    Run(kStageMaterials);
    EXPECT_EQ(Report("::m <- CSqMeshModel(); return m.LoadBin(\"model/stage.bin\", true, true);"), "true\n");
    CSqMeshModel* model = Native<CSqMeshModel>("m");
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->GetParts().size(), 3u);
    EXPECT_NE(model->GetParts()[0]->mesh->GetGeometry(0).vertexBuffer, nullptr);
    EXPECT_EQ(Report("return m.GetGroundHight(Vector3().Set(5, 0, 5));"), "0\n");
    EXPECT_EQ(Report("local g = m.GetGroundInfo2(5, 0, 5); return g.IsHit + \" \" + g.GroundHight + \" \" + "
                     "g.MaterialName + \" \" + g.TopHight + \" \" + g.TopMaterialName + \" \" + "
                     "g.BoundBox.GetMax().x + \" \" + g.MeshCenterPos.y;"),
              "true 0 floor 5 h_norimono 6 0\n");
    EXPECT_EQ(
        Report("local g = m.GetGroundInfoXY(Vector3().Set(5, 0, 5)); return g.IsHit + \" \" + g.TopHight;"),
        "false 100\n");
    EXPECT_EQ(Report("m.PlayMeshAnim(\"up\"); for (local u = 0; u < 3; u++) m.Update();"
                     "return m.GetGroundHight(Vector3().Set(21, 0, 1)) + \" \" + m.GetAnimFrame() + \" \" + "
                     "m.IsEndAnim();"),
              "2 3 false\n");
    // Opaque floor into list 0, the lift into list 2, the platform (priority 4) nowhere.
    Run("m.SetPos(1, 0, 0); m.Draw(4); ::m = null; collectgarbage();");
    QZW::CQzScreen* layer = game.GetLayer(4);
    ASSERT_EQ(layer->GetLayerList(0).GetChildCount(), 1u);
    EXPECT_EQ(layer->GetLayerList(2).GetChildCount(), 1u);
    EXPECT_EQ(layer->GetLayerList(1).GetChildCount() + layer->GetLayerList(3).GetChildCount(), 0u);
    EXPECT_EQ(static_cast<QZW::CQzMatrixNode*>(layer->GetLayerList(0).GetChild(0))->GetMatrix().m[12], 1.0f);
    EXPECT_EQ(game.GetHeldCount(4), 2u);  // the two queued parts
    game.Update();
    EXPECT_EQ(game.GetHeldCount(4), 0u);
    EXPECT_EQ(Report("local c = clone CSqMeshModel(); return \"cloned\";") == "cloned\n", false);
    EXPECT_EQ(Report("return CSqMeshModel().LoadBin(\"model/none.bin\", false, true);"), "false\n");
    EXPECT_EQ(Report("return CSqMeshModel().Load(\"any\");"), "false\n");
}

// GetMaterial hands out a part's own material: what the script sets on it decides where the part
// is drawn, and it stays usable after the model let go of its parts.
TEST_F(SceneScript, MeshModelMaterialsByName) {
    WriteStage(folder);
    Run(kStageMaterials);
    ASSERT_EQ(Report("::m <- CSqMeshModel(); return m.LoadBin(\"model/stage.bin\", false, true);"), "true\n");
    EXPECT_EQ(Report("return m.GetMaterial(\"lift\").GetName();"), "lift\n");
    EXPECT_EQ(Report("return m.GetMaterial(\"unknown\");"), "null\n");  // its record was left out
    EXPECT_EQ(Report("return m.GetMaterial();"), "GetMaterial(name): a material name expected\n");
    EXPECT_EQ(Report("return m.GetMaterial(3);"), "GetMaterial(name): a material name expected\n");
    const struct {
        const char* change;
        int floorList, liftList;  // -1: not drawn
    } cases[] = {
        {"", 0, 2},
        {"m.GetMaterial(\"lift\").SetAlphaPriority(3);", 0, 3},
        {"m.GetMaterial(\"lift\").SetAlphaPriority(-1);", 0, -1},
        {"m.GetMaterial(\"lift\").DisableAlphaBlend();", 0, 0},
        {"local f = m.GetMaterial(\"floor\"); f.EnableAlphaBlend(); f.SetAlphaPriority(1);", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        Run(std::string(c.change) + "m.Draw(4);");
        QZW::CQzScreen* layer = game.GetLayer(4);
        const auto& parts = Native<CSqMeshModel>("m")->GetParts();
        for (int list = 0; list < 4; ++list) {
            const QZW::CQzNode& nodes = layer->GetLayerList(list);
            auto holds = [&](std::size_t part) {
                for (std::size_t i = 0; i < nodes.GetChildCount(); ++i)
                    if (nodes.GetChild(i) == &parts[part]->node) return true;
                return false;
            };
            EXPECT_EQ(holds(0), list == c.floorList) << "list " << list;
            EXPECT_EQ(holds(1), list == c.liftList) << "list " << list;
        }
        game.Update();
    }
    // Kept by the script past ReleaseResource and the model's end; parts queued before the release
    // are drawn in the next frame all the same.
    Run("::lift <- m.GetMaterial(\"lift\"); m.Draw(4); m.ReleaseResource(); ::m = null; collectgarbage();");
    EXPECT_EQ(game.GetHeldCount(4), 2u);
    game.GetLayer(4)->GetLayerList(0).RenderTree(&g);
    EXPECT_EQ(Report("lift.SetTexOffset(0.5, 0.25); return lift.GetName();"), "lift\n");
    game.Update();
    EXPECT_EQ(Report("::lift = null; collectgarbage(); return \"released\";"), "released\n");
}

// A model's material handed to a sprite: the reference the script got goes, the material stays the
// model's, and the sprite's draws neither hold nor touch the reference.
TEST_F(SceneScript, ASpriteDrawsWithAModelsMaterialAfterTheReferenceGoes) {
    WriteStage(folder);
    Run(kStageMaterials);
    ASSERT_EQ(Report("::m <- CSqMeshModel(); return m.LoadBin(\"model/stage.bin\", false, true);"), "true\n");
    Run("::s <- CSqSprite(); s.SetMaterial(m.GetMaterial(\"lift\")); collectgarbage(); s.Draw(4);");
    EXPECT_EQ(game.GetHeldCount(4), 1u);  // the sprite only
    EXPECT_EQ(Native<CSqSprite>("s")->GetSprite().material->GetName(), "lift");
    game.GetLayer(4)->RenderTree(&g);
    game.Update();
    Run("::m = null; collectgarbage(); s.Draw(4);");
    EXPECT_EQ(Native<CSqSprite>("s")->GetSprite().material, nullptr);
}

TEST_F(SceneScript, MeshModelLoadsAsynchronously) {
    WriteStage(folder);
    Run(kStageMaterials);
    EXPECT_EQ(Report("::m <- CSqMeshModel(); return m.UpdateLoadBinAsync();"), "true\n");
    Run("m.LoadBinAsync(\"model/stage.bin\", false, true);");
    std::string answers;
    for (int frame = 0; frame < 20 && answers.find("true") == std::string::npos; ++frame) {
        files.Update();
        answers += Report("return m.UpdateLoadBinAsync();");
    }
    // Waiting for the file, then reading it, then waiting for the textures, then done.
    const std::string steps = "false\nfalse\nfalse\ntrue\n";
    ASSERT_GE(answers.size(), steps.size());
    EXPECT_EQ(answers.substr(answers.size() - steps.size()), steps);
    EXPECT_EQ(Native<CSqMeshModel>("m")->GetParts().size(), 3u);
}

}  // namespace
