/*
 * Builds a small network out of processes: one hub, then for each node a switch that owns a
 * network namespace and its link, and a wire filter between that switch and the hub. The
 * constructor starts them all, then sets up links, addresses, neighbours and loss with commands
 * run inside the nodes. Later calls find a node through the pid of its switch, so a namespace can
 * be entered by its path only while that switch lives.
 */
#include "NetLab.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace testsupport {

namespace {

constexpr char kLink[] = "lab0";
// Bounds each wait, not the whole start: a lab of 2 nodes makes 4 such waits, two per node.
constexpr auto kStartLimit = std::chrono::seconds(10);
constexpr auto kPoll = std::chrono::milliseconds(20);

struct Program {
    const char* name;
    const char* package;
};
constexpr Program kSwitch{"vde_switch", "vde2"};
constexpr Program kFilter{"wirefilter", "vde2"};
constexpr Program kIp{"ip", "iproute2"};
constexpr Program kNft{"nft", "nftables"};

// The path of program in PATH or the system's program folders; throws naming its package.
std::string Find(const Program& program) {
    std::string folders = "/usr/sbin:/usr/bin:/sbin:/bin";
    if (const char* path = std::getenv("PATH")) folders = std::string(path) + ":" + folders;
    std::istringstream list(folders);
    for (std::string folder; std::getline(list, folder, ':');) {
        const std::string candidate = folder + "/" + program.name;
        // An empty entry, as in "/a::/b", is skipped; it would otherwise give a path at the root.
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    throw std::runtime_error(std::string("the network lab needs ") + program.name + " (Debian package " +
                             program.package + ")");
}

// Waits until ready holds; false when kStartLimit passed first.
bool WaitUntil(const std::function<bool()>& ready) {
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (!ready()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

// The wire filter's delay argument for one of the two links a datagram crosses.
std::string LinkDelay(const NetLabOptions& options) {
    // The delays of two filters add up, so each gets half: 100 and 30 give "50+15", 35 to 65 ms
    // per link and 70 to 130 ms in all. The division drops a remainder: a delay of 25 becomes 12
    // per link, 24 in all.
    return std::to_string(options.delayMs / 2) + "+" + std::to_string(options.jitterMs / 2);
}

ProcessOptions Held() {
    ProcessOptions options;
    options.holdInput = true;
    return options;
}

}  // namespace

std::string NetLab::Unavailable() {
    // Probed once per process and kept. The probe needs a child because unshare would move the
    // test process itself into an empty namespace. It does not look for the programs: a missing
    // one makes the constructor throw through Find.
    static const std::string reason = [] {
        const pid_t pid = fork();
        if (pid < 0) return std::string("no child process can be made");
        if (pid == 0) {
            if (unshare(CLONE_NEWNET) != 0) _exit(1);
            const int tun = open("/dev/net/tun", O_RDWR | O_CLOEXEC);
            _exit(tun >= 0 ? 0 : 2);
        }
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return std::string("the probe died");
        switch (WEXITSTATUS(status)) {
            case 0: return std::string();
            case 1: return std::string("no network namespace can be made here (needs root or CAP_NET_ADMIN)");
            default: return std::string("/dev/net/tun cannot be opened here");
        }
    }();
    return reason;
}

// When a step throws, the destructor's body does not run, but the members are destroyed in reverse
// order of declaration, which gives the same order: filters, switches, hub, folder.
NetLab::NetLab(const NetLabOptions& options) {
    if (options.nodes < 1 || options.nodes > 250 || options.delayMs < 0 || options.jitterMs < 0 ||
        options.jitterMs > options.delayMs || options.lossPercent < 0 || options.lossPercent > 100) {
        throw std::invalid_argument("network lab options out of range");
    }
    const std::string hub = (m_dir.Path() / "hub").string();
    m_hub =
        std::make_unique<ChildProcess>(std::vector<std::string>{Find(kSwitch), "--hub", "-s", hub}, Held());
    for (int node = 0; node < options.nodes; ++node) StartNode(node, options);
    for (int node = 0; node < options.nodes; ++node) Configure(node, options);
    // StartNode does not wait for its filter, so one that ended early is noticed here.
    for (const auto& filter : m_filters) {
        if (!filter->IsRunning())
            throw std::runtime_error("a wire filter of the lab ended: " + filter->Output());
    }
}

NetLab::~NetLab() {
    // Filters first, then the switches whose end takes each namespace and its link with it.
    m_filters.clear();
    m_switches.clear();
    m_hub.reset();
}

// The hardware address of a node's link: locally administered, one per node.
static std::string LinkAddress(int node) {
    // Room for 17 characters and the terminator. The last byte is the last number of Address in
    // hexadecimal: node 0 ends in 01, node 9 in 0a.
    char text[18];
    std::snprintf(text, sizeof text, "02:00:0a:d5:00:%02x", (node + 1) & 0xff);
    return text;
}

std::string NetLab::Address(int node) const { return "10.213.0." + std::to_string(node + 1); }

std::string NetLab::Namespace(int node) const {
    // at() throws std::out_of_range for a node that does not exist; Address makes no such check.
    return "/proc/" + std::to_string(m_switches.at(std::size_t(node))->Pid()) + "/ns/net";
}

ProcessOptions NetLab::In(int node, ProcessOptions options) const {
    // Replaces a namespace the caller had set; the other options are kept.
    options.netNamespace = Namespace(node);
    return options;
}

int NetLab::RunIn(int node, const std::function<int()>& body) const {
    // Opened before the fork, so that a failure can be thrown in the test process.
    const int fd = OpenNetNamespace(Namespace(node));
    if (fd < 0) throw std::runtime_error("cannot open " + Namespace(node));
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        EndWithParent();
        // The parent may have ended before EndWithParent took effect; the child then has another
        // parent and must leave by itself.
        if (getppid() != parent || !JoinNetNamespace(fd)) _exit(126);
        // _exit runs no destructors, so the child's copy of the lab does not kill the real
        // switches. Only the low 8 bits of the result survive: 256 arrives as 0.
        _exit(body());
    }
    close(fd);
    if (pid < 0) throw std::runtime_error("fork failed for the lab");
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {}
    // A child killed by SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void NetLab::StartNode(int node, const NetLabOptions& options) {
    const std::string sock = (m_dir.Path() / ("node" + std::to_string(node))).string();
    const std::string hub = (m_dir.Path() / "hub").string();
    ProcessOptions own = Held();
    own.newNetNamespace = true;
    // The node's switch makes its namespace and owns its link: both end with it.
    ChildProcess& nodeSwitch = *m_switches.emplace_back(std::make_unique<ChildProcess>(
        std::vector<std::string>{Find(kSwitch), "-s", sock, "-t", kLink}, own));
    // The filter connects to both switches, so both control sockets must exist first; the
    // constructor does not wait for the hub's.
    const auto sockets = [&sock, &hub] {
        return std::filesystem::exists(sock + "/ctl") && std::filesystem::exists(hub + "/ctl");
    };
    if (!WaitUntil(sockets) || !nodeSwitch.IsRunning()) {
        throw std::runtime_error("the switch of lab node " + std::to_string(node) +
                                 " did not start: " + nodeSwitch.Output() + m_hub->Output());
    }
    std::vector<std::string> filter = {Find(kFilter), "-v", sock + ":" + hub};
    // With no delay the argument is left out; the constructor's check means jitter is zero then
    // too.
    if (options.delayMs > 0) {
        filter.push_back("-d");
        filter.push_back(LinkDelay(options));
    }
    m_filters.push_back(std::make_unique<ChildProcess>(filter, Held()));
}

void NetLab::Configure(int node, const NetLabOptions& options) const {
    const std::string ip = Find(kIp);
    // The switch makes the link some time after it starts, and the commands below fail without it.
    const auto linked = [&] { return RunProcess({ip, "link", "show", kLink}, In(node)).exitCode == 0; };
    if (!WaitUntil(linked)) throw std::runtime_error("lab node " + std::to_string(node) + " has no link");
    Run(node, {ip, "link", "set", "lo", "up"});
    // The other nodes' fixed neighbour entries name this address, so it must come from the same
    // LinkAddress.
    Run(node, {ip, "link", "set", kLink, "address", LinkAddress(node)});
    Run(node, {ip, "link", "set", kLink, "up"});
    Run(node, {ip, "address", "add", Address(node) + "/24", "dev", kLink});
    // Fixed neighbours: no address resolution holds, drops or reorders a node's first datagrams.
    for (int other = 0; other < options.nodes; ++other) {
        if (other == node) continue;
        // Each node lists every other one: 3 nodes take 6 commands in all.
        Run(node, {ip, "neigh", "replace", Address(other), "lladdr", LinkAddress(other), "dev", kLink, "nud",
                   "permanent"});
    }
    if (options.lossPercent == 0) return;
    const std::string rules = "node" + std::to_string(node) + ".nft";
    // The random number runs from 0 to 99, so a loss of 40 drops on 0 to 39 and 100 drops
    // everything. Dropping on arrival hides the loss from the sender, and the interface match
    // spares loopback traffic.
    m_dir.Write(rules,
                "table inet netlab {\n"
                "  chain arrive {\n"
                "    type filter hook input priority 0; policy accept;\n"
                "    iifname \"" +
                    std::string(kLink) + "\" meta l4proto udp numgen random mod 100 < " +
                    std::to_string(options.lossPercent) +
                    " drop\n"
                    "  }\n"
                    "}\n");
    // Loaded inside the node, so the table applies to that namespace alone and goes with it.
    Run(node, {Find(kNft), "-f", (m_dir.Path() / rules).string()});
}

void NetLab::Run(int node, const std::vector<std::string>& argv) const {
    const ProcessResult result = RunProcess(argv, In(node));
    if (result.exitCode != 0) {
        std::string command;
        // Each argument brings its own leading space, which also separates the command from the
        // colon in the message.
        for (const std::string& arg : argv) command += " " + arg;
        throw std::runtime_error("lab node " + std::to_string(node) + ":" + command +
                                 " failed: " + result.output);
    }
}

}  // namespace testsupport
