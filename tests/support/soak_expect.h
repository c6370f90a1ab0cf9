#pragma once

#include "tests/support/scenario_soak.h"

#include <gtest/gtest.h>
#include <iostream>

namespace tolvan::test::soak {

// Soaks the tool within the budget, prints what ran and the shrunk cases, and fails on any.
template <typename Step>
void ExpectNoneFound(const Tool<Step>& tool, const Budget& budget, const char* found = "violations") {
    const Report report = Soak(tool, budget);
    std::cout << report.text();
    EXPECT_TRUE(report.found.empty()) << report.found.size() << ' ' << found << ", shrunk cases above";
}

} // namespace tolvan::test::soak
