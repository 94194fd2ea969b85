// What the simple and the multiple regression share.
#pragma once

#include "prelude.hpp"

namespace pel {

// Print the sentence that judges a coefficient of determination R2 (all of
// the variation explained, much of it, a fair part, or little) and return R2.
py::object judge_r_squared(py::object R2);

// The analysis-of-variance table of a regression, as a pandas frame: the
// columns "변동요인", "제곱합(SS)", "자유도     ", "제곱평균(MS)        " and
// "F통계량                " (padded as they print), one row each for the
// model, the error and the total, every row label "". The caller computes
// the cells in its own order; the mean-square and F columns hold "" where a
// row has none.
py::object regression_table(py::list sources, py::list sums, py::list dofs, py::handle ms_model,
                            py::handle ms_error, py::handle F);

}  // namespace pel
