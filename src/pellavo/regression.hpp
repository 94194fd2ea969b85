// What the simple and the multiple regression share.
#pragma once

#include "prelude.hpp"

namespace pel {

// Print the sentence that judges a coefficient of determination R2 (all of
// the variation explained, much of it, a fair part, or little) and return R2.
py::object judge_r_squared(py::object R2);

}  // namespace pel
