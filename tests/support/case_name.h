#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// Names the cases of a parameterised test after the `name` field of their parameter, so that a
// failure names the case rather than its bytes. A name written as words becomes one identifier
// ("after the deadline" is "AfterTheDeadline"); a name that is one already stays as it is.
struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        const std::string text(info.param.name);
        std::string name;
        bool upper = true;
        for (char c : text) {
            const unsigned char byte = static_cast<unsigned char>(c);
            if (std::isalnum(byte)) {
                name += upper ? char(std::toupper(byte)) : c;
                upper = false;
            } else {
                upper = true;
            }
        }
        return name;
    }
};
