// The global script-function table: every name with its parameter count, the binding's
// conversion errors as scripts see them, and the answers that stand without other subsystems.
#include "AchievementManager.h"
#include "bind/SQ_Bind.h"
#include "bind/SqFunctionRegistry.h"
#include "bind/SqSystemFunctions.h"
#include "SquirrelTask.h"

#include "QzMemoryManager.h"
#include "mox/DebugTrace.h"

#include <gtest/gtest.h>
#include <sqrat.h>
#include <sqstdaux.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

struct Entry {
    const char* name;
    int parameters;
};

// The table as the function list of the global script-function table gives it, in its order.
const Entry kFunctions[] = {
    {"SQ_Hook", 0},
    {"SQ_Exit", 0},
    {"SQ_DrawBox", 6},
    {"SQ_IsPressButton", 2},
    {"SQ_IsPressJustButton", 2},
    {"SQ_GetButtonState", 1},
    {"SQ_IsConnected", 1},
    {"SQ_GetDebugButton", 2},
    {"SQ_LoadTexture", 1},
    {"SQ_LoadTextureAsync", 1},
    {"SQ_ReleaseTexture", 1},
    {"SQ_IsCompleteLoadTextureAsync", 1},
    {"SQ_GetTextureFromRequestId", 1},
    {"SQ_IsCompleteFileLoad", 0},
    {"SQ_WaitFileLoad", 1},
    {"SQ_ClearFileRequest", 0},
    {"SQ_SetCamera", 4},
    {"SQ_SetCameraRot", 3},
    {"SQ_Include", 1},
    {"SQ_DebugPrint", 4},
    {"SQ_DmgPrint", 4},
    {"SQ_PlaySE", 3},
    {"SQ_PlaySE_Channel", 4},
    {"SQ_StopSE", 1},
    {"SQ_StopAllSE", 0},
    {"SQ_PauseSE", 1},
    {"SQ_ResumeSE", 1},
    {"SQ_IsEndSE", 1},
    {"SQ_SetVolumeSE", 1},
    {"SQ_ReserveSoundChannel", 1},
    {"SQ_ReleaseSoundChannel", 1},
    {"SQ_PlayBGMFile", 3},
    {"SQ_StopBGM", 0},
    {"SQ_PauseBGM", 0},
    {"SQ_ResumeBGM", 0},
    {"SQ_IsEndBGM", 0},
    {"SQ_SetVolumeBGM", 1},
    {"SQ_LoadWav", 1},
    {"SQ_LoadMp3", 1},
    {"SQ_GetPlayMovieName", 0},
    {"SQ_PlayMovie", 8},
    {"SQ_PlayTitleMovie", 1},
    {"SQ_StopMovie", 0},
    {"SQ_IsMovieEnable", 0},
    {"SQ_IsMoviePlaying", 0},
    {"SQ_IsMoviePlayerClosed", 0},
    {"SQ_MoviePlayerStop", 0},
    {"SQ_MoviePlayerRestart", 0},
    {"SQ_Math_IsHitPointTriangle", 4},
    {"SQ_AppendSprite2", 10},
    {"SQ_AppendSprite3", 12},
    {"SQ_AppendPrim", 9},
    {"SQ_AppendLine", 5},
    {"SQ_PrintString", 1},
    {"SQ_SaveString", 2},
    {"SQ_GetSystemTime", 0},
    {"SQ_GetSystemString", 0},
    {"SQ_Abort", 0},
    {"SQ_IsForceExit", 0},
    {"SQ_GetScreenProjMatrix", 1},
    {"SQ_Screen2WorldPos0Y", 2},
    {"SQ_World2ScreenPos", 1},
    {"SQ_World2ScreenPos2", 3},
    {"SQ_World2ViewPos", 1},
    {"SQ_World2ViewPos2", 3},
    {"SQ_ViewPosScScale", 3},
    {"SQ_World2ScreenScale", 1},
    {"SQ_World2ScreenScale2", 3},
    {"SQ_GetLookAtMatrix", 0},
    {"SQ_GetMove25D", 4},
    {"SQ_SetGreaPow", 1},
    {"SQ_EnableYuragi", 0},
    {"SQ_DisableYuragi", 0},
    {"SQ_EnableShadowGaus", 0},
    {"SQ_DisableShadowGaus", 0},
    {"SQ_SetDisplayBaseScale", 2},
    {"SQ_SetDisplayScale", 2},
    {"SQ_SetDisplayOfs", 2},
    {"SQ_SetFrameBufferColor", 5},
    {"SQ_OpenErrorDialog", 1},
    {"SQ_OpenSystemDialog", 2},
    {"SQ_OpenKeyboardDialog", 3},
    {"SQ_IsOpenDialog", 0},
    {"SQ_GetDialogResult", 0},
    {"SQ_GetKeyboardDialogText", 0},
    {"SQ_MemDump", 1},
    {"SQ_DrawTaskDump", 0},
    {"SQ_SJIS_Slice", 3},
    {"SQ_SJIS_Strlen", 1},
    {"SQ_SJIS_StrlenWide", 1},
    {"SQ_SJIS_Find", 3},
    {"SQ_SJIS_Replace", 3},
    {"SQ_SJIS_Compare", 2},
    {"SQ_GetSaveData", 0},
    {"SQ_AutoSaveStartSave", 1},
    {"SQ_AutoSaveStartLoad", 0},
    {"SQ_AutoSaveIsComplete", 0},
    {"SQ_AutoSaveIsError", 0},
    {"SQ_AutoSaveGetLastError", 0},
    {"SQ_AutoSaveGetNeedSize", 0},
    {"SQ_AutoSaveGetSaveDataSizeKB", 0},
    {"SQ_Flush", 0},
    {"SQ_ExistsFile", 1},
    {"SQ_IsUseArcive", 0},
    {"SQ_VersionNumber", 0},
    {"SQ_VersionString", 0},
    {"SQ_TargetMedia", 0},
    {"SQ_DecisionButtonType", 0},
    {"SQ_GetLanguage", 0},
    {"SQ_GetPlatform", 0},
    {"SQ_FullScreen", 1},
    {"SQ_Resolution", 1},
    {"SQ_IsKeyboard", 1},
    {"SQ_GetLocalPlayerCount", 0},
    {"SQ_Language", 1},
    {"SQ_EscControl", 1},
};

std::string g_output;

void CapturePrint(HSQUIRRELVM, const SQChar* format, ...) {
    char buffer[8192];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    g_output += buffer;
    g_output += '\n';
}

class SqBindTest : public ::testing::Test {
protected:
    void SetUp() override {
        MemManInit();
        m_vm = sq_open(1024);
        sqstd_seterrorhandlers(m_vm);
        sq_setprintfunc(m_vm, CapturePrint, CapturePrint);
        sq_pushroottable(m_vm);
        Sqrat::DefaultVM::Set(m_vm);
        Sample::SQ_Bind(nullptr, nullptr);
        DefineHelpers();
    }

    void DefineHelpers() {
        Run("function report(name, f) {\n"
            "  try { local v = f(); print(name + \": \" + (v == null ? \"null\" : v)); }\n"
            "  catch (e) { print(name + \": \" + e); }\n"
            "}\n"
            "function V2(x, y) { return Vector2().Set(x, y); }\n"
            "function V3(x, y, z) { return Vector3().Set(x, y, z); }");
    }

    void TearDown() override {
        sq_pop(m_vm, 1);
        sq_close(m_vm);
        Sqrat::DefaultVM::Set(nullptr);
        MemManShutdown();
    }

    // Runs text and returns what it printed.
    std::string Run(const std::string& text) {
        g_output.clear();
        Sqrat::Script script;
        script.CompileString(text, "test");
        script.Run();
        return g_output;
    }

    // What report() prints for one call expression.
    std::string Report(const std::string& call) {
        return Run("report(\"r\", function() { return " + call + "; });");
    }

    HSQUIRRELVM m_vm = nullptr;
};

std::string NullArguments(int count) {
    std::string list;
    for (int i = 0; i < count; ++i) list += i == 0 ? "null" : ", null";
    return list;
}

}  // namespace

TEST_F(SqBindTest, EveryFunctionIsRegisteredWithItsParameterCount) {
    ASSERT_EQ(sizeof kFunctions / sizeof kFunctions[0], 116u);
    for (const Entry& entry : kFunctions) {
        SCOPED_TRACE(entry.name);
        const std::string name = entry.name;
        EXPECT_EQ(Run("print(typeof getroottable().rawget(\"" + name + "\"));"), "function\n");
        EXPECT_EQ(Report(name + "(" + NullArguments(entry.parameters + 1) + ")"),
                  "r: wrong number of parameters\n");
        if (entry.parameters > 0) {
            EXPECT_EQ(Report(name + "(" + NullArguments(entry.parameters - 1) + ")"),
                      "r: wrong number of parameters\n");
        }
    }
}

// The root table's layout follows the order its keys came in: the functions iterate as the same
// names entered in the table's order do in a VM of their own.
TEST_F(SqBindTest, FunctionsEnterTheRootTableInTheTableOrder) {
    const std::string names =
        "local names = [];\n"
        "foreach (k, v in getroottable()) if (typeof k == \"string\" && k.find(\"SQ_\") == 0) "
        "names.push(k);\n"
        "foreach (n in names) print(n);";
    const std::string bound = Run(names);
    sq_pop(m_vm, 1);
    sq_close(m_vm);
    m_vm = sq_open(1024);
    sq_setprintfunc(m_vm, CapturePrint, CapturePrint);
    sq_pushroottable(m_vm);
    Sqrat::DefaultVM::Set(m_vm);
    Sqrat::RootTable root(m_vm);
    for (const Entry& entry : kFunctions) root.SetValue(entry.name, 0);
    // The value classes, then the scene classes (the material class with its record and its global
    // function, the mesh model with its result records), then the save-data classes
    // and the achievement class with its globals.
    for (const char* name : {"Vector2",
                             "Vector3",
                             "Vector4",
                             "Color",
                             "CQzSpriteList",
                             "Matrix",
                             "ResultViewPosScScale",
                             "CSqNode",
                             "CSqMaterial",
                             "SqMaterialInfo",
                             "SQ_SetMaterialInfo",
                             "CSqSprite",
                             "CSqFont",
                             "CSqMesh",
                             "CSqMeshModel",
                             "SqBoundBox",
                             "QzHitMeshInfo",
                             "SqHitMeshInfo",
                             "SQ_SaveData",
                             "SQ_BaseStatus",
                             "SQ_Createteam",
                             "SQ_CreateStage",
                             "SQ_CreateCourse",
                             "SQ_AchievementManager",
                             "SQ_GameExeCheckAchievement",
                             "SQ_BeginInstallAchievement",
                             "SQ_IsEndInstallAchievement",
                             "SQ_GetResultInstallAchievement",
                             "SQ_GetAchievementRequiredSize",
                             "SQ_GetAchievementNeedSize",
                             "SQ_GameRequestInstallMsgAchievement"})
        root.SetValue(name, 0);
    DefineHelpers();
    EXPECT_EQ(bound, Run(names));
}

std::string g_bound;

void RecordBinding(Sqrat::TableBase&, const char* name) { g_bound += std::string(name) + " "; }

// The order's names first, in its order; then what it does not list, in the order added; a name
// no module offers is traced and skipped.
TEST_F(SqBindTest, RegistryBindsInTheOrderThenTheRest) {
    static const Sample::SqFunctionEntry kModuleA[] = {{"A1", &RecordBinding}, {"A2", &RecordBinding}};
    static const Sample::SqFunctionEntry kModuleB[] = {{"B1", &RecordBinding}, {"B2", &RecordBinding}};
    Sample::SqFunctionRegistry registry;
    registry.Add(kModuleA);
    registry.Add(kModuleB);
    const char* const order[] = {"B2", "A1", "Absent", "B1"};
    std::string traced;
    const mox::DebugSinkBinding previous =
        mox::SetDebugSink([](void* user, const char* text,
                             std::size_t length) { static_cast<std::string*>(user)->append(text, length); },
                          &traced);
    Sqrat::Table table(m_vm);
    g_bound.clear();
    registry.BindInOrder(table, order, 4);
    mox::SetDebugSink(previous.sink, previous.user);
    EXPECT_EQ(g_bound, "B2 A1 B1 A2 ");
    EXPECT_EQ(traced, "SQ_Bind: no binding module offers Absent\n");
}

TEST_F(SqBindTest, ConversionErrorsReachScripts) {
    struct Case {
        const char* call;
        const char* printed;
    };
    const Case cases[] = {
        {"SQ_GetButtonState(\"x\")", "r: wrong type (integer expected, got string)\n"},
        {"SQ_SetVolumeSE([])", "r: wrong type (float expected, got array)\n"},
        {"SQ_DrawBox(0, 0, 1, 1, Vector3(), 0)", "r: wrong type (Color expected, got Vector3)\n"},
        {"SQ_AppendSprite2(null, 1.0, 1.0, 0, 0, 1, 1, Color(), null, 0)",
         "r: wrong type (Matrix expected, got null)\n"},
        {"SQ_AppendSprite2(Matrix(), 1, 1, 0, 0, 1, 1, Color(), null, 0)", "r: null\n"},
        {"SQ_Math_IsHitPointTriangle(Vector2(), Vector2(), Vector2(), {})",
         "r: wrong type (Vector2 expected, got table)\n"},
        // Integers take floats (toward zero) and bools; strings take any value's string form.
        {"SQ_GetDebugButton(0, 1) + SQ_SJIS_Strlen(12345)", "r: 5\n"},
        {"SQ_PlaySE_Channel(3.9, 0, false, 1.0)", "r: 3\n"},
        {"SQ_PlaySE_Channel(true, 0, false, 1.0)", "r: 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(Report(c.call), c.printed);
    }
}

TEST_F(SqBindTest, AnswersThatStandAlone) {
    struct Case {
        const char* call;
        const char* printed;
    };
    const Case cases[] = {
        {"SQ_VersionNumber()", "r: 4102\n"},
        {"SQ_VersionString()", "r: ver1.05 Feb 16 2016\n"},
        {"SQ_GetSystemString() + SQ_GetPlatform()", "r: Win32WIN32\n"},
        {"SQ_TargetMedia() * 10 + SQ_DecisionButtonType()", "r: 1\n"},
        {"SQ_IsForceExit()", "r: false\n"},
        {"SQ_SJIS_Find(\"aXbX\", 2, \"X\")", "r: 3\n"},
        {"SQ_SJIS_Replace(\"aaa\", \"aa\", \"b\")", "r: ba\n"},
        {"SQ_SJIS_Slice(\"abcdef\", 2, 3)", "r: cde\n"},
        {"SQ_Math_IsHitPointTriangle(V2(0.2, 0.2), V2(0, 0), V2(1, 0), V2(0, 1))", "r: 1\n"},
        {"SQ_Math_IsHitPointTriangle(V2(0.2, 0.2), V2(0, 0), V2(0, 1), V2(1, 0))", "r: 0\n"},
        {"SQ_Math_IsHitPointTriangle(V2(1, 0), V2(0, 0), V2(1, 0), V2(0, 1))", "r: 1\n"},
        {"SQ_GetPlayMovieName()", "r: \n"},
        // Without a game manager the texture cache answers "no texture".
        {"SQ_LoadTexture(\"a.dds\") * 10 + SQ_GetTextureFromRequestId(1)", "r: -11\n"},
        {"SQ_IsMoviePlayerClosed() + \" \" + SQ_IsMoviePlaying() + \" \" + SQ_IsMovieEnable()",
         "r: true false 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(Report(c.call), c.printed);
    }
    // Without a movie manager the name is still kept.
    EXPECT_EQ(Report("SQ_PlayMovie(\"m.wmv\", false, false, 0, 0, 0, 0, 0)"), "r: null\n");
    EXPECT_EQ(Report("SQ_GetPlayMovieName()"), "r: m.wmv\n");
}

TEST_F(SqBindTest, ValueClassesAreConstructibleWithTheirMembers) {
    EXPECT_EQ(Report("V3(1, 2, 3).Sub(V3(1, 1, 1)).Cross(V3(1, 0, 0)).z"), "r: -1\n");
    EXPECT_EQ(Report("Vector2().Set(3, 4).Length()"), "r: 5\n");
    EXPECT_EQ(Report("Vector4().w"), "r: 0\n");
    EXPECT_EQ(Run("local c = Color(); print(c.Set(1, 2, 3, 260) == c); print(c.a);"), "true\n4\n");
    EXPECT_EQ(Run("local m = Matrix(); m.TransrateMatrix(1, 2, 3); print(V3(0, 0, 0).Transform(m).y);"),
              "2\n");
    EXPECT_EQ(Report("ResultViewPosScScale().scale"), "r: 0\n");
    // A script-made sprite list has no buffers: appends are dropped, and it cannot be cloned.
    EXPECT_EQ(Run("local l = CQzSpriteList(); l.AppendSprite2(0, 0, 0, 8, 8, 0, 0, 1, 1, 0); l.Clear();"
                  "try { clone l; print(\"cloned\"); } catch (e) { print(\"refused\"); }"),
              "refused\n");
}

TEST(SqSystemFunctions, SystemTimeIsTenthsOfMilliseconds) {
    EXPECT_EQ(Sample::SystemTimeFromTick(0), 0);
    EXPECT_EQ(Sample::SystemTimeFromTick(1234), 12340);
    // Beyond the 32-bit range the value wraps.
    EXPECT_EQ(Sample::SystemTimeFromTick(429496730u), 4);
}

TEST_F(SqBindTest, DebugButtonReadsHeldOrNewlyPressedKeys) {
    Sample::ApplyDebugKeyWord(0x0800);
    Sample::ApplyDebugKeyWord(0x0820);
    EXPECT_EQ(Report("SQ_GetDebugButton(0, 1)"), "r: 2080\n");
    EXPECT_EQ(Report("SQ_GetDebugButton(0x20, 0)"), "r: 32\n");
    EXPECT_EQ(Report("SQ_GetDebugButton(0x800, 0)"), "r: 0\n");
    Sample::ApplyDebugKeyWord(0x0820);
    EXPECT_EQ(Report("SQ_GetDebugButton(0x20, 0)"), "r: 0\n");
    Sample::ApplyDebugKeyWord(0);
}

TEST_F(SqBindTest, TracesGoToTheDebugOutput) {
    std::string traced;
    const mox::DebugSinkBinding previous =
        mox::SetDebugSink([](void* user, const char* text,
                             std::size_t length) { static_cast<std::string*>(user)->append(text, length); },
                          &traced);
    Run("SQ_Hook(); SQ_PrintString(\"%s %n plain\"); SQ_MemDump(true); SQ_IsUseArcive(); SQ_Flush();"
        "SQ_ClearFileRequest(); SQ_DrawTaskDump();");
    mox::SetDebugSink(previous.sink, previous.user);
    EXPECT_EQ(traced,
              "HOOK\n%s %n plain\ncall sq mem dump\nUSE_ARCIVE = false\nSQ_Flush\nSQ_ClearFileRequest\n"
              "SQ_DrawTaskDump\n");
}

TEST_F(SqBindTest, AbortStopsTheProcessWithItsSourceLine) {
    EXPECT_DEATH(Run("SQ_Abort();"), "common\\\\SQ_Bind_Graphics\\(1124\\) : ABORT!!");
}

// The achievement class queues through its objects; without an online facade the check keeps the
// queue. The install functions answer fixed values.
TEST_F(SqBindTest, AchievementClassAndGlobals) {
    struct Case {
        const char* call;
        const char* printed;
    };
    const Case cases[] = {
        {"SQ_AchievementManager().UnlockRequest(\"x\")", "r: wrong type (integer expected, got string)\n"},
        {"SQ_AchievementManager().UnlockRequest()", "r: wrong number of parameters\n"},
        {"SQ_AchievementManager().UnlockRequest(3)", "r: null\n"},
        {"SQ_GameExeCheckAchievement()", "r: null\n"},
        {"SQ_GameExeCheckAchievement(1)", "r: wrong number of parameters\n"},
        {"SQ_BeginInstallAchievement() + \" \" + SQ_IsEndInstallAchievement()", "r: true true\n"},
        {"SQ_GetResultInstallAchievement() + SQ_GetAchievementRequiredSize() + SQ_GetAchievementNeedSize()",
         "r: 0\n"},
        {"SQ_GameRequestInstallMsgAchievement()", "r: false\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(Report(c.call), c.printed);
    }
    EXPECT_EQ(Sample::GetAchievementManager().GetCount(), 1);
    EXPECT_EQ(Sample::GetAchievementManager().GetRequest(0), 3);
}
