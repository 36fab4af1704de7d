// A VM for one test: print and error output captured, error handlers installed, root table pushed
// and the default VM set, as the script host does.
#pragma once

#include <sqrat.h>

#include <gtest/gtest.h>

#include <string>

class SqratTestVm : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Closes the VM now (release hooks run).
    void Close();

    // Compiles and runs source; "" or the error holder's text.
    std::string Run(const std::string& source);
    // The string form of expr's value, or "error: " + the message when evaluating it raises one.
    std::string Eval(const std::string& expr);

    HSQUIRRELVM vm = nullptr;
    std::string output;  // everything the VM printed
};
