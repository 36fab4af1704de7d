// The GL version check on contexts that Mesa is told to report as old: 1.5 is refused with the
// fixed text before anything is built; 2.1 (no GL 3 queries) starts through the string queries.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <string>

#include "ChildProcess.h"
#include "RenderTestSupport.h"

using QZW::Win::CQzGraphicsGL2;
using rendertest::RendererHost;

namespace {

std::string SelfPath() {
    char path[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    return n > 0 ? std::string(path, std::size_t(n)) : std::string();
}

// Runs one test of this program in a child with Mesa's version override; its output.
std::string RunChild(const std::string& test, const std::string& version, int* status) {
    const testsupport::ProcessResult run =
        testsupport::RunProcess({SelfPath(), "--gtest_also_run_disabled_tests", "--gtest_filter=" + test},
                                {"", {{"MESA_GL_VERSION_OVERRIDE", version}}, {}});
    *status = run.exitCode;
    return run.output;
}

// Run only as the child of GL15IsRefused.
TEST(RendererVersion, DISABLED_Child15IsRefused) {
    RendererHost host;
    CQzGraphicsGL2& g = host.Graphics();
    EXPECT_TRUE(host.Manager().HasError());
    EXPECT_EQ(host.Manager().GetErrorTitle(), "");
    EXPECT_EQ(host.Manager().GetErrorText(),
              "This game requires graphic board with compatability with OpenGL ver2.0 and above.");
    EXPECT_FALSE(g.IsStarted());
    EXPECT_EQ(g.GetFrameBuffer(0), nullptr);
    EXPECT_EQ(g.GetDefaultProgram(), nullptr);
}

// Run only as the child of GL21StartsFromTheStrings.
TEST(RendererVersion, DISABLED_Child21StartsFromTheStrings) {
    RendererHost host;
    CQzGraphicsGL2& g = host.Graphics();
    ASSERT_FALSE(host.Manager().HasError()) << host.Manager().GetErrorText();
    ASSERT_TRUE(g.IsStarted());
    EXPECT_EQ(CQzGraphicsGL2::QueryMajorVersion(), 2);
    const std::string extensions = CQzGraphicsGL2::QueryExtensions();
    EXPECT_NE(extensions.find("GL_EXT_framebuffer_object, "), std::string::npos);
    EXPECT_EQ(extensions.find("  "), std::string::npos);
    for (int i = 0; i < 14; ++i) EXPECT_NE(g.GetProgram(i), g.GetDefaultProgram()) << i;
    const std::string log = rendertest::GLEnvironment::LogText();
    EXPECT_NE(log.find("OpenGL[Version   ] : 2.1"), std::string::npos) << log;
}

TEST(RendererVersion, GL15IsRefused) {
    int status = 0;
    const std::string out = RunChild("RendererVersion.DISABLED_Child15IsRefused", "1.5", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test."), std::string::npos) << out;
}

TEST(RendererVersion, GL21StartsFromTheStrings) {
    int status = 0;
    const std::string out = RunChild("RendererVersion.DISABLED_Child21StartsFromTheStrings", "2.1", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test."), std::string::npos) << out;
}

}  // namespace
