// The row tables of the families, in the order the module body binds them.
#pragma once

#include "prelude.hpp"

namespace pel {

Rows moments_rows();  // Mean, MVar, Var, MStd, Std
Rows t_test_rows();   // T1_*, T2_*Eqv, T2_*: one-sample, pooled and Welch t tests

}  // namespace pel
