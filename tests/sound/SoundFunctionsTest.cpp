// The sound script functions through the global function table, on a real sound manager.
#include "SoundTestSupport.h"

#include "FakeGameManager.h"
#include "PrintCapture.h"
#include "QzMemoryManager.h"
#include "QzSoundManagerAL.h"
#include "bind/SQ_Bind.h"

#include <gtest/gtest.h>
#include <sqrat.h>
#include <sqstdaux.h>

using namespace soundtest;

namespace {

// Takes both the print and the error output of the VM, so a script's runtime error shows up in the
// text a test compares.
std::string g_output;

// Borrows the sound manager: the fixture owns it and declares it first, so it outlives this
// object.
class SoundGameManager : public testsupport::FakeGameManager {
public:
    explicit SoundGameManager(QZW::IQzSoundManager* sound) : m_sound(sound) {}
    QZW::IQzSoundManager* GetSoundManager() override { return m_sound; }

private:
    QZW::IQzSoundManager* m_sound;
};

class SoundFunctionsTest : public ::testing::Test {
protected:
    // The folder is entered before Init, which looks for the bank files below the working folder.
    // SQ_Bind is given no VM, so the default one is set before it; the Sqrat::Script in Run uses
    // that default too.
    void SetUp() override {
        std::filesystem::current_path(m_banks.Root());
        m_sound.Init(&m_manager);
        MemManInit();
        m_vm = sq_open(1024);
        sqstd_seterrorhandlers(m_vm);
        sq_setprintfunc(m_vm, CapturePrint<&g_output>, CapturePrint<&g_output>);
        sq_pushroottable(m_vm);
        Sqrat::DefaultVM::Set(m_vm);
        Sample::SQ_Bind(&m_manager, nullptr);
    }

    // Undoes SetUp: the functions are unbound while the VM is still open, and the pop matches the
    // root table pushed there.
    void TearDown() override {
        Sample::SQ_Bind(nullptr, nullptr);
        sq_pop(m_vm, 1);
        sq_close(m_vm);
        Sqrat::DefaultVM::Set(nullptr);
        MemManShutdown();
        m_sound.Term();
        std::filesystem::current_path(m_previous);
    }

    // Runs the statements, then answers what the expressions print, one line each.
    std::string Run(const std::string& statements, const std::vector<std::string>& expressions = {}) {
        std::string text = statements;
        // The expressions join the statements in one script, so they can read its locals. The
        // inner parentheses keep an expression whole: in id != -1 + "\n" the newline would be
        // added to -1 before the comparison.
        for (const std::string& expression : expressions) text += "\nprint((" + expression + ") + \"\\n\");";
        g_output.clear();
        Sqrat::Script script;
        script.CompileString(text, "test");
        script.Run();
        return g_output;
    }

    std::filesystem::path m_previous = std::filesystem::current_path();
    BankFolder m_banks;
    QZW::Win::CQzSoundManagerAL m_sound;
    SoundGameManager m_manager{&m_sound};
    HSQUIRRELVM m_vm = nullptr;
};

TEST_F(SoundFunctionsTest, CueIndicesComeFromFileNames) {
    // 65535 is the answer for an unknown name. SQ_LoadMp3 gives 0 although bgm_loop is cue 2.
    EXPECT_EQ(Run("", {"SQ_LoadWav(\"se/tone_long.wav\")", "SQ_LoadWav(\"nothing\")",
                       "SQ_LoadMp3(\"bgm/bgm_loop.mp3\")"}),
              "1\n65535\n0\n");
}

TEST_F(SoundFunctionsTest, EffectsPlayStopAndReportTheirEnd) {
    // Cut to 16 bits, 65536 would be cue 0 and would play; the answer -1 shows that it is refused
    // instead.
    EXPECT_EQ(Run("local id = SQ_PlaySE(SQ_LoadWav(\"tone_long\"), false, 1.0);\n"
                  "local playing = SQ_IsEndSE(id);\n"
                  "SQ_PauseSE(id); SQ_ResumeSE(id); local resumed = SQ_IsEndSE(id);\n"
                  "SQ_StopSE(id);\n"
                  "local a = SQ_PlaySE(1, false, 1.0); SQ_StopAllSE();",
                  {"id != -1", "playing", "resumed", "SQ_IsEndSE(id)", "SQ_IsEndSE(a)"}),
              "true\nfalse\nfalse\ntrue\ntrue\n");
    // The channel call answers its channel; numbers outside the cue range start nothing.
    EXPECT_EQ(Run("SQ_ReserveSoundChannel(2); SQ_ReleaseSoundChannel(2);",
                  {"SQ_PlaySE_Channel(3, 0, false, 1.0)", "SQ_PlaySE(65536, false, 1.0)",
                   "SQ_PlaySE(-1, false, 1.0)", "SQ_PlaySE(65535, false, 1.0)", "SQ_IsEndSE(-1)"}),
              "3\n-1\n-1\n-1\ntrue\n");
}

TEST_F(SoundFunctionsTest, MusicIsHeldUntilStopped) {
    // SQ_IsEndBGM runs opposite to SQ_IsEndSE: true while music is held, false when there is none.
    EXPECT_EQ(Run("local before = SQ_IsEndBGM();\n"
                  "local answer = SQ_PlayBGMFile(\"bgm/bgm_loop.wav\", true, 0.5);\n"
                  "local held = SQ_IsEndBGM(); SQ_PauseBGM(); SQ_ResumeBGM();\n"
                  "local resumed = SQ_IsEndBGM(); SQ_StopBGM();",
                  {"before", "answer", "held", "resumed", "SQ_IsEndBGM()"}),
              "false\n0\ntrue\ntrue\nfalse\n");
    EXPECT_EQ(m_sound.GetBGMVolume(), 127);
}

TEST_F(SoundFunctionsTest, VolumesReachTheSoundManager) {
    Run("SQ_SetVolumeSE(0.5); SQ_SetVolumeBGM(0.25);");
    EXPECT_EQ(m_sound.GetSEVolume(), 127);
    // 0.25 x 255 is 63.75, cut to 63.
    EXPECT_EQ(m_sound.GetBGMVolume(), 63);
}

}  // namespace
