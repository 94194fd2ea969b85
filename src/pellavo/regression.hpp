// What the simple and the multiple regression share.
#pragma once

#include "prelude.hpp"
#include "shared.hpp"

namespace pel {

// R² = ssr / sst of the response y. A response without variation (sst == 0,
// or values all equal or at the rounding level of one another, whose computed
// sst is rounding) has no R²: ZeroDivisionError("float division by zero"),
// nothing printed. A quotient above 1 (rounding of a perfect fit) is 1.
py::object r_squared(py::handle ssr, py::handle sst, py::handle y);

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

// The p-value lines of a regression's F test and its decision: the exact
// area above F with v and w degrees of freedom (checked positive), printed,
// then rounded to 17 decimals and compared with the level.
bool report_rounded_f_p_decision(Report& report, py::handle F, py::handle v, py::handle w,
                                 py::handle level);

// The table of a multiple regression of y on the columns of x_list: rows
// 처리 / 오차 / 총계, every cell from its own call of the module's function
// (Y_i_SSR, Y_i_SSE, Y_i_SST, then Y_i_MSR, Y_i_MSE, multiple_linear_F).
py::object multiple_regression_table(py::handle x_list, py::handle y);

}  // namespace pel
