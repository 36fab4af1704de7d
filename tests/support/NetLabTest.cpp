// The network lab: nodes reach each other only through its delaying links, lose the share of
// datagrams asked for without reordering the rest, and leave nothing behind, also when the test
// process is killed.
#include <gtest/gtest.h>

#include "NetLab.h"
#include "ScratchDir.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::NetLab;
using testsupport::NetLabOptions;

#define SKIP_WITHOUT_LAB() \
    if (!NetLab::Unavailable().empty()) GTEST_SKIP() << "no network lab: " << NetLab::Unavailable()

constexpr int kPort = 4500;
constexpr int kDatagrams = 200;

sockaddr_in At(const std::string& address, int port) {
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, address.c_str(), &at.sin_addr);
    return at;
}

// A UDP socket bound to address:port in the calling process's namespace, or -1.
int BoundSocket(const std::string& address, int port) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const sockaddr_in at = At(address, port);
    if (fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The sequence numbers received on fd until it stays silent for quiet or most have come.
std::vector<int> Receive(int fd, std::chrono::milliseconds quiet, std::size_t most = kDatagrams) {
    std::vector<int> numbers;
    pollfd wait{fd, POLLIN, 0};
    while (numbers.size() < most && poll(&wait, 1, static_cast<int>(quiet.count())) == 1) {
        int number = -1;
        if (recv(fd, &number, sizeof number, 0) == sizeof number) numbers.push_back(number);
    }
    return numbers;
}

// Inside node 0 with a receiving socket in node 1: sends kDatagrams numbered datagrams from node 0
// to node 1 and writes what arrived, in arrival order, to out.
int SendAcross(const NetLab& lab, int out) {
    const int other = testsupport::OpenNetNamespace(lab.Namespace(1));
    return lab.RunIn(0, [&] {
        const int sender = BoundSocket(lab.Address(0), 0);
        if (sender < 0 || !testsupport::JoinNetNamespace(other)) return 3;
        const int receiver = BoundSocket(lab.Address(1), kPort);
        if (receiver < 0) return 4;
        const sockaddr_in to = At(lab.Address(1), kPort);
        for (int number = 0; number < kDatagrams; ++number) {
            sendto(sender, &number, sizeof number, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const std::vector<int> numbers = Receive(receiver, std::chrono::seconds(2));
        const auto bytes = static_cast<ssize_t>(numbers.size() * sizeof(int));
        return write(out, numbers.data(), std::size_t(bytes)) == bytes ? 0 : 5;
    });
}

std::vector<int> ReadNumbers(int fd) {
    std::vector<int> numbers;
    int number = 0;
    while (read(fd, &number, sizeof number) == sizeof number) numbers.push_back(number);
    return numbers;
}

TEST(NetLab, DatagramsCrossTheLinksLosingTheShareAskedForAndKeepingTheirOrder) {
    SKIP_WITHOUT_LAB();
    const struct {
        int lossPercent;
        bool allArrive;
    } cases[] = {{0, true}, {40, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("loss " + std::to_string(c.lossPercent));
        NetLab lab(NetLabOptions{2, 20, 6, c.lossPercent});
        int pipes[2];
        ASSERT_EQ(pipe(pipes), 0);
        const int sent = SendAcross(lab, pipes[1]);
        close(pipes[1]);
        const std::vector<int> numbers = ReadNumbers(pipes[0]);
        close(pipes[0]);
        ASSERT_EQ(sent, 0);
        if (c.allArrive) {
            EXPECT_EQ(numbers.size(), std::size_t(kDatagrams));
        } else {
            // 40% of 200 lost: all arriving, or fewer than half, has odds far below 1e-9.
            EXPECT_LT(numbers.size(), std::size_t(kDatagrams));
            EXPECT_GT(numbers.size(), std::size_t(kDatagrams / 2));
        }
        for (std::size_t i = 1; i < numbers.size(); ++i) EXPECT_LT(numbers[i - 1], numbers[i]) << "at " << i;
    }
}

TEST(NetLab, ADatagramTakesAtLeastTheDelayLessTheJitter) {
    SKIP_WITHOUT_LAB();
    NetLab lab(NetLabOptions{2, 100, 30, 0});
    const int other = testsupport::OpenNetNamespace(lab.Namespace(1));
    const int result = lab.RunIn(0, [&] {
        const int sender = BoundSocket(lab.Address(0), kPort);
        if (sender < 0 || !testsupport::JoinNetNamespace(other)) return 3;
        const int echo = BoundSocket(lab.Address(1), kPort);
        const sockaddr_in to = At(lab.Address(1), kPort);
        const sockaddr_in back = At(lab.Address(0), kPort);
        int number = 7;
        // The first datagram also finds the other node's hardware address.
        for (int round = 0; round < 3; ++round) {
            const auto start = std::chrono::steady_clock::now();
            sendto(sender, &number, sizeof number, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
            if (Receive(echo, std::chrono::seconds(3), 1).size() != 1) return 4;
            sendto(echo, &number, sizeof number, 0, reinterpret_cast<const sockaddr*>(&back), sizeof back);
            if (Receive(sender, std::chrono::seconds(3), 1).size() != 1) return 5;
            // A lower bound only: a loaded machine makes it longer, never shorter.
            if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(2 * 70)) return 6;
        }
        return 0;
    });
    close(other);
    EXPECT_EQ(result, 0) << "3: no socket, 4/5: lost, 6: faster than the delay";
}

TEST(NetLab, EachNodeHoldsItsOwnAddress) {
    SKIP_WITHOUT_LAB();
    NetLab lab(NetLabOptions{3, 0, 0, 0});
    // Each node holds its own address and no other.
    EXPECT_EQ(lab.RunIn(2, [&] { return BoundSocket(lab.Address(2), kPort) >= 0 ? 0 : 1; }), 0);
    EXPECT_EQ(lab.RunIn(2, [&] { return BoundSocket(lab.Address(1), kPort) >= 0 ? 0 : 1; }), 1);
}

// The inode of a namespace file; 0 when it cannot be read.
ino_t Inode(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Whether any process is in the network namespace with inode.
bool AnyProcessIn(ino_t inode) {
    DIR* proc = opendir("/proc");
    bool found = false;
    while (dirent* entry = proc != nullptr ? readdir(proc) : nullptr) {
        if (entry->d_name[0] >= '1' && entry->d_name[0] <= '9' &&
            Inode(std::string("/proc/") + entry->d_name + "/ns/net") == inode)
            found = true;
    }
    if (proc != nullptr) closedir(proc);
    return found;
}

bool NoneLeftWithin(const std::vector<ino_t>& inodes, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        bool any = false;
        for (ino_t inode : inodes) any = any || AnyProcessIn(inode);
        if (!any) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

TEST(NetLab, NothingIsLeftAfterTheLabOrAfterItsTestProcessIsKilled) {
    SKIP_WITHOUT_LAB();
    std::vector<ino_t> inodes;
    {
        NetLab lab(NetLabOptions{2, 10, 0, 10});
        for (int node = 0; node < lab.Nodes(); ++node) inodes.push_back(Inode(lab.Namespace(node)));
        ASSERT_TRUE(AnyProcessIn(inodes[0]));
    }
    EXPECT_TRUE(NoneLeftWithin(inodes, std::chrono::seconds(0)));

    // A test process that dies with its lab up takes the lab with it. Its lab's folder, which no
    // destructor removes, is made inside one of this process's so that it goes too.
    const testsupport::ScratchDir killedLabsFolder;
    int pipes[2];
    ASSERT_EQ(pipe(pipes), 0);
    const pid_t test = fork();
    if (test == 0) {
        close(pipes[0]);
        if (setenv("TMPDIR", killedLabsFolder.Path().c_str(), 1) != 0) _exit(1);
        NetLab lab(NetLabOptions{2, 10, 0, 10});
        for (int node = 0; node < lab.Nodes(); ++node) {
            const ino_t inode = Inode(lab.Namespace(node));
            if (write(pipes[1], &inode, sizeof inode) != sizeof inode) _exit(1);
        }
        close(pipes[1]);
        raise(SIGKILL);
    }
    close(pipes[1]);
    inodes.clear();
    ino_t inode = 0;
    while (read(pipes[0], &inode, sizeof inode) == sizeof inode) inodes.push_back(inode);
    close(pipes[0]);
    int status = 0;
    waitpid(test, &status, 0);
    ASSERT_EQ(inodes.size(), 2u);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(NoneLeftWithin(inodes, std::chrono::seconds(10)));
}

}  // namespace
