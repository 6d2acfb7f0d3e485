#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

// Names parameterised cases after their `what` text ("after the deadline" becomes
// "AfterTheDeadline"), so that a failure names the case rather than its bytes. Each case struct
// also has a PrintTo that prints its `what`.
struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        std::string name;
        bool upper = true;
        for (const char* c = info.param.what; *c; ++c) {
            const unsigned char byte = static_cast<unsigned char>(*c);
            if (std::isalnum(byte)) {
                name += upper ? char(std::toupper(byte)) : char(byte);
                upper = false;
            } else {
                upper = true;
            }
        }
        return name + "_" + std::to_string(info.index);
    }
};
