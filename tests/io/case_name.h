#pragma once

#include <gtest/gtest.h>

#include <string>

// Names the cases of a parameterised test after the name field of their parameter.
template <typename Case> std::string CaseName(const ::testing::TestParamInfo<Case>& caseInfo) {
    return caseInfo.param.name;
}
