// A test suite with a private prosody on loopback for the whole suite and the account "alice" on
// it, whose password the suite names.
#pragma once

#include "OnlineTestSupport.h"
#include "ProsodyServer.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

namespace onlinetest {

template <const char* Password>
class AliceServerSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_server = new testsupport::ProsodyServer();
        s_server->AddUser("alice", Password);
    }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }

    // Alice's account fields: the suite's server and CA, a free UDP port for her peers.
    AccountFields Alice() const {
        AccountFields fields;
        fields.port = s_server->Port();
        fields.account = "alice@localhost";
        fields.password = Password;
        fields.udpPort = testsupport::FreePort(SOCK_DGRAM);
        fields.caFile = s_server->CaFile();
        return fields;
    }

    static inline testsupport::ProsodyServer* s_server = nullptr;
};

}  // namespace onlinetest
