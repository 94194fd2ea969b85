// Missing values (NaN) in the data of the functions that decide, estimate or
// order: refused before the body runs.
#pragma once

#include "prelude.hpp"

namespace pel {

// ValueError when a data argument of the function of `row` holds a float NaN
// (a Python float or a numpy floating value): the message names the argument
// and the first position of the NaN, counted from 0 as the data is read (by
// position in a pandas Series whatever its index). Functions without data
// arguments in the table of missing_values.cpp, and arguments that are not
// samples (numbers, iterators, strings), pass untouched.
void refuse_missing_values(const Row& row, const Args& args);

}  // namespace pel
