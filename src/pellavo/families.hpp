// The row tables of the families, in the order the module body binds them.
#pragma once

#include "prelude.hpp"

namespace pel {

Rows moments_rows();  // Mean, MVar, Var, MStd, Std
Rows intervals_rows();  // con_interval_z, _t, _p, two_/one_tailed_pred_interval_p
Rows z_tests_rows();  // Z1_Ts .. Z1_Uncr, Z2_Ts .. Z2_Uncr

}  // namespace pel
