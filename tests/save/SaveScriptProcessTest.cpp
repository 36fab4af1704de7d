// The scripts' save image through the engine binary: one engine fills every field of an image and
// saves it, a fresh engine loads the file and reads every field back; a damaged file leaves the
// image as it was and reports an error.
#include "EngineProcess.h"
#include "SaveData.h"

#include "Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

using namespace Sample;
namespace fs = std::filesystem;

namespace {

// Dump(tag, image) prints every field of the image, one record per line, each line starting with tag.
const char* const kDump = R"(
saveProps <- ["VolumeSE", "VolumeBGM", "TextSpeed", "UIColor", "FullScreen", "Resolution", "Language",
  "KeyIndex", "KeyPunch", "KeyKick", "KeyJump", "Key2Index", "Key2Punch", "Key2Kick", "Key2Jump",
  "Key3Index", "Key3Punch", "Key3Kick", "Key3Jump", "Key4Index", "Key4Punch", "Key4Kick", "Key4Jump",
  "Single_StoryId", "Single_Difficult", "Single_Hoketu", "Single_RensyuRank", "Single_AllClear", "Single_New",
  "SingleWinCount", "FreeTotalPlayCount", "OnlineTotalPlayCountQuick", "OnlineTotalPlayCountLobby",
  "OnlineTotalWinCountQuick", "OnlineContinuityWinCountQuick", "DisplayScaleType"];
statusProps <- ["BodyNo", "FaceNo", "HairNo", "HeadNo", "SkinColor", "FaceColor", "HairColor", "TairyokuMax",
  "Tairyoku", "Pannti", "Kikku", "Buki", "Tikara", "Subayasa", "Utareduyosa", "Tatioyogi", "Skill_0", "Skill_1",
  "AiType", "Lock", "ExpTairyoku", "ExpPannti", "ExpKikku", "ExpBuki", "ExpTikara", "ExpSubayasa", "ExpTatioyogi",
  "ExpUtareduyosa", "Ace_ExpTairyoku", "Ace_ExpPannti", "Ace_ExpKikku", "Ace_ExpBuki", "Ace_ExpTikara",
  "Ace_ExpSubayasa", "Ace_ExpTatioyogi", "Ace_ExpUtareduyosa", "Award_ExpTairyoku", "Award_ExpPannti",
  "Award_ExpKikku", "Award_ExpBuki", "Award_ExpTikara", "Award_ExpSubayasa", "Award_ExpTatioyogi",
  "Award_ExpUtareduyosa"];
function StatusLine(s) {
  local line = "[" + s.GetName() + "]";
  foreach (p in statusProps) line += " " + s[p];
  return line;
}
function TeamLine(t) {
  local line = "[" + t.GetName() + "] " + t.GetGirl();
  for (local i = 0; i < 6; ++i) line += " " + t.GetMember(i) + "/" + t.IsEditMember(i);
  return line;
}
function Dump(tag, d) {
  local line = tag + " save";
  foreach (p in saveProps) line += " " + d[p];
  print(line + " n=" + d.GetCreateCharacterNum());
  for (local i = 0; i < 30; ++i) print(tag + " chr" + i + " " + StatusLine(d.GetCreateCharacter(i)));
  for (local i = 0; i < 5; ++i) print(tag + " team" + i + " " + TeamLine(d.GetCreateTeam(i)));
  for (local i = 0; i < 5; ++i) print(tag + " patch" + i + " " + TeamLine(d.GetCreateTeamToPatch(i)));
  for (local i = 0; i < 20; ++i) {
    local c = d.GetCreateCourse(i);
    local line = tag + " course" + i + " [" + c.GetName() + "] " + c.courseType + " " + c.stageNum + " " +
      c.useExtaraParam + " " + c.ballLife;
    for (local s = 0; s < 20; ++s) {
      local st = c.GetStage(s);
      line += " " + st.stage + "/" + st.mirror + "/" + st.item + "/" + st.ex_param;
    }
    print(line);
  }
  print(tag + " single " + StatusLine(d.GetSingleCharacter()));
  for (local i = 0; i < 7; ++i) print(tag + " member" + i + " " + StatusLine(d.GetSingleMember(i)));
  local flags = tag + " flags";
  for (local i = 0; i < 32; ++i) flags += d.IsOpenTeam(i) ? " t" + i : "";
  for (local i = 0; i < 256; ++i) flags += d.IsOpenChar(i) ? " c" + i : "";
  for (local i = 0; i < 100; ++i) flags += d.IsOpenWaza(i) ? " w" + i : "";
  for (local i = 0; i < 32; ++i) flags += d.IsFreeWinTeam(i) ? " f" + i : "";
  print(flags);
}
)";

// Fills every field with a value of its own, checks that the copy is not the image yet, saves.
const char* const kWriter = R"(
function Status(seed) {
  local s = SQ_BaseStatus();
  foreach (k, p in statusProps) s[p] = seed + k * 7 - 90;
  s.Lock = seed % 200 == 100;
  s.SetName("C" + seed + "\xC3\xA9");
  return s;
}
function Team(n) {
  local t = SQ_Createteam();
  t.SetName("Team" + n);
  t.SetGirl(n + 50);
  for (local i = 0; i < 6; ++i) t.SetMember(i, n * 10 + i, i % 2 == 0);
  return t;
}
done <- false;
function SQUpdate(step) {
  if (done) return;
  done = true;
  local d = SQ_GetSaveData();
  print("default " + d.VolumeSE + " " + d.VolumeBGM);
  foreach (k, p in saveProps) d[p] = (k * 97 + 3) * (k % 3 == 0 ? -1 : 1);
  d.Single_AllClear = true;
  d.Single_New = false;
  d.SetCreateCharacterNum(17);
  for (local i = 0; i < 30; ++i) d.SetCreateCharacter(i, Status(i * 100));
  for (local i = 0; i < 5; ++i) { d.SetCreateTeam(i, Team(i)); d.SetCreateTeamToPatch(i, Team(i + 5)); }
  for (local i = 0; i < 20; ++i) {
    local c = SQ_CreateCourse();
    c.SetName("Course" + i);
    c.courseType = i; c.stageNum = i + 1; c.useExtaraParam = i % 2 == 1; c.ballLife = i * 3;
    for (local s = 0; s < 20; ++s) c.SetStage(s, i * 20 + s, s % 2 == 0, s, -s);
    d.SetCreateCourse(i, c);
  }
  d.SetSingleCharacter(Status(7000));
  for (local i = 0; i < 7; ++i) d.SetSingleMember(i, Status(8000 + i));
  for (local i = 0; i < 32; i += 3) d.OpenTeam(i);
  for (local i = 0; i < 256; i += 5) d.OpenChar(i);
  for (local i = 0; i < 100; i += 7) d.OpenWaza(i);
  for (local i = 1; i < 32; i += 4) d.SetFreeWinTeam(i);
  print("image unchanged " + SQ_GetSaveData().VolumeSE);
  SQ_AutoSaveStartSave(d);
  print("saved " + SQ_AutoSaveIsComplete() + " " + SQ_AutoSaveIsError());
  Dump("#dump", d);
  print("script done");
}
)";

// Loads the file into the scripts' image and prints it before and after.
const char* const kReader = R"(
done <- false;
function SQUpdate(step) {
  if (done) return;
  done = true;
  Dump("#before", SQ_GetSaveData());
  SQ_AutoSaveStartLoad();
  print("loaded " + SQ_AutoSaveIsComplete() + " " + SQ_AutoSaveIsError());
  Dump("#dump", SQ_GetSaveData());
  print("script done");
}
)";

std::map<std::string, std::string> Environment(const EngineFolder& folder) {
    return {{"XDG_RUNTIME_DIR", folder.Runtime()},
            {"SDL_AUDIODRIVER", "dummy"},
            {"SDL_VIDEODRIVER", "x11"},
            {"QZ_DIALOG_SCRIPT", "ok"},
            {"MESA_GL_VERSION_OVERRIDE", ""}};
}

// Runs the script in the folder until it is done; the engine's output.
std::string RunScript(const EngineFolder& folder, const std::string& script) {
    EXPECT_TRUE(folder.WriteScriptArchive(std::string(kDump) + script));
    EngineProcess engine(folder.Path(), Environment(folder));
    EXPECT_TRUE(engine.WaitForOutput("script done\n")) << engine.Output();
    return engine.Output();
}

// The output's lines that hold "#" + tag and a space, from behind them (other output may precede a
// script's line on the same line).
std::string Lines(const std::string& output, const std::string& tag) {
    std::istringstream in(output);
    std::string line, kept;
    const std::string mark = "#" + tag + " ";
    while (std::getline(in, line)) {
        const std::size_t at = line.find(mark);
        if (at != std::string::npos) kept += line.substr(at + mark.size()) + "\n";
    }
    return kept;
}

fs::path SavePath(const EngineFolder& folder) {
    return fs::path(folder.Path()) / "USRDIR/SAVEDATA/SAVE00.BIN";
}

}  // namespace

TEST(SaveScriptProcess, EveryFieldRoundTripsThroughAFreshEngine) {
    EngineFolder folder;
    const std::string written = RunScript(folder, kWriter);
    EXPECT_NE(written.find("default 7 7\n"), std::string::npos) << written;
    EXPECT_NE(written.find("image unchanged 7\n"), std::string::npos);
    EXPECT_NE(written.find("saved true false\n"), std::string::npos);
    const std::string saved = Lines(written, "dump");
    ASSERT_EQ(std::count(saved.begin(), saved.end(), '\n'), 1 + 30 + 5 + 5 + 20 + 1 + 7 + 1);

    // The file holds the image, sealed, at the fields' offsets.
    const std::string file = testsupport::ReadFile(SavePath(folder));
    ASSERT_EQ(file.size(), kSaveDataSize);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
    ASSERT_TRUE(SaveData::IsValid(bytes, file.size()));
    SaveData image;
    image.FromBytes(bytes);
    EXPECT_EQ(image.VolumeSE, -3);
    EXPECT_EQ(image.KeyIndex, 682);
    EXPECT_EQ(image.CreateCharacterTable.CreateCharacterNum, 17);
    EXPECT_STREQ(image.CreateCharacterTable.CreateCharacter[29].name, "C2900\xC3\xA9");
    EXPECT_EQ(image.CreateCourse[19].stage[19].ex_param, -19);
    EXPECT_TRUE(image.OpenChar[255]);
    EXPECT_FALSE(image.Single_New);

    const std::string read = RunScript(folder, kReader);
    EXPECT_NE(read.find("loaded true false\n"), std::string::npos) << read;
    // Before the load the scripts' image is the default one, whatever the boot read.
    EXPECT_NE(Lines(read, "before").find("save 7 7 1 0 0 2 0 0 32 16 64"), std::string::npos);
    EXPECT_EQ(Lines(read, "dump"), saved);
}

TEST(SaveScriptProcess, ADamagedFileLeavesTheImageAndReportsAnError) {
    EngineFolder folder;
    RunScript(folder, kWriter);
    std::string file = testsupport::ReadFile(SavePath(folder));
    ASSERT_EQ(file.size(), kSaveDataSize);
    file[5000] = static_cast<char>(file[5000] ^ 0x10);
    std::ofstream(SavePath(folder), std::ios::binary | std::ios::trunc) << file;

    const std::string read = RunScript(folder, kReader);
    EXPECT_NE(read.find("loaded true true\n"), std::string::npos) << read;
    EXPECT_EQ(Lines(read, "dump"), Lines(read, "before")) << read;
}
