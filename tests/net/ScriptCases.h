// Tables of script expressions and the values they print.
#pragma once

#include "ScriptVm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nettest {

struct ScriptCase {
    std::string expression;
    std::string value;
};

inline void ExpectAll(inputtest::ScriptVm& vm, const std::vector<ScriptCase>& cases) {
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(vm.Eval(c.expression), c.value);
    }
}

}  // namespace nettest
