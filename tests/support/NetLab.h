// A network of its own for one test: nodes, each a network namespace whose one link (the tap
// interface "lab0", address 10.213.0.<node + 1>/24) hangs on a virtual switch, all switches joined
// through a hub. Each link runs through a wire filter that delays frames both ways, so a datagram
// from node to node crosses two filters; each node drops a share of the UDP datagrams it receives.
// The lab starts everything it needs and everything ends with it: no namespace, interface or
// process is left, and its processes die with the test process whatever ends it.
#pragma once

#include "ChildProcess.h"
#include "ScratchDir.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

struct NetLabOptions {
    int nodes = 2;
    int delayMs = 100;    // one way from node to node, the mean
    int jitterMs = 30;    // the one-way delay lies within delayMs +- jitterMs
    int lossPercent = 0;  // share of the UDP datagrams a node drops on arrival
};

class NetLab {
public:
    // Empty when labs can be made here; otherwise why not, for a skip message.
    static std::string Unavailable();

    // Throws std::runtime_error naming what could not be made.
    explicit NetLab(const NetLabOptions& options);
    ~NetLab();
    NetLab(const NetLab&) = delete;
    NetLab& operator=(const NetLab&) = delete;

    int Nodes() const { return static_cast<int>(m_switches.size()); }
    std::string Address(int node) const;
    // The namespace file of node, as ProcessOptions::netNamespace takes it.
    std::string Namespace(int node) const;
    // options, run inside node.
    ProcessOptions In(int node, ProcessOptions options = {}) const;
    // Runs body in a child of the test process inside node; the child's exit code (body's result).
    int RunIn(int node, const std::function<int()>& body) const;

private:
    void StartNode(int node, const NetLabOptions& options);
    void Configure(int node, const NetLabOptions& options) const;
    // Runs argv inside node to its end; throws with its output when it fails.
    void Run(int node, const std::vector<std::string>& argv) const;

    ScratchDir m_dir;
    std::unique_ptr<ChildProcess> m_hub;
    std::vector<std::unique_ptr<ChildProcess>> m_switches;  // one per node, holding its namespace
    std::vector<std::unique_ptr<ChildProcess>> m_filters;
};

}  // namespace testsupport
