// The significance levels of the tests and intervals.
#pragma once

#include "prelude.hpp"

namespace pel {

// Before the body of `row` runs: when the function takes a significance
// level α, refuse a real number outside (0, 0.5] (NaN too) with ValueError.
// Anything else passes here and fails, if it fails, where it always did.
void require_level(const Row& row, const Args& args);

}  // namespace pel
