// Log-on against a private prosody on loopback: the account's own server with a CA of the test's
// making, a refused password, a server that is not there and a certificate nobody vouches for. The
// password reaches neither the run log nor the debug output.
#include "OnlineTestSupport.h"
#include "AliceServerSuite.h"
#include "ProsodyServer.h"
#include "mox/SteamFacade.h"
#include "online/OnlineIds.h"

#include <gtest/gtest.h>

namespace {

// A named array with static storage, because a string literal cannot be a template argument. The
// failure test searches the logs for this same text.
constexpr char kPassword[] = "Pa55-word-alice";

class OnlineLogOnTest : public onlinetest::AliceServerSuite<kPassword> {
protected:
    // Each call uses the same file name in the scratch directory, so a case in a loop replaces the
    // account of the case before it.
    std::string Write(const onlinetest::AccountFields& fields) {
        return onlinetest::WriteAccount(m_scratch, "online.conf", onlinetest::AccountText(fields));
    }

    onlinetest::RunLog m_log;
    testsupport::ScratchDir m_scratch;
};

TEST_F(OnlineLogOnTest, TheAccountLogsOnAndIsConnectedUntilShutdown) {
    mox::SteamFacade facade(Write(Alice()));
    ASSERT_EQ(facade.Init(), "");
    EXPECT_TRUE(facade.IsConnected());
    EXPECT_EQ(*facade.GetMySteamID(), online::OnlineIds::HashUser("alice@localhost"));
    EXPECT_EQ(facade.GetPersonaName(), "alice");
    // Ten more frames, so that a connection which drops right after the log-on would show in the
    // check below.
    for (int i = 0; i < 10; ++i) {
        facade.Update();
    }
    EXPECT_TRUE(facade.IsConnected());
    facade.Shutdown();
    EXPECT_FALSE(facade.IsConnected());
}

// One way to break a log-on. The text in result must equal what Init returns, while logged need
// only occur somewhere in the output. A null spoil leaves the fields alone and means that the
// file's mode is spoiled instead.
struct FailureCase {
    const char* name;
    void (*spoil)(onlinetest::AccountFields&, const testsupport::ProsodyServer&);
    const char* result;
    const char* logged;
};

TEST_F(OnlineLogOnTest, EachFailureEndsWithItsTextAndNeverShowsThePassword) {
    const FailureCase cases[] = {
        {"wrong password",
         [](onlinetest::AccountFields& f, const testsupport::ProsodyServer&) {
             f.password = "Wr0ng-word-alice";
         },
         mox::kSteamNotLoggedOnText, "refused the log-on of alice@localhost"},
        {"unknown account",
         [](onlinetest::AccountFields& f, const testsupport::ProsodyServer&) {
             f.account = "mallory@localhost";
         },
         mox::kSteamNotLoggedOnText, "refused the log-on of mallory@localhost"},
        {"no server at the port",
         [](onlinetest::AccountFields& f, const testsupport::ProsodyServer&) {
             // A port that was just found free, so nothing is expected to answer there.
             f.port = testsupport::FreePort();
         },
         mox::kSteamInitFailedText, "No connection to 127.0.0.1"},
        {"certificate of another CA",
         [](onlinetest::AccountFields& f, const testsupport::ProsodyServer& s) {
             f.caFile = s.OtherCaFile();
         },
         mox::kSteamInitFailedText, "certificate is not trusted"},
        {"no CA file",
         [](onlinetest::AccountFields& f, const testsupport::ProsodyServer&) {
             f.caFile = "/nonexistent/ca.crt";
         },
         mox::kSteamInitFailedText, "certificate is not trusted"},
        {"account file readable by others", nullptr, mox::kSteamInitFailedText, "mode must be 0600"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        onlinetest::AccountFields fields = Alice();
        if (c.spoil != nullptr) {
            c.spoil(fields, *s_server);
        }
        const std::string path = Write(fields);
        if (c.spoil == nullptr) {
            // The mode belongs to the file, so it can change only after the write. This case
            // stands last in the table, so no later case meets the file with the wider mode.
            chmod(path.c_str(), 0644);
        }
        mox::SteamFacade facade(path);
        // Starts before Init and is read straight after it, so the captured text is that of the
        // log-on attempt.
        onlinetest::TraceCapture capture;
        EXPECT_EQ(facade.Init(), c.result);
        const std::string traced = capture.Text();
        EXPECT_FALSE(facade.IsInitialised());
        // A facade whose Init failed reports -1 lobbies, which differs from the 0 of an empty
        // search.
        EXPECT_EQ(facade.GetLobbyCount(), -1);
        const std::string log = m_log.Text();
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_NE(traced.find(c.logged), std::string::npos) << traced;
        // The server's own log is searched as well, and for both passwords, since the first case
        // sends the wrong one.
        for (const std::string& text : {log, traced, onlinetest::ReadAll(s_server->LogFile())}) {
            EXPECT_EQ(text.find(kPassword), std::string::npos);
            EXPECT_EQ(text.find("Wr0ng-word-alice"), std::string::npos);
        }
    }
}

}  // namespace
