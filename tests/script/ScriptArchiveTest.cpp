// The script archive: key derivation, the packer's output and damaged archives.
#include "ScriptArchive.h"
#include "ChildProcess.h"
#include "Files.h"
#include "../support/ScratchDir.h"

#include <gtest/gtest.h>
#include <snappy.h>

#include <array>
#include <vector>

using Sample::ArchivePassPhrase;
using Sample::DecryptBuffer;
using Sample::PackScriptArchive;
using Sample::UncompressArchiveText;

namespace {

// Decrypts and uncompresses archive bytes as the engine does.
bool Unpack(const std::string& passPhrase, std::string bytes, std::string& text) {
    auto* data = reinterpret_cast<unsigned char*>(bytes.data());
    return DecryptBuffer(passPhrase, data, static_cast<int>(bytes.size())) &&
           UncompressArchiveText(data, bytes.size(), text);
}

const std::string kScript = "local n = 0;\nfunction SQUpdate(step) { n += step; print(\"frame \" + n); }\n";

}  // namespace

// Reference vector made independently with OpenSSL:
//   K=$(printf 'ABCDEFGHIJKLMNOPQRST' | openssl dgst -sha1 -r | cut -c1-32)
//     (SHA-1 72d0b5cb5ed044b530a9edda9fb86f301f4d04ff, key = its first 16 bytes)
//   head -c 16 /dev/zero | openssl enc -rc4 -K $K -nosalt -provider legacy -provider default | xxd -i
// RC4 over zero bytes yields the key stream.
TEST(ScriptArchive, KeyStreamIsRc4UnderFirst16BytesOfSha1) {
    const std::array<unsigned char, 16> expected = {0x16, 0x48, 0x77, 0xb6, 0x4d, 0xce, 0x1d, 0x8e,
                                                    0x93, 0xe2, 0x0e, 0x8c, 0x42, 0xcc, 0xff, 0xf7};
    std::array<unsigned char, 16> buffer{};
    ASSERT_TRUE(DecryptBuffer("ABCDEFGHIJKLMNOPQRST", buffer.data(), static_cast<int>(buffer.size())));
    EXPECT_EQ(buffer, expected);
}

TEST(ScriptArchive, DecryptBufferRejectsUnusableArguments) {
    unsigned char byte = 0x5A;
    EXPECT_FALSE(DecryptBuffer("ABCDEFGHIJKLMNOPQRS", &byte, 1));    // 19 bytes
    EXPECT_FALSE(DecryptBuffer("ABCDEFGHIJKLMNOPQRSTU", &byte, 1));  // 21 bytes
    EXPECT_FALSE(DecryptBuffer("ABCDEFGHIJKLMNOPQRST", &byte, -1));
    EXPECT_FALSE(DecryptBuffer("ABCDEFGHIJKLMNOPQRST", nullptr, 1));
    EXPECT_EQ(byte, 0x5A);
    EXPECT_TRUE(DecryptBuffer("ABCDEFGHIJKLMNOPQRST", nullptr, 0));
}

TEST(ScriptArchive, PassPhraseIsTheBuildSetting) { EXPECT_EQ(ArchivePassPhrase(), QZ_ARCHIVE_PASSPHRASE); }

// Damaged archives never give text: each case changes a valid archive of kScript.
TEST(ScriptArchive, DamagedArchivesAreRefused) {
    std::string good;
    ASSERT_TRUE(PackScriptArchive(ArchivePassPhrase(), kScript, good));
    std::string text;
    ASSERT_TRUE(Unpack(ArchivePassPhrase(), good, text));
    ASSERT_EQ(text, kScript);

    struct Case {
        const char* name;
        std::string bytes;
        std::string passPhrase;
    };
    std::string flippedLength = good;
    flippedLength[0] = static_cast<char>(flippedLength[0] ^ 0x01);
    std::string flippedTag = good;
    flippedTag[1] = static_cast<char>(flippedTag[1] ^ 0x80);
    const std::vector<Case> cases = {
        {"flipped length byte", flippedLength, ArchivePassPhrase()},
        {"flipped element tag", flippedTag, ArchivePassPhrase()},
        {"truncated by one byte", good.substr(0, good.size() - 1), ArchivePassPhrase()},
        {"one byte", good.substr(0, 1), ArchivePassPhrase()},
        {"empty", std::string(), ArchivePassPhrase()},
        {"wrong pass phrase", good, "ABCDEFGHIJKLMNOPQRST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        text = "stale";
        EXPECT_FALSE(Unpack(c.passPhrase, c.bytes, text));
        EXPECT_TRUE(text.empty());
    }
}

// Blocks that announce more than the cap are refused before anything is allocated for them: a
// valid block of cap + 1 bytes, and a bare header announcing 4 GiB - 1.
TEST(ScriptArchive, OversizedTextIsRefused) {
    const std::string big(Sample::kMaxArchiveTextSize + 1, ' ');
    const std::string valid = [&big] {
        std::string block;
        snappy::Compress(big.data(), big.size(), &block);
        return block;
    }();
    const std::string header = std::string("\xff\xff\xff\xff\x0f") + std::string(16, '\0');
    for (const std::string* block : {&valid, &header}) {
        std::string text;
        EXPECT_FALSE(UncompressArchiveText(reinterpret_cast<const unsigned char*>(block->data()),
                                           block->size(), text));
        EXPECT_TRUE(text.empty());
    }
    std::string archive;
    EXPECT_FALSE(PackScriptArchive(ArchivePassPhrase(), big, archive));
}

class ScriptPackerTest : public ::testing::Test {
protected:
    testsupport::ProcessResult Pack(const std::string& folder, const std::string& archive) {
        return testsupport::RunProcess({QZ_SCRIPTPACK, folder, archive});
    }
    testsupport::ScratchDir m_temp;
};

// The packer's archive, read back as the engine reads it, is the sources in path order.
TEST_F(ScriptPackerTest, RoundTripInPathOrder) {
    m_temp.Write("src/b.nut", "// b\n");
    m_temp.Write("src/a/z.nut", "// a/z");  // no final newline: one is added
    m_temp.Write("src/a.nut", "// a\n");
    m_temp.Write("src/10_x.nut", "// 10\n");
    m_temp.Write("src/notes.txt", "not a script\n");
    const std::string archive = (m_temp.Path() / "out/scripts/all.bnut.a").string();

    const testsupport::ProcessResult run = Pack((m_temp.Path() / "src").string(), archive);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "10_x.nut: lines 1-1\na.nut: lines 2-2\na/z.nut: lines 3-3\nb.nut: lines 4-4\n");

    std::string text;
    ASSERT_TRUE(Unpack(ArchivePassPhrase(), testsupport::ReadFile(archive), text));
    EXPECT_EQ(text, "// 10\n// a\n// a/z\n// b\n");
}

TEST_F(ScriptPackerTest, RefusesFoldersWithoutSources) {
    m_temp.Write("empty/readme.txt", "nothing\n");
    const std::string archive = (m_temp.Path() / "all.bnut.a").string();
    for (const std::string& folder :
         {(m_temp.Path() / "empty").string(), (m_temp.Path() / "missing").string()}) {
        SCOPED_TRACE(folder);
        const testsupport::ProcessResult run = Pack(folder, archive);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.output.find("scriptpack: "), std::string::npos) << run.output;
    }
    EXPECT_EQ(testsupport::RunProcess({QZ_SCRIPTPACK}).exitCode, 2);
}
