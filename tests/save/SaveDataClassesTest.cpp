// The save-data script classes as scripts see them: every property with its width, the records'
// defaults, copies in and out, range-checked indices and name fields.
#include "ScriptVm.h"

#include "CoreTestSupport.h"

#include "bind/SQ_Bind.h"
#include "bind/SqSaveDataClasses.h"
#include "SaveData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The value types a script property can have. The kind of a property selects the values that
// WritesOf gives for it.
enum class Kind { I16, U16, I32, Bool };

// One script property: its class, its name and the type its value must keep.
struct Property {
    const char* cls;
    const char* name;
    Kind kind;
};

// The table behind EveryPropertyKeepsItsWidth, grouped by class and type. A property added here
// also changes the total that test asserts. SQ_Createteam has no rows, since the tests reach its
// values through methods.
std::vector<Property> Properties() {
    std::vector<Property> list;
    // The rows keep the bare pointers, which is sound because the names are string literals and
    // outlive the function.
    auto add = [&list](const char* cls, Kind kind, std::initializer_list<const char*> names) {
        for (const char* name : names) list.push_back({cls, name, kind});
    };
    add("SQ_SaveData", Kind::I16,
        {"VolumeSE", "VolumeBGM", "TextSpeed", "UIColor", "FullScreen", "Resolution", "Language"});
    add("SQ_SaveData", Kind::U16,
        {"KeyIndex", "KeyPunch", "KeyKick", "KeyJump", "Key2Index", "Key2Punch", "Key2Kick", "Key2Jump",
         "Key3Index", "Key3Punch", "Key3Kick", "Key3Jump", "Key4Index", "Key4Punch", "Key4Kick", "Key4Jump"});
    add("SQ_SaveData", Kind::I16,
        {"Single_StoryId", "Single_Difficult", "Single_Hoketu", "Single_RensyuRank"});
    add("SQ_SaveData", Kind::Bool, {"Single_AllClear", "Single_New"});
    add("SQ_SaveData", Kind::U16,
        {"SingleWinCount", "FreeTotalPlayCount", "OnlineTotalPlayCountQuick", "OnlineTotalPlayCountLobby",
         "OnlineTotalWinCountQuick", "OnlineContinuityWinCountQuick"});
    add("SQ_SaveData", Kind::I16, {"DisplayScaleType"});
    add("SQ_BaseStatus", Kind::I16,
        {"BodyNo", "FaceNo", "HairNo", "HeadNo", "SkinColor", "FaceColor", "HairColor", "TairyokuMax",
         "Tairyoku", "Pannti", "Kikku", "Buki", "Tikara", "Subayasa", "Utareduyosa", "Tatioyogi", "Skill_0",
         "Skill_1", "AiType"});
    add("SQ_BaseStatus", Kind::Bool, {"Lock"});
    add("SQ_BaseStatus", Kind::I16,
        {"ExpTairyoku",       "ExpPannti",         "ExpKikku",           "ExpBuki",
         "ExpTikara",         "ExpSubayasa",       "ExpTatioyogi",       "ExpUtareduyosa",
         "Ace_ExpTairyoku",   "Ace_ExpPannti",     "Ace_ExpKikku",       "Ace_ExpBuki",
         "Ace_ExpTikara",     "Ace_ExpSubayasa",   "Ace_ExpTatioyogi",   "Ace_ExpUtareduyosa",
         "Award_ExpTairyoku", "Award_ExpPannti",   "Award_ExpKikku",     "Award_ExpBuki",
         "Award_ExpTikara",   "Award_ExpSubayasa", "Award_ExpTatioyogi", "Award_ExpUtareduyosa"});
    add("SQ_CreateStage", Kind::I32, {"stage", "item", "ex_param"});
    add("SQ_CreateStage", Kind::Bool, {"mirror"});
    add("SQ_CreateCourse", Kind::I32, {"courseType", "stageNum", "ballLife"});
    add("SQ_CreateCourse", Kind::Bool, {"useExtaraParam"});
    return list;
}

// Written value -> value read back, per kind.
struct Write {
    const char* written;
    const char* read;
};

// Gives the script expressions to write into a property of this kind, each with the text it must
// read back as. The pairs show how a value that does not fit is converted.
std::vector<Write> WritesOf(Kind kind) {
    switch (kind) {
        // Only the low 16 bits stay, read as signed: 5 + 65536 gives 5, and 40000 gives 40000 -
        // 65536 = -25536. Fractions are cut, so 2.7 gives 2 and not 3.
        case Kind::I16:
            return {{"-2", "-2"}, {"5 + 65536", "5"}, {"40000", "-25536"}, {"2.7", "2"}, {"true", "1"}};
        // The fraction goes first and the wrap follows: -2.9 becomes -2, then 65536 - 2 = 65534.
        case Kind::U16: return {{"-1", "65535"}, {"65537", "1"}, {"-2.9", "65534"}};
        case Kind::I32: return {{"-123456789", "-123456789"}, {"2147483647", "2147483647"}, {"-3.5", "-3"}};
        // Any type is accepted here and judged by Squirrel's own truth rules, in which 0 and null
        // are false and a string is true.
        case Kind::Bool: return {{"0", "false"}, {"1", "true"}, {"null", "false"}, {"\"x\"", "true"}};
    }
    // Reached only by a value outside the cases above. A new Kind without a case would get no
    // write checks at all, because the loop over an empty list does nothing.
    return {};
}

class SaveDataClassesTest : public ::testing::Test {
protected:
    // Runs before each test. The classes are bound first, since the scripts of the tests name
    // them. The replaced print keeps the old one in a local and calls that, so it does not call
    // itself.
    void SetUp() override {
        Sample::SQ_Bind(nullptr, nullptr);
        // Each print ends its line.
        m_vm.Run("local line = print; ::print <- function(v) { line(v + \"\\n\"); }");
        // Turns a raised script error into an ordinary string, so a test can compare the message
        // like any other result.
        m_vm.Run("function r(f) { try { return f(); } catch (e) { return \"error: \" + e; } }");
    }

    // The text that comes back ends with a line break, which is why the expected values add one.
    std::string Eval(const std::string& expression) { return m_vm.Eval(expression); }
    // What r() gives for a call expression (its value, or its error).
    std::string Try(const std::string& expression) {
        // The call is wrapped in a function so that it runs inside the try of r(). Passed
        // directly, it would be evaluated as an argument and raise its error before r() was
        // entered.
        return m_vm.Eval("r(function() { return " + expression + "; })");
    }
    std::string Run(const std::string& statement) { return m_vm.Run(statement); }

    // gtest builds a new fixture for each test, so each has its own ScriptVm.
    inputtest::ScriptVm m_vm;
};

}  // namespace

TEST_F(SaveDataClassesTest, EveryPropertyKeepsItsWidth) {
    const std::vector<Property> properties = Properties();
    // Counts per class, in the order SQ_SaveData, SQ_BaseStatus, SQ_CreateStage and
    // SQ_CreateCourse. The assertion catches a row lost from or added to the table by accident.
    ASSERT_EQ(properties.size(), 36u + 44u + 4u + 4u);
    for (const Property& p : properties) {
        // Each write goes to a newly constructed object, so no value from an earlier write can be
        // read back by mistake.
        const std::string object = std::string(p.cls) + "()";
        for (const Write& w : WritesOf(p.kind)) {
            SCOPED_TRACE(std::string(p.cls) + "." + p.name + " = " + w.written);
            EXPECT_EQ(Eval("(function() { local o = " + object + "; o." + p.name + " = " + w.written +
                           "; return o." + p.name + "; })()"),
                      std::string(w.read) + "\n");
        }
        // A number property refuses a string even when its text is a number. Bool is left out
        // because there a string is a valid value and reads as true.
        if (p.kind != Kind::Bool) {
            SCOPED_TRACE(std::string(p.cls) + "." + p.name);
            EXPECT_EQ(Try("(function() { local o = " + object + "; o." + p.name + " = \"7\"; return o." +
                          p.name + "; })()"),
                      "error: wrong type (integer expected, got string)\n");
        }
    }
}

// Compares fresh objects with their defaults. Several values are joined into one expression,
// either with spaces or as decimal digits, to keep one row per group.
TEST_F(SaveDataClassesTest, NewInstancesHoldTheirDefaults) {
    struct Case {
        const char* expression;
        const char* value;
    };
    // In the first row 771 stands for 7 * 100 + 7 * 10 + 1, so VolumeSE and VolumeBGM are 7 and
    // TextSpeed is 1.
    const Case cases[] = {
        {"SQ_SaveData().VolumeSE * 100 + SQ_SaveData().VolumeBGM * 10 + SQ_SaveData().TextSpeed", "771"},
        {"SQ_SaveData().KeyPunch + \" \" + SQ_SaveData().Single_New + \" \" + SQ_SaveData().Resolution",
         "32 true 2"},
        // The image's sub-records are all zero, the classes' own records at their defaults.
        {"SQ_SaveData().GetCreateCharacter(0).BodyNo", "0"},
        {"SQ_SaveData().GetCreateTeam(0).GetMember(0)", "0"},
        {"SQ_SaveData().GetCreateCharacterNum()", "0"},
        {"SQ_BaseStatus().BodyNo + \" \" + SQ_BaseStatus().TairyokuMax + \" \" + SQ_BaseStatus().Tairyoku",
         "-1 100 100"},
        {"SQ_BaseStatus().Skill_0 + \" \" + SQ_BaseStatus().Skill_1 + \" \" + SQ_BaseStatus().Lock",
         "-1 -1 false"},
        {"SQ_BaseStatus().GetName().len()", "0"},
        {"SQ_Createteam().GetMember(5) + \" \" + SQ_Createteam().IsEditMember(5) + \" \" + "
         "SQ_Createteam().GetGirl()",
         "-1 false -1"},
        {"SQ_CreateStage().stage + \" \" + SQ_CreateStage().mirror + \" \" + SQ_CreateStage().item",
         "-1 false 0"},
        {"SQ_CreateCourse().GetStage(19).stage + \" \" + SQ_CreateCourse().courseType", "-1 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(Eval(c.expression), std::string(c.value) + "\n");
    }
}

// Getters hand out copies and setters store copies, for each kind of record. In the second script
// SetGirl(70000) reads back as 70000 - 65536 = 4464, as only 16 bits are kept, and the ordinary
// team at the same index stays 0, so the patch teams have storage of their own.
TEST_F(SaveDataClassesTest, RecordsAreCopiedInAndOut) {
    // The first print gives 0 because t is a copy that has not been stored yet. After
    // SetCreateTeam the slot holds 9 and true, and changing t again to 4 must not reach it.
    EXPECT_EQ(Run("local d = SQ_SaveData(); local t = d.GetCreateTeam(2); t.SetMember(1, 9, true);"
                  "print(d.GetCreateTeam(2).GetMember(1)); d.SetCreateTeam(2, t); t.SetMember(1, 4, false);"
                  "print(d.GetCreateTeam(2).GetMember(1) + \" \" + d.GetCreateTeam(2).IsEditMember(1));"),
              "0\n9 true\n");
    // Every record pair goes through its own slot only.
    EXPECT_EQ(
        Run("local d = SQ_SaveData(); local s = SQ_BaseStatus(); s.Pannti = 12;"
            "d.SetCreateCharacter(29, s); d.SetSingleMember(6, s); d.SetSingleCharacter(s);"
            "local c = SQ_CreateCourse(); c.ballLife = 3; d.SetCreateCourse(19, c);"
            "local t = SQ_Createteam(); t.SetGirl(70000); d.SetCreateTeamToPatch(4, t);"
            "print(d.GetCreateCharacter(29).Pannti + \" \" + d.GetCreateCharacter(28).Pannti);"
            "print(d.GetSingleMember(6).Pannti + \" \" + d.GetSingleMember(5).Pannti + \" \" +"
            "  d.GetSingleCharacter().Pannti);"
            "print(d.GetCreateCourse(19).ballLife + \" \" + d.GetCreateTeamToPatch(4).GetGirl() + \" \" +"
            "  d.GetCreateTeam(4).GetGirl());"),
        "12 0\n12 0 12\n3 4464 0\n");
    // Clearing a character touches only its body number; clearing a course resets all of it.
    EXPECT_EQ(
        Run("local d = SQ_SaveData(); local s = SQ_BaseStatus(); s.SetName(\"Kei\"); s.Buki = 5;"
            "d.SetCreateCharacter(3, s); d.ClearCreateCharacter(3); local g = d.GetCreateCharacter(3);"
            "print(g.BodyNo + \" \" + g.GetName() + \" \" + g.Buki);"
            "local c = SQ_CreateCourse(); c.SetName(\"c\"); c.stageNum = 4; c.SetStage(0, 1, true, 2, 3);"
            "d.SetCreateCourse(7, c); d.ClearCreateCourse(7); local e = d.GetCreateCourse(7);"
            "print(e.GetName().len() + \" \" + e.stageNum + \" \" + e.GetStage(0).stage + \" \" +"
            "  e.GetStage(0).mirror);"),
        "-1 Kei 5\n0 0 -1 false\n");
    // SetStage takes the index, then stage, mirror, item and ex_param. GetStage returns a copy
    // too, so writing 8 into s leaves 5 in the course.
    EXPECT_EQ(Run("local c = SQ_CreateCourse(); c.SetStage(19, 5, true, 1, 2); local s = c.GetStage(19);"
                  "print(s.stage + \" \" + s.mirror + \" \" + s.item + \" \" + s.ex_param);"
                  "s.stage = 8; print(c.GetStage(19).stage); c.ClearStage(); print(c.GetStage(19).mirror);"),
              "5 true 1 2\n5\nfalse\n");
    // A member number is kept as signed 16 bits: 300 survives, while 65535 reads back as -1, the
    // same value an empty place has. ClearMember goes back to -1 and not to zero.
    EXPECT_EQ(Run("local t = SQ_Createteam(); t.SetMember(2, 300, true); print(t.GetMember(2) + \" \" +"
                  "  t.IsEditMember(2)); t.SetMember(0, 65535, false); print(t.GetMember(0));"
                  "t.ClearMember(); print(t.GetMember(2) + \" \" + t.IsEditMember(2));"),
              "300 true\n-1\n-1 false\n");
}

// Unlike the record methods, the flag methods raise no script error for an index outside the
// table: setting does nothing and asking gives false.
TEST_F(SaveDataClassesTest, UnlockFlagsOnlyInsideTheirTables) {
    // The setter and getter of one flag table, and the number of flags in it.
    struct Case {
        const char* open;
        const char* is;
        int count;
    };
    const Case cases[] = {
        {"OpenTeam", "IsOpenTeam", 32},
        {"OpenChar", "IsOpenChar", 256},
        {"OpenWaza", "IsOpenWaza", 100},
        {"SetFreeWinTeam", "IsFreeWinTeam", 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        // For a table of 32 flags, last is 31, the highest valid index, and past is 32, the first
        // one outside.
        const std::string open = c.open, is = c.is, last = std::to_string(c.count - 1),
                          past = std::to_string(c.count);
        // Three calls outside the table come first, for 32 flags at -1, 32 and 40. Counting no set
        // flag afterwards shows that none was clamped or wrapped to a valid index. Then the last
        // flag alone is set, and index 0 and both outside neighbours must still read false.
        EXPECT_EQ(Run("local d = SQ_SaveData(); d." + open + "(-1); d." + open + "(" + past + "); d." + open +
                      "(" + past +
                      " + 8);"
                      "local n = 0; for (local i = 0; i < " +
                      past + "; ++i) if (d." + is + "(i)) ++n; print(n);" + "d." + open + "(" + last +
                      "); print(d." + is + "(" + last + ") + \" \" + d." + is + "(0) + \" \" + d." + is +
                      "(" + past + ") + \" \" + d." + is + "(-1));"),
                  "0\ntrue false false false\n");
    }
    // The loop has already made this call as 32 + 8. It is repeated here under a capture to check
    // that the call leaves a trace line even when its index is outside the table.
    coretest::DebugCapture capture;
    Run("SQ_SaveData().SetFreeWinTeam(40)");
    EXPECT_NE(capture.Text().find("SetFreeWinTeam(40)\n"), std::string::npos);
}

// Each indexed record method must raise an error that names the method, the index and the valid
// range, and must change nothing.
TEST_F(SaveDataClassesTest, IndicesOutsideTheirArraysRaiseScriptErrors) {
    struct Case {
        const char* call;  // on d (an image), s (a character), t (a team), c (a course); %d is the index
        int count;
    };
    // Each call needs one %d and an object name of a single letter, because the loop below
    // replaces the first %d and cuts two characters off the front to get the method name.
    const Case cases[] = {
        {"d.GetCreateCharacter(%d)", 30},
        {"d.SetCreateCharacter(%d, s)", 30},
        {"d.ClearCreateCharacter(%d)", 30},
        {"d.GetCreateTeam(%d)", 5},
        {"d.SetCreateTeam(%d, t)", 5},
        {"d.GetSingleMember(%d)", 7},
        {"d.SetSingleMember(%d, s)", 7},
        {"d.GetCreateCourse(%d)", 20},
        {"d.SetCreateCourse(%d, c)", 20},
        {"d.ClearCreateCourse(%d)", 20},
        {"d.GetCreateTeamToPatch(%d)", 5},
        {"d.SetCreateTeamToPatch(%d, t)", 5},
        {"t.SetMember(%d, 1, true)", 6},
        {"t.GetMember(%d)", 6},
        {"t.IsEditMember(%d)", 6},
        {"c.SetStage(%d, 1, true, 1, 1)", 20},
        {"c.GetStage(%d)", 20},
    };
    // The objects are made with <- as globals, because each later Run, Eval or Try is a script of
    // its own and could not see locals. The values 44, 45 and 46 differ from the defaults, so a
    // refused setter that stored its argument in a field read below would show.
    Run("d <- SQ_SaveData(); s <- SQ_BaseStatus(); t <- SQ_Createteam(); c <- SQ_CreateCourse();"
        "s.BodyNo = 44; t.SetGirl(45); c.ballLife = 46");
    // A sample of fields from the image, the team and the course, read as one string before and
    // after all the refused calls.
    const std::string state =
        "d.GetCreateCharacterNum() + \" \" + d.GetCreateTeam(0).GetMember(0) + \" \" + "
        "d.GetCreateCourse(0).ballLife"
        " + \" \" + d.GetSingleCharacter().BodyNo + \" \" + d.IsOpenTeam(0) + \" \" + t.GetGirl() + \" \" +"
        " t.GetName().len() + \" \" + c.GetName().len() + \" \" + c.stageNum";
    const std::string before = Eval(state);
    for (const Case& c : cases) {
        // One below the range, one above it, and a value far outside that still fits in a 32-bit
        // integer. Multiplied by a record size of only 4 bytes, 1 << 30 is already 2^32, so a
        // check made on a 32-bit byte offset could wrap and pass.
        for (int index : {-1, c.count, 1 << 30}) {
            std::string call = c.call;
            call.replace(call.find("%d"), 2, std::to_string(index));
            SCOPED_TRACE(call);
            // Takes the text between the object prefix and the bracket: d.GetCreateTeam(5) gives
            // GetCreateTeam, and the error must then read "GetCreateTeam: index 5 is outside
            // 0..4".
            const std::string method = call.substr(2, call.find('(') - 2);
            EXPECT_EQ(Try(call), "error: " + method + ": index " + std::to_string(index) + " is outside 0.." +
                                     std::to_string(c.count - 1) + "\n");
        }
    }
    // Compared once after the 17 * 3 = 51 refused calls, so a difference here does not tell which
    // call caused it.
    EXPECT_EQ(Eval(state), before);
}

TEST_F(SaveDataClassesTest, NamesFitTheirFieldAtACharacterBoundary) {
    // 31 bytes is the longest name that is kept; with XYZ added, the 34 bytes are cut back to
    // these.
    const std::string fits(31, 'n');
    const std::string kana = "\xE3\x81\x82";  // three bytes
    // The name passed to SetName and the text GetName must then return.
    struct Case {
        std::string name;
        std::string kept;
    };
    const Case cases[] = {
        {fits, fits},
        {fits + "XYZ", fits},
        // Ten kana are 30 bytes; the eleventh would end at byte 33 and is dropped whole.
        {std::string("a") +
             [&] {
                 std::string s;
                 for (int i = 0; i < 11; ++i) s += kana;
                 return s;
             }(),
         std::string("a") +
             [&] {
                 std::string s;
                 for (int i = 0; i < 10; ++i) s += kana;
                 return s;
             }()},
        {"", ""},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
    };
    // The three classes with a name field must treat it alike, so they share the cases.
    for (const char* cls : {"SQ_BaseStatus", "SQ_Createteam", "SQ_CreateCourse"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(cls) + " " + c.name);
            // The name is pasted into a script string literal as it is, so a case must not hold a
            // quote, a backslash or a line break.
            EXPECT_EQ(Run(std::string("local o = ") + cls + "(); o.SetName(\"" + c.name +
                          "\"); print(o.GetName());"),
                      c.kept + "\n");
        }
    }
    // A record's other fields stay when a long name is cut.
    EXPECT_EQ(Eval("(function() { local s = SQ_BaseStatus(); s.SetName(\"" + fits + fits +
                   "\"); return s.BodyNo + \" \" + s.FaceNo; })()"),
              "-1 0\n");
}

// Works on the C++ helpers directly, so it needs neither a script VM nor the fixture.
TEST(SaveNameField, ReadsAFieldWithoutTerminator) {
    char field[Sample::kSaveNameSize] = {};
    // Fills the last byte too, so there is no terminator anywhere. The reader has to stop at the
    // given size and return the whole field.
    std::fill(std::begin(field), std::end(field), 'z');
    EXPECT_EQ(Sample::NameFieldText(field, sizeof field), std::string(sizeof field, 'z'));
    Sample::CopyNameField(field, sizeof field, "ab");
    EXPECT_EQ(Sample::NameFieldText(field, sizeof field), "ab");
    // This byte was z before the copy. A copy that wrote only "ab" and one terminator after it
    // would still pass the check above but leave the z here.
    EXPECT_EQ(field[sizeof field - 1], 0);
}
