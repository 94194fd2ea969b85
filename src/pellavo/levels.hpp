// The significance levels of the tests and intervals.
#pragma once

#include "prelude.hpp"

namespace pel {

// Whether `v` is a real number in Python's sense: an int (a bool too), a
// float, or any numbers.Real (Fraction, numpy's real scalars).
bool is_real_number(py::handle v);

// Before the body of `row` runs: when the function takes a significance
// level α, refuse a real number outside (0, 0.5] (NaN too) with ValueError.
// Anything else passes here and fails, if it fails, where it always did.
void require_level(const Row& row, const Args& args);

}  // namespace pel
