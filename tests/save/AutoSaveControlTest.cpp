// Auto-save control on real files below a scratch USRDIR/: save and load round trip, refused loads,
// and saves that fail part-way, each of which must keep the previous save file.
//
// Seams: this binary defines rename() and open(). While g_FailRename is set, rename fails with EIO,
// which is what the file manager sees when the process dies between writing the new file and renaming
// it over the old one. While g_ChangeBeforeReopen is set, it runs once just before the save file is
// opened a second time, as another process writing the file between two looks of a load would.
// Otherwise both calls do what they always do.
#include "AutoSaveControl.h"
#include "QzMemoryManager.h"
#include "SaveData.h"

#include "CoreTestSupport.h"
#include "Files.h"
#include "../support/ScratchDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Sample;
namespace fs = std::filesystem;

namespace {

const char* const kSaveFolder = "USRDIR/SAVEDATA";
const char* const kSavePath = "USRDIR/SAVEDATA/SAVE00.BIN";

std::atomic<bool> g_FailRename{false};
std::function<void()> g_ChangeBeforeReopen;
int g_SaveFileOpens = 0;

}  // namespace

extern "C" int rename(const char* from, const char* to) noexcept {
    if (g_FailRename) {
        errno = EIO;
        return -1;
    }
    return renameat(AT_FDCWD, from, AT_FDCWD, to);
}

extern "C" int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    if (g_ChangeBeforeReopen && std::strcmp(path, kSavePath) == 0 && ++g_SaveFileOpens == 2) {
        const std::function<void()> change = std::move(g_ChangeBeforeReopen);
        g_ChangeBeforeReopen = nullptr;
        change();
    }
    return openat(AT_FDCWD, path, flags, mode);
}

namespace {

std::string Bytes(const SaveImage& image, std::size_t size = kSaveDataSize) {
    return std::string(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(size));
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A sealed image unlike a fresh one.
SaveImage SealedImage(SaveData data) {
    data.VolumeBGM = 2;
    data.CreateCharacterTable.CreateCharacterNum = 3;
    data.OpenChar[255] = true;
    data.Seal();
    return data.ToBytes();
}

SaveImage WithVersion(std::uint16_t version) {
    SaveData data;
    data.version = version;
    return SealedImage(data);
}

SaveImage Flipped(std::size_t offset) {
    SaveImage image = SealedImage(SaveData());
    image[offset] ^= 0x10;
    return image;
}

// An in-memory image that a refused load must leave as it is.
SaveData Untouched() {
    SaveData data;
    data.VolumeSE = 5;
    data.SingleMember[6].BodyNo = 9;
    return data;
}

// Runs StartSave in a child process after prepare(); true when the child saw -1 with the control
// complete, in error, and the image sealed all the same.
bool SaveFailsInChild(const std::function<void()>& prepare) {
    const pid_t child = fork();
    if (child == 0) {
        prepare();
        CAutoSaveControl control;
        SaveData data = Untouched();
        const int result = control.StartSave(&data);
        const SaveImage image = data.ToBytes();
        const bool sealed = SaveData::IsValid(image.data(), image.size());
        _exit(result == -1 && control.IsComplete() && control.IsError() && sealed ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Takes away the right to write in the save folder: its mode for an ordinary user, and for root,
// which ignores the mode, the user id too.
void DropWriteAccess() {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
        _exit(2);
    }
}

void LimitFileSize() {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &limit);
}

class AutoSaveFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() { MemManInit(); }
    static void TearDownTestSuite() { MemManShutdown(); }

    void SetUp() override {
        m_previous = fs::current_path();
        fs::current_path(m_scratch.Path());
        fs::create_directory("USRDIR");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(kSaveFolder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::current_path(m_previous);
    }

    static std::string SaveFileBytes() { return testsupport::ReadFile(kSavePath); }

    // The files left in the save folder.
    static std::vector<std::string> SaveFolderNames() {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(kSaveFolder)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    CAutoSaveControl m_control;
    testsupport::ScratchDir m_scratch;
    fs::path m_previous;
};

TEST_F(AutoSaveFiles, BeforeAnySaveOrLoadTheControlIsCompleteWithoutError) {
    EXPECT_TRUE(m_control.IsComplete());
    EXPECT_FALSE(m_control.IsError());
    EXPECT_EQ(m_control.GetLastError(), 0);
    EXPECT_EQ(m_control.GetNeedSize(), 0);
    EXPECT_EQ(m_control.GetSaveDataSizeKB(), 0);
}

TEST_F(AutoSaveFiles, SaveCreatesTheFolderAndALoadGivesBackTheSameBytes) {
    SaveData first;
    EXPECT_EQ(m_control.StartLoad(&first), -1);  // no file yet
    EXPECT_TRUE(m_control.IsError());

    SaveData data;
    data.VolumeSE = 3;
    data.Key4Jump = 0x8001;
    data.CreateCourse[19].stage[19].ex_param = -7;
    ASSERT_EQ(m_control.StartSave(&data), 0);
    EXPECT_TRUE(m_control.IsComplete());
    EXPECT_FALSE(m_control.IsError());

    const SaveImage saved = data.ToBytes();  // the caller keeps the sealed image
    EXPECT_TRUE(SaveData::IsValid(saved.data(), saved.size()));
    EXPECT_TRUE(fs::is_directory(kSaveFolder));
    EXPECT_EQ(SaveFileBytes(), Bytes(saved));
    EXPECT_EQ(SaveFolderNames(), std::vector<std::string>{"SAVE00.BIN"});

    SaveData loaded;
    ASSERT_EQ(m_control.StartLoad(&loaded), 0);
    EXPECT_EQ(loaded.ToBytes(), saved);
    EXPECT_FALSE(m_control.IsError());
}

TEST_F(AutoSaveFiles, RefusedLoadsLeaveTheImageAndTheFileAsTheyWere) {
    struct Case {
        std::string name;
        std::function<void()> prepare;
        std::string trace;
    };
    const auto file = [](const std::string& bytes) { return [bytes] { WriteFile(kSavePath, bytes); }; };
    const std::string kHash = "SAVE_DATA_HASH Error!\n";
    const std::string kVersion = "SAVE_DATA_VERSIION Error!\n";
    const std::vector<Case> cases = {
        {"missing", [] {}, "Failed File SAVEDATA/SAVE00.BIN Open.\n"},
        {"a folder", [] { fs::create_directory(kSavePath); }, "Failed File SAVEDATA/SAVE00.BIN Open.\n"},
        {"empty", file(""), "Save data too short: 0 of 12956 bytes\n"},
        {"one byte short", file(Bytes(SealedImage(SaveData()), kSaveDataSize - 1)),
         "Save data too short: 12955 of 12956 bytes\n"},
        {"option byte flipped", file(Bytes(Flipped(6))), kHash},
        {"character byte flipped", file(Bytes(Flipped(80 + 32))), kHash},
        {"course byte flipped", file(Bytes(Flipped(3940 + 48))), kHash},
        {"flag byte flipped", file(Bytes(Flipped(12300))), kHash},
        {"seal byte flipped", file(Bytes(Flipped(12955))), kHash},
        {"version 5", file(Bytes(WithVersion(5))), kVersion},
        {"version 3", file(Bytes(WithVersion(3))), kVersion},
        {"larger than a mebibyte",
         [] {
             WriteFile(kSavePath, Bytes(SealedImage(SaveData())));
             fs::resize_file(kSavePath, (1u << 20) + 1);
         },
         "Save data too long: SAVEDATA/SAVE00.BIN holds 1048577 bytes\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        fs::remove_all(kSaveFolder, ignored);
        fs::create_directory(kSaveFolder);
        c.prepare();
        const bool isFile = fs::is_regular_file(kSavePath);
        const std::string before = isFile ? SaveFileBytes() : "";

        SaveData data = Untouched();
        coretest::DebugCapture capture;
        EXPECT_EQ(m_control.StartLoad(&data), -1);
        EXPECT_NE(capture.Text().find(c.trace), std::string::npos) << capture.Text();
        EXPECT_TRUE(m_control.IsComplete());
        EXPECT_TRUE(m_control.IsError());
        EXPECT_EQ(data.ToBytes(), Untouched().ToBytes());
        EXPECT_EQ(fs::is_regular_file(kSavePath), isFile);
        if (isFile) {
            EXPECT_EQ(SaveFileBytes(), before);
        }
    }
}

TEST_F(AutoSaveFiles, LoadsIgnoreTheSizeFieldAndBytesBeyondTheImage) {
    SaveData otherSize;
    otherSize.size = 4;
    const SaveImage image = SealedImage(SaveData());
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"another size field", Bytes(SealedImage(otherSize))},
        {"longer file", Bytes(image) + std::string(300, '\x7f')},
    };
    fs::create_directory(kSaveFolder);
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        WriteFile(kSavePath, bytes);
        SaveData data = Untouched();
        EXPECT_EQ(m_control.StartLoad(&data), 0);
        EXPECT_FALSE(m_control.IsError());
        EXPECT_EQ(Bytes(data.ToBytes()), bytes.substr(0, kSaveDataSize));
    }
}

// The limit holds for the bytes the load takes in, not for an earlier look at the file.
TEST_F(AutoSaveFiles, AFileOverTheLimitIsNotTakenInWhenItChangesDuringTheLoad) {
    const SaveImage before = SealedImage(SaveData());
    SaveData other;
    other.TextSpeed = 2;
    const SaveImage large = SealedImage(other);  // the valid start of a file over the limit
    const auto writeLarge = [&] {
        WriteFile(kSavePath, Bytes(large));
        fs::resize_file(kSavePath, (1u << 20) + 1);
    };
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"grows past the limit", [&] { WriteFile(kSavePath, Bytes(before)); }},
        {"appears past the limit", [] {}},
    };
    for (const auto& [name, prepare] : cases) {
        SCOPED_TRACE(name);
        std::error_code ignored;
        fs::remove_all(kSaveFolder, ignored);
        fs::create_directory(kSaveFolder);
        prepare();
        g_SaveFileOpens = 0;
        g_ChangeBeforeReopen = writeLarge;

        SaveData data = Untouched();
        const int result = m_control.StartLoad(&data);
        g_ChangeBeforeReopen = nullptr;
        EXPECT_FALSE(data.ToBytes() == large) << "the file over the limit was loaded";
        EXPECT_TRUE(data.ToBytes() == (result == 0 ? before : Untouched().ToBytes())) << result;
    }
}

TEST_F(AutoSaveFiles, FailedSavesKeepThePreviousFile) {
    struct Case {
        std::string name;
        std::function<void()> parent;   // before the child starts
        std::function<void()> child;    // in the child, before it saves
        std::function<void()> restore;  // in the parent afterwards
    };
    const auto saveFolderMode = [](fs::perms mode) { return [mode] { fs::permissions(kSaveFolder, mode); }; };
    const std::vector<Case> cases = {
        {"unwritable folder",
         [&] {
             fs::permissions(m_scratch.Path(), fs::perms(0755));
             fs::permissions("USRDIR", fs::perms(0755));
             fs::permissions(kSaveFolder, fs::perms(0555));
         },
         DropWriteAccess, saveFolderMode(fs::perms(0755))},
        {"rename fails", [] {}, [] { g_FailRename = true; }, [] {}},
        {"short write", [] {}, LimitFileSize, [] {}},
    };
    SaveData old;
    old.TextSpeed = 3;
    ASSERT_EQ(m_control.StartSave(&old), 0);
    const std::string oldBytes = SaveFileBytes();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.parent();
        EXPECT_TRUE(SaveFailsInChild(c.child));
        c.restore();
        EXPECT_EQ(SaveFileBytes(), oldBytes);
        EXPECT_EQ(SaveFolderNames(), std::vector<std::string>{"SAVE00.BIN"});
    }

    // Nothing is left in the way of the next save.
    SaveData next = Untouched();
    ASSERT_EQ(m_control.StartSave(&next), 0);
    SaveData loaded;
    ASSERT_EQ(m_control.StartLoad(&loaded), 0);
    EXPECT_EQ(loaded.ToBytes(), next.ToBytes());
}

TEST_F(AutoSaveFiles, SaveFailsWhenTheFolderNameIsTakenByAFile) {
    WriteFile(kSaveFolder, "not a folder");
    SaveData data;
    EXPECT_EQ(m_control.StartSave(&data), -1);
    EXPECT_TRUE(m_control.IsError());
    EXPECT_EQ(testsupport::ReadFile(kSaveFolder), "not a folder");
}

}  // namespace
