// The account file: where it is looked for, what is refused (with the file named and the password
// never shown), and what a good one yields.
#include "OnlineTestSupport.h"
#include "mox/OnlineAccount.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

namespace {

// Distinctive enough not to occur in a path or an expected reason, so finding it in an error text
// means the password leaked.
constexpr char kSecret[] = "s3cret-Pass";

onlinetest::AccountFields GoodFields() {
    onlinetest::AccountFields fields;
    fields.account = "alice@localhost";
    fields.password = kSecret;
    fields.udpPort = 40000;
    fields.caFile = "/tmp/ca.crt";
    return fields;
}

TEST(OnlineAccountTest, AGoodFileGivesEveryField) {
    testsupport::ScratchDir scratch;
    mox::OnlineAccount account;
    const std::string path =
        onlinetest::WriteAccount(scratch, "online.conf", onlinetest::AccountText(GoodFields()));
    ASSERT_EQ(account.Read(path), mox::OnlineAccount::Status::Ok) << account.Error();
    EXPECT_EQ(account.Get().server, "127.0.0.1");
    EXPECT_EQ(account.Get().port, 5222);
    EXPECT_EQ(account.Get().address, "alice@localhost");
    EXPECT_EQ(account.Get().password, kSecret);
    EXPECT_EQ(account.Get().udpPort, 40000);
    EXPECT_EQ(account.Get().caFile, "/tmp/ca.crt");
}

TEST(OnlineAccountTest, NoFileMeansNoAccount) {
    testsupport::ScratchDir scratch;
    mox::OnlineAccount account;
    // An absent file is Missing, not Refused. The empty path counts the same, and it is what
    // DefaultPath gives when no folder is known.
    EXPECT_EQ(account.Read((scratch.Path() / "online.conf").string()), mox::OnlineAccount::Status::Missing);
    EXPECT_EQ(account.Read(""), mox::OnlineAccount::Status::Missing);
}

// One way to spoil a good file; reason is a fragment the error text must contain.
struct RefusalCase {
    const char* name;
    std::string text;
    mode_t mode;
    const char* reason;
};

// Cuts out the line of key. The newline in the search keeps "port" from matching inside
// "udp_port". From "a = 1\nb = 2\nc = 3\n" without b, at is 5: the text up to index 5 stays and
// the rest resumes at 12. If nothing matches, npos + 1 wraps to 0 and the first line is dropped,
// which is right only for a key standing there.
std::string Without(const std::string& text, const std::string& key) {
    const std::size_t at = text.find("\n" + key + " = ");
    return text.substr(0, at + 1) + text.substr(text.find('\n', at + 1) + 1);
}

TEST(OnlineAccountTest, RefusalsNameTheFileAndTheReasonButNotThePassword) {
    const std::string good = onlinetest::AccountText(GoodFields());
    onlinetest::AccountFields badPort = GoodFields();
    // Cut to 16 bits this would be 4464, a valid port, so the range has to be checked on the full
    // number.
    badPort.port = 70000;
    onlinetest::AccountFields fullAddress = GoodFields();
    fullAddress.account = "alice@localhost/home";
    // Each case differs from the good file in one point. The last adds a line without "=" after
    // the seven of AccountText, so a further line there shifts the expected number; the error may
    // name that line but not quote it.
    const RefusalCase cases[] = {
        {"readable by the group", good, 0640, "mode must be 0600"},
        {"readable by all", good, 0644, "mode must be 0600"},
        {"executable", good, 0700, "mode must be 0600"},
        {"no password", Without(good, "password"), 0600, "field password is missing"},
        {"no server", Without(good, "server"), 0600, "field server is missing"},
        {"no udp port", Without(good, "udp_port"), 0600, "field udp_port is missing"},
        {"port out of range", onlinetest::AccountText(badPort), 0600, "1 to 65535"},
        {"full address", onlinetest::AccountText(fullAddress), 0600, "bare address"},
        {"no key and value", good + "password " + kSecret + "\n", 0600, "line 8"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScratchDir scratch;
        const std::string path = onlinetest::WriteAccount(scratch, "online.conf", c.text, c.mode);
        mox::OnlineAccount account;
        EXPECT_EQ(account.Read(path), mox::OnlineAccount::Status::Refused);
        EXPECT_NE(account.Error().find(path), std::string::npos) << account.Error();
        EXPECT_NE(account.Error().find(c.reason), std::string::npos) << account.Error();
        EXPECT_EQ(account.Error().find(kSecret), std::string::npos) << account.Error();
        // Nothing already parsed may remain after a refusal, even where only the port was bad.
        EXPECT_EQ(account.Get().password, "");
    }
}

TEST(OnlineAccountTest, AFolderOrALinkIsRefused) {
    testsupport::ScratchDir scratch;
    const std::string target =
        onlinetest::WriteAccount(scratch, "real.conf", onlinetest::AccountText(GoodFields()));
    const std::string link = (scratch.Path() / "online.conf").string();
    // The target is a good file, so only the link itself can cause the refusal.
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    mox::OnlineAccount account;
    EXPECT_EQ(account.Read(link), mox::OnlineAccount::Status::Refused);
    EXPECT_EQ(account.Read(scratch.Path().string()), mox::OnlineAccount::Status::Refused);
}

TEST(OnlineAccountTest, AnotherUsersFileIsRefused) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    testsupport::ScratchDir scratch;
    const std::string path =
        onlinetest::WriteAccount(scratch, "online.conf", onlinetest::AccountText(GoodFields()));
    // Content and mode stay good and root can open the file anyway, which leaves the owner as the
    // only ground for refusal.
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    mox::OnlineAccount account;
    EXPECT_EQ(account.Read(path), mox::OnlineAccount::Status::Refused);
    EXPECT_NE(account.Error().find("not owned by this user"), std::string::npos) << account.Error();
}

TEST(OnlineAccountTest, TheDefaultPathFollowsXdgConfigHomeThenHome) {
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copied before the first setenv, which may invalidate what getenv returned. Later the
    // pointers only tell whether a variable was set.
    const std::string keepConfig = savedConfig ? savedConfig : "";
    const std::string keepHome = savedHome ? savedHome : "";
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    setenv("HOME", "/home/u", 1);
    EXPECT_EQ(mox::OnlineAccount::DefaultPath("tobimaru"), "/cfg/tobimaru/online.conf");
    // A relative value is ignored as if the variable were unset.
    setenv("XDG_CONFIG_HOME", "relative", 1);
    EXPECT_EQ(mox::OnlineAccount::DefaultPath("tobimaru"), "/home/u/.config/tobimaru/online.conf");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(mox::OnlineAccount::DefaultPath("tobimaru"), "/home/u/.config/tobimaru/online.conf");
    unsetenv("HOME");
    EXPECT_EQ(mox::OnlineAccount::DefaultPath("tobimaru"), "");
    // The environment belongs to the whole process, so it is put back for later tests; the checks
    // above are EXPECTs, so a failed one still gets here.
    savedConfig ? setenv("XDG_CONFIG_HOME", keepConfig.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    savedHome ? setenv("HOME", keepHome.c_str(), 1) : unsetenv("HOME");
}

}  // namespace
