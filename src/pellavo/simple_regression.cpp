// Simple linear regression: the least-squares line of y on x, its equation,
// residuals and their plots and normality check, the sums of squares and the
// regression table, the tests of the slope, the coefficient of determination,
// the confidence and prediction intervals and a single residual.
//
// Every function that needs the line refits it through the module's
// `est_sl_Reg_equation` and evaluates it through `predict`, both looked up by
// name at the call; nothing is kept between calls.
#include "drawing.hpp"
#include "families.hpp"
#include "levels.hpp"
#include "regression.hpp"
#include "samples.hpp"
#include "shared.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace pel {

namespace {

// --- Python arithmetic -----------------------------------------------------------


// a += b, Python's augmented addition.
py::object iadd(py::handle a, py::handle b) {
  return steal(PyNumber_InPlaceAdd(a.ptr(), b.ptr()));
}

// len(x) - k as a Python int.
py::object len_minus(py::handle x, long k) { return sub(len_of(x), py_int(k)); }

// fn(*args, **kwargs) with interned keyword names.
using Keywords = std::initializer_list<std::pair<PyObject*, py::object>>;
py::object call_kw(py::handle fn, py::tuple args, Keywords keywords) {
  py::dict kw;
  for (const auto& [name, value] : keywords) {
    if (PyDict_SetItem(kw.ptr(), name, value.ptr()) < 0) rethrow();
  }
  return steal(PyObject_Call(fn.ptr(), args.ptr(), kw.ptr()));
}

// x and y of a public function, paired by position: an iterator read once
// into a list, then samples of different lengths refused, before anything
// else is done.
std::pair<py::object, py::object> samples(const Args& args, std::size_t first = 0) {
  return paired_samples(args[first], args[first + 1], "x", "y");
}

// The line, through the module's est_sl_Reg_equation: (intercept, slope).
std::pair<py::object, py::object> fit(py::handle x, py::handle y) {
  return unpack2(PEL_GLOBAL("est_sl_Reg_equation")(x, y));
}

// predict(a, b, xi), looked up now.
py::object predicted(py::handle a, py::handle b, py::handle xi) {
  return PEL_GLOBAL("predict")(a, b, xi);
}

// Sxx = sum(map(lambda xi: (xi - Mean(x)) ** 2, x)), the builtin sum; Mean(x)
// comes from `mean`, which computes it once when it is the module's own.
py::object sum_of_squares_x(py::handle given, OwnOnce& mean) {
  Sample sample;
  double t;
  if (read_sample(given, sample) && is_own_named(PEL_GLOBAL("Mean"), "Mean") &&
      squared_deviations_about(sample, sample_mean(sample), t))
    return py_float(t);
  py::object x = as_list(given);
  return py_sum(map_list(x, [&](py::handle xi) { return squared(sub(xi, mean(x))); }));
}

// x and y read into doubles, of one length, with `names` (Mean, predict)
// all this module's own: the sums below are computed on the doubles.
bool read_pair(py::handle x, py::handle y, Sample& sx, Sample& sy,
               std::initializer_list<const char*> names) {
  if (!read_sample(x, sx) || !read_sample(y, sy) || sx.size() != sy.size()) return false;
  for (const char* name : names)
    if (!is_own_named(global(steal(PyUnicode_InternFromString(name)).ptr()), name)) return false;
  return true;
}

// The doubles of two Python floats, a and b of a line.
bool float_pair(py::handle a, py::handle b, double& da, double& db) {
  if (!PyFloat_CheckExact(a.ptr()) || !PyFloat_CheckExact(b.ptr())) return false;
  da = PyFloat_AS_DOUBLE(a.ptr());
  db = PyFloat_AS_DOUBLE(b.ptr());
  return true;
}

// --- fit and equation --------------------------------------------------------------

// x and y are paired by position: samples of different lengths are refused.
// numerator = sum over i of (x[i] - Mean(x)) * (y[i] - Mean(y)) and
// denominator = sum over i of (x[i] - Mean(x)) ** 2, both by += from the int 0
// in index order; slope = numerator / denominator, intercept =
// Mean(y) - slope * Mean(x). The operands are read in the order of the
// formula, so y[i] is read (and may fail) before Mean(y) is first needed.
py::object est_sl_Reg_equation(const Args& args) {
  auto xy = samples(args);
  {
    // Our own Mean: the means once, each sum by += on the doubles from the
    // int 0 (whose first addition gives 0.0 + term), in index order.
    Sample sx, sy;
    if (read_pair(xy.first, xy.second, sx, sy, {"Mean"})) {
      const double mx = sample_mean(sx);
      const double my = sample_mean(sy);
      double numerator = 0.0, denominator = 0.0;
      bool done = true;
      double dx[kRun], dx2[kRun];
      for (std::size_t start = 0; done && start < sx.size(); start += kRun) {
        if ((start & 0xFFFF) == 0) check_signals();
        const std::size_t count = std::min(kRun, sx.size() - start);
        for (std::size_t i = 0; i < count; ++i) dx[i] = sx.values[start + i] - mx;
        done = float_squares(dx, count, dx2);
        for (std::size_t i = 0; done && i < count; ++i) {
          numerator += dx[i] * (sy.values[start + i] - my);
          denominator += dx2[i];
        }
      }
      if (done) {
        py::object b = true_div(py_float(numerator), py_float(denominator));
        py::object bx = mul(b, py_float(mx));
        py::object a = sub(py_float(my), bx);
        return py::make_tuple(a, b);
      }
    }
  }
  py::object x = as_list(xy.first);
  py::object y = as_list(xy.second);
  Py_ssize_t n = py_len(x);
  OwnOnce mean_x = PEL_OWN_ONCE("Mean");
  OwnOnce mean_y = PEL_OWN_ONCE("Mean");
  py::object numerator = py_int(0);
  py::object denominator = py_int(0);
  for (Py_ssize_t i = 0; i < n; ++i) {
    poll_signals();
    // one operand per statement: C++ leaves the order of arguments open
    py::object xi = item(x, i);
    py::object dx = sub(xi, mean_x(x));
    py::object yi = item(y, i);
    py::object dy = sub(yi, mean_y(y));
    numerator = iadd(numerator, mul(dx, dy));
    py::object xi_again = item(x, i);
    py::object dx2 = sub(xi_again, mean_x(x));
    denominator = iadd(denominator, squared(dx2));
  }
  py::object b = true_div(numerator, denominator);
  py::object my = mean_y(y);
  py::object a = sub(my, mul(b, mean_x(x)));
  return py::make_tuple(a, b);
}

// a + b * x. An x of numpy's or pandas' own (an array, a Series, a frame)
// computes with its own arithmetic, as given: the line at each of its
// values, a Series keeping its index; a list was refused before.
py::object predict(const Args& args) {
  py::handle x = args[2];
  if (!PyFloat_CheckExact(x.ptr()) && !PyLong_CheckExact(x.ptr()) && element_wise(args.given(2)))
    x = args.given(2);
  py::object bx = mul(args[1], x);
  return add(args[0], bx);
}

// Prints the equation with two decimals and the reading of the slope's sign;
// returns the two coefficients given. A complex slope has no sign to read,
// and is refused before the equation is printed.
py::object simple_linear_Reg_model(const Args& args) {
  py::handle B0 = args[2], B1 = args[3];
  if (PyComplex_Check(B1.ptr()))
    raise_format(PyExc_TypeError,
                 "simple_linear_Reg_model(): B1 = %R is a complex number: the slope is a real "
                 "number, whose sign the model reads",
                 B1.ptr());
  py::object f0 = steal(PyObject_Format(B0.ptr(), py::str(".2f").ptr()));
  py::object f1 = steal(PyObject_Format(B1.ptr(), py::str(".2f").ptr()));
  py::str line = py::str("단순선형회귀식: y = ") + f0 + py::str(" + ") + f1 + py::str("x");
  pel::print(line);
  py::object zero = py_int(0);
  if (compare_bool(B1, zero, Py_GT))
    pel::print(py::str("기울기가 양수이므로 x와 y는 양의 선형 관계에 있습니다."));
  else if (compare_bool(B1, zero, Py_LT))
    pel::print(py::str("기울기가 음수이므로 x와 y는 음의 선형 관계에 있습니다."));
  else
    pel::print(py::str("기울기가 0이므로 x와 y는 아무런 연관성이 없습니다."));
  return py::make_tuple(B0, B1);
}

// The equation printed by simple_linear_Reg_model, then the line's value at
// the mean of x. y is passed on unread: x may be new values of any number.
py::object simple_linear_Reg_equation(const Args& args) {
  py::object x = sized(args[0]);
  py::handle y = args[1];
  // The line is evaluated at the mean of x, which an empty x has none of.
  Py_ssize_t n = PyObject_Size(x.ptr());
  if (n < 0) {
    if (!PyErr_ExceptionMatches(PyExc_Exception)) rethrow();
    PyErr_Clear();  // no length: whatever reads x says so
  }
  if (n == 0 && own_functions({"Mean"}))
    raise(PyExc_ZeroDivisionError,
          "simple_linear_Reg_equation(): x is empty: the line is evaluated at the mean of x, "
          "which needs one value or more");
  // The mean of x is a float, and a Decimal does not mix with a float: the
  // sum would fail only after the equation is printed.
  if (own_functions({"Mean"})) {
    const char* names[] = {"B0", "B1"};
    for (int i = 0; i < 2; ++i)
      if (is_decimal(args[2 + i]))
        raise_format(PyExc_TypeError,
                     "simple_linear_Reg_equation(): %s = %R is a Decimal, which does not mix "
                     "with the float mean of x: pass float(%s)",
                     names[i], args[2 + i].ptr(), names[i]);
  }
  auto [B0, B1] = unpack2(PEL_GLOBAL("simple_linear_Reg_model")(x, y, args[2], args[3]));
  py::object m = PEL_GLOBAL("Mean")(x);
  return add(B0, mul(B1, m));
}

// --- residuals and their checks -------------------------------------------------------

// [y[i] - predict(a, b, x[i]) for i in range(len(x))]
py::object residuals(const Args& args) {
  auto xy = samples(args);
  py::handle x = xy.first, y = xy.second;
  auto [a, b] = fit(x, y);
  Py_ssize_t n = py_len(x);
  py::list out;
  for (Py_ssize_t i = 0; i < n; ++i) {
    poll_signals();
    py::object yi = item(y, i);
    py::object predict_fn = PEL_GLOBAL("predict");
    py::object r = sub(yi, predict_fn(a, b, item(x, i)));
    if (PyList_Append(out.ptr(), r.ptr()) < 0) rethrow();
  }
  return std::move(out);
}

// The residual plot: residuals against the horizontal values, a dashed red
// line at 0, small labels and ticks; drawn on a new figure and shown.
void draw_residuals(py::handle horizontal_data, py::handle residual_data, py::handle label) {
  py::object horizontal = held_list(horizontal_data);
  py::object residual = held_list(residual_data);
  py::object font_size = py_int(7);
  call_kw(PEL_GLOBAL_ATTR("plt", "figure"), py::tuple(),
          {{PEL_ID("figsize"), py::make_tuple(4.5, 3)}});
  call_kw(PEL_GLOBAL_ATTR("plt", "scatter"), py::make_tuple(horizontal, residual),
          {{PEL_ID("marker"), py::str("o")},
           {PEL_ID("color"), py::str("blue")},
           {PEL_ID("s"), py_int(10)}});
  call_kw(PEL_GLOBAL_ATTR("plt", "axhline"), py::tuple(),
          {{PEL_ID("y"), py_int(0)},
           {PEL_ID("color"), py::str("red")},
           {PEL_ID("linestyle"), py::str("--")},
           {PEL_ID("linewidth"), py_float(0.7)}});
  call_kw(PEL_GLOBAL_ATTR("plt", "xlabel"), py::make_tuple(label),
          {{PEL_ID("fontsize"), font_size}});
  call_kw(PEL_GLOBAL_ATTR("plt", "ylabel"), py::make_tuple(py::str("Residuals")),
          {{PEL_ID("fontsize"), font_size}});
  call_kw(PEL_GLOBAL_ATTR("plt", "xticks"), py::tuple(), {{PEL_ID("fontsize"), font_size}});
  call_kw(PEL_GLOBAL_ATTR("plt", "yticks"), py::tuple(), {{PEL_ID("fontsize"), font_size}});
  PEL_GLOBAL_ATTR("plt", "show")();
}

py::object plot_residuals(const Args& args) {
  auto xy = samples(args);
  py::object residual = PEL_GLOBAL("residuals")(xy.first, xy.second);
  draw_residuals(xy.first, residual, args[2]);
  return py::none();
}

// Residuals against an order variable (by default 1, 2, ..., n); a variable
// given is paired with the residuals by position. Both are checked before the
// figure is opened: the residuals are numbers, and the variable is plotted as
// given (numbers, texts or dates), each of one kind throughout.
py::object residual_independence_check(const Args& args) {
  py::object residual = held_list(sized(args[0]));
  py::object variable = py::reinterpret_borrow<py::object>(args[1]);
  const bool given = !variable.is_none();
  if (given) {
    variable = held_list(sized(variable));
    require_paired(variable, residual, "variable", "residuals");
  } else {
    Py_ssize_t n = py_len(residual);
    py::list positions;
    for (Py_ssize_t i = 1; i <= n; ++i) positions.append(py_int(i));
    variable = std::move(positions);
  }
  const char* name = "residual_independence_check";
  require_drawable(name, residual, "residuals", Reader::pyplot, Axis::numbers);
  if (given) require_drawable(name, variable, "variable", Reader::pyplot, Axis::as_given);
  draw_residuals(variable, residual, args[2]);
  return py::none();
}

// The Shapiro-Wilk test of the residuals at the level 0.05, answered by one
// sentence. The test needs at least three values and some spread: an empty
// sequence divides by zero in its mean, one or two values are too few
// (ValueError), values all equal have no spread (ZeroDivisionError). A
// value that is not finite says the residuals are not normal.
py::object normality_test(const Args& args) {
  py::handle residual = args[0];
  Py_ssize_t n = py_len(residual);
  true_div(py_sum(residual), py_int(n));  // the mean: fails for no values or non-numbers
  if (n < 3)
    raise(PyExc_ValueError, "the normality test needs at least 3 residuals");

  std::vector<double> values;
  values.reserve(static_cast<std::size_t>(n));
  py::object it = steal(PyObject_GetIter(residual.ptr()));
  while (PyObject* v = PyIter_Next(it.ptr())) {
    py::object held = py::reinterpret_steal<py::object>(v);
    poll_signals();
    values.push_back(as_double(held));
  }
  if (PyErr_Occurred()) rethrow();
  if (values.size() < 3) raise(PyExc_ValueError, "the normality test needs at least 3 residuals");

  const char* normal = "잔차는 정규분포를 따릅니다.";
  const char* not_normal = "잔차는 정규분포를 따르지 않습니다.";
  if (!std::all_of(values.begin(), values.end(), [](double d) { return std::isfinite(d); })) {
    pel::print(py::str(not_normal));
    return py::none();
  }
  // The test depends only on the shape of the sample, not on its location
  // or scale; scipy is handed the values mapped onto [0, 1], so neither very
  // large nor very small residuals overflow or look like a zero range.
  double scale = 0.0;
  for (double d : values) scale = std::max(scale, std::fabs(d));
  std::vector<double> scaled(values.size());
  for (std::size_t k = 0; k < values.size(); ++k) scaled[k] = scale > 0 ? values[k] / scale : 0.0;
  auto [lo, hi] = std::minmax_element(scaled.begin(), scaled.end());
  double low = *lo, range = *hi - *lo;
  if (!(range > 0)) raise(PyExc_ZeroDivisionError, "float division by zero");  // all equal
  py::list standardized;
  for (double u : scaled) standardized.append(py_float((u - low) / range));

  py::object shapiro = py::module_::import("scipy.stats").attr(PEL_ID("shapiro"));
  py::object result;
  if (values.size() > 5000) {
    // Above 5000 values scipy warns that its p-value may be less accurate;
    // the answer is still the best available, so the notice is not passed on.
    result = with_warnings_ignored({"scipy.stats.shapiro: For N > 5000"},
                                   [&] { return shapiro(standardized); });
  } else {
    result = shapiro(standardized);
  }
  py::object p_value = result.attr(PEL_ID("pvalue"));
  py::object alpha = py_float(0.05);
  pel::print(py::str(compare_bool(p_value, alpha, Py_GT) ? normal : not_normal));
  return py::none();
}

// --- sums of squares and the regression table ----------------------------------------

// sum(map(lambda yi: (yi - Mean(y)) ** 2, y)); no term, no mean: the int 0.
py::object total_sum(py::handle given) {
  Sample sample;
  double t;
  if (read_sample(given, sample) && is_own_named(PEL_GLOBAL("Mean"), "Mean") &&
      squared_deviations_about(sample, sample_mean(sample), t))
    return py_float(t);
  py::object y = as_list(given);
  OwnOnce mean = PEL_OWN_ONCE("Mean");
  return py_sum(map_list(y, [&](py::handle yi) { return squared(sub(yi, mean(y))); }));
}

// sum(map(lambda xi: (predict(a, b, xi) - Mean(y)) ** 2, x))
py::object regression_sum(py::handle x_given, py::handle y_given) {
  auto [a, b] = fit(x_given, y_given);
  {
    // Our own predict and Mean on the doubles: (a + b * xi - Mean(y)) ** 2.
    Sample sx, sy;
    double da, db;
    if (float_pair(a, b, da, db) && read_pair(x_given, y_given, sx, sy, {"Mean", "predict"})) {
      const double my = sample_mean(sy);
      BuiltinSum total;
      bool done = true;
      double d[kRun], terms[kRun];
      for (std::size_t start = 0; done && start < sx.size(); start += kRun) {
        if ((start & 0xFFFF) == 0) check_signals();
        const std::size_t count = std::min(kRun, sx.size() - start);
        for (std::size_t i = 0; i < count; ++i) d[i] = (da + db * sx.values[start + i]) - my;
        done = float_squares(d, count, terms);
        for (std::size_t i = 0; done && i < count; ++i) total.add(terms[i]);
      }
      if (done) return py_float(total.result());
    }
  }
  py::object x = as_list(x_given);
  py::object y = as_list(y_given);
  OwnOnce mean = PEL_OWN_ONCE("Mean");
  return py_sum(map_list(x, [&](py::handle xi) {
    py::object p = predicted(a, b, xi);
    return squared(sub(p, mean(y)));
  }));
}

// sum(map(lambda xi, yi: (yi - predict(a, b, xi)) ** 2, x, y)): the pairs up
// to the end of the shorter sequence.
py::object error_sum(py::handle x_given, py::handle y_given) {
  auto [a, b] = fit(x_given, y_given);
  {
    // Our own predict on the doubles: (yi - (a + b * xi)) ** 2.
    Sample sx, sy;
    double da, db;
    if (float_pair(a, b, da, db) && read_pair(x_given, y_given, sx, sy, {"predict"})) {
      BuiltinSum total;
      bool done = true;
      double d[kRun], terms[kRun];
      for (std::size_t start = 0; done && start < sx.size(); start += kRun) {
        if ((start & 0xFFFF) == 0) check_signals();
        const std::size_t count = std::min(kRun, sx.size() - start);
        for (std::size_t i = 0; i < count; ++i)
          d[i] = sy.values[start + i] - (da + db * sx.values[start + i]);
        done = float_squares(d, count, terms);
        for (std::size_t i = 0; done && i < count; ++i) total.add(terms[i]);
      }
      if (done) return py_float(total.result());
    }
  }
  py::object x = as_list(x_given);
  py::object y = as_list(y_given);
  return py_sum(zip_list(x, y, [&](py::handle xi, py::handle yi) {
    return squared(sub(yi, predicted(a, b, xi)));
  }));
}

py::object Y_SST(const Args& args) { return total_sum(args[0]); }
py::object Y_MST(const Args& args) {
  py::object s = total_sum(args[0]);
  return true_div(s, len_minus(args[0], 1));
}
py::object Y_SSR(const Args& args) {
  auto xy = samples(args);
  return regression_sum(xy.first, xy.second);
}
py::object Y_MSR(const Args& args) {
  auto xy = samples(args);
  return true_div(regression_sum(xy.first, xy.second), py_int(1));
}
py::object Y_SSE(const Args& args) {
  auto xy = samples(args);
  return error_sum(xy.first, xy.second);
}
py::object Y_MSE(const Args& args) {
  auto xy = samples(args);
  py::object s = error_sum(xy.first, xy.second);
  return true_div(s, len_minus(xy.first, 2));
}

py::object mean_square_regression(py::handle x, py::handle y) { return PEL_GLOBAL("Y_MSR")(x, y); }
py::object mean_square_error(py::handle x, py::handle y) { return PEL_GLOBAL("Y_MSE")(x, y); }

// MSR / MSE
py::object simple_linear_F(const Args& args) {
  auto xy = samples(args);
  py::object msr = mean_square_regression(xy.first, xy.second);
  py::object mse = mean_square_error(xy.first, xy.second);
  require_varying_response(xy.second);
  return true_div(msr, mse);
}

// The regression table: one row each for regression, residual and total; the
// sums of squares from Y_SSR, Y_SSE and Y_SST, looked up by name, the degrees
// of freedom from len(x), blank cells empty strings, every row label "". The
// cells are computed column by column.
py::object simple_linear_AOVtbl(const Args& args) {
  auto xy = samples(args);
  py::handle x = xy.first, y = xy.second;
  py::list sources = list_of({py::str("회귀"), py::str("잔차"), py::str("총계")});
  py::object ssr = PEL_GLOBAL("Y_SSR")(x, y);
  py::object sse = PEL_GLOBAL("Y_SSE")(x, y);
  py::object sst = PEL_GLOBAL("Y_SST")(y);
  py::list sums = list_of({ssr, sse, sst});
  py::list dof = list_of({py_int(1), len_minus(x, 2), len_minus(x, 1)});
  py::object msr = mean_square_regression(x, y);
  py::object mse = mean_square_error(x, y);
  py::object F = PEL_GLOBAL("simple_linear_F")(x, y);
  return regression_table(sources, sums, dof, msr, mse, F);
}

// --- tests of the slope ---------------------------------------------------------------
//
// Two statistics: t = slope / its standard error on len(x) - 2 degrees of
// freedom, two-sided; F = MSR / MSE on 1 and len(y) - 2, upper tail. Each is
// decided either by the table's critical value (the table is read first of
// all) or by the exact p-value.

enum class Statistic { t, F };

struct Member {
  const char* name;
  const char* signature;
  Statistic statistic;
  Method method;
};

constexpr Member kMembers[] = {
    {"Beta_T_Tscr", "a, x, y", Statistic::t, Method::cr},
    {"Beta_T_Tsp", "a, x, y", Statistic::t, Method::p},
    {"Beta_F_Rcr", "a, x, y", Statistic::F, Method::cr},
    {"Beta_F_Rp", "a, x, y", Statistic::F, Method::p},
};

// What the t statistic of the slope needs from x and y: the slope of the
// fit, the error sum of squares about the line and Sxx.
struct SlopeSums {
  py::object b, sse, sxx;
};

// The fit, the error sum and Sxx from one read of x and y, when the
// functions the statistic reaches are this module's own (est_sl_Reg_equation,
// Y_MSE, predict and Mean; math.sqrt the interpreter's): the fit is then the
// same for every function that refits, and the sums are formed on the
// doubles as est_sl_Reg_equation, error_sum and sum_of_squares_x form them.
// The squares (x[i] - Mean(x)) ** 2 serve both the fit's denominator (by +=)
// and Sxx (the builtin sum).
bool slope_sums(py::handle x, py::handle y, SlopeSums& out) {
  if (!own_functions({"est_sl_Reg_equation", "Y_MSE", "predict", "Mean"}) || !own_math_sqrt())
    return false;
  Sample sx, sy;
  if (!read_sample(x, sx) || !read_sample(y, sy) || sx.size() != sy.size()) return false;
  const std::size_t n = sx.size();
  const double mx = sample_mean(sx);
  const double my = sample_mean(sy);
  double numerator = 0.0, denominator = 0.0;
  BuiltinSum sxx;
  double dx[kRun], dx2[kRun];
  for (std::size_t start = 0; start < n; start += kRun) {
    if ((start & 0xFFFF) == 0) check_signals();
    const std::size_t count = std::min(kRun, n - start);
    const double* xv = sx.values.data() + start;
    const double* yv = sy.values.data() + start;
    for (std::size_t i = 0; i < count; ++i) dx[i] = xv[i] - mx;
    if (!float_squares(dx, count, dx2)) return false;
    for (std::size_t i = 0; i < count; ++i) {
      numerator += dx[i] * (yv[i] - my);
      denominator += dx2[i];
      sxx.add(dx2[i]);
    }
  }
  // slope = numerator / denominator, intercept = Mean(y) - slope * Mean(x)
  py::object b = true_div(py_float(numerator), py_float(denominator));
  py::object bx = mul(b, py_float(mx));
  py::object a = sub(py_float(my), bx);
  double da, db;
  if (!float_pair(a, b, da, db)) return false;
  // sum((y[i] - (a + b * x[i])) ** 2)
  BuiltinSum errors;
  double d[kRun], terms[kRun];
  for (std::size_t start = 0; start < n; start += kRun) {
    if ((start & 0xFFFF) == 0) check_signals();
    const std::size_t count = std::min(kRun, n - start);
    const double* xv = sx.values.data() + start;
    const double* yv = sy.values.data() + start;
    for (std::size_t i = 0; i < count; ++i) d[i] = yv[i] - (da + db * xv[i]);
    if (!float_squares(d, count, terms)) return false;
    for (std::size_t i = 0; i < count; ++i) errors.add(terms[i]);
  }
  out.b = std::move(b);
  out.sse = py_float(errors.result());
  out.sxx = py_float(sxx.result());
  return true;
}

// slope / (math.sqrt(MSE) / math.sqrt(Sxx))
py::object slope_t(py::handle x, py::handle y) {
  SlopeSums sums;
  if (slope_sums(x, y, sums)) {
    // MSE = Y_MSE(x, y) = SSE / (len(x) - 2)
    py::object S = sqrt_of(true_div(sums.sse, len_minus(x, 2)));
    py::object S_b1 = true_div(S, sqrt_of(sums.sxx));
    require_varying_response(y);
    return true_div(sums.b, S_b1);
  }
  auto fitted = fit(x, y);
  py::object b = fitted.second;
  py::object S = sqrt_of(mean_square_error(x, y));
  OwnOnce mean = PEL_OWN_ONCE("Mean");
  py::object Sxx = sum_of_squares_x(x, mean);
  py::object S_b1 = true_div(S, sqrt_of(Sxx));
  require_varying_response(y);
  return true_div(b, S_b1);
}

py::str run_t(const Member& m, const Args& args) {
  auto xy = samples(args, 1);
  py::handle a = args[0], x = xy.first, y = xy.second;
  py::object table;
  if (m.method == Method::cr) table = load_stat_table(T_csv);
  py::object t = slope_t(x, y);
  Report report;
  report.percent(m.method == Method::cr ? "검정통계량: %g" : "검정통계량 : %g", t);
  py::object v = len_minus(x, 2);
  report.args("자유도 :", v);
  if (m.method == Method::cr) {
    py::object cr = t_table_lookup(table, true_div(a, py_int(2)), v);
    py::object lower = neg(cr);
    report_region(report, Tail::two_sided, lower, cr, kSymmetricFormat);
    return verdict(in_region(Tail::two_sided, t, lower, cr));
  }
  // The two-sided p-value, unrounded: the report shows twice the area beyond
  // |t| in one tail and the decision compares that area with a / 2, so the
  // printed value and the verdict agree, and agree with the F test.
  return verdict(report_p_decision(report, Tail::two_sided, t_areas(t, v), a));
}

py::str run_F(const Member& m, const Args& args) {
  auto xy = samples(args, 1);
  py::handle a = args[0], x = xy.first, y = xy.second;
  py::object table;
  if (m.method == Method::cr) table = load_stat_table(percent(Fa_csv, a), Encoding::default_);
  py::object msr = mean_square_regression(x, y);
  py::object mse = mean_square_error(x, y);
  require_varying_response(y);
  py::object F = true_div(msr, mse);
  Report report;
  report.percent("검정통계량 : %g", F);
  py::object v = py_int(1);
  py::object w = len_minus(y, 2);
  report.percent_tuple("두 자유도 : %g, %g", py::make_tuple(v, w));
  if (m.method == Method::cr) {
    py::object cr = f_table_lookup(table, v, w);
    report_region(report, Tail::upper, py::handle(), cr, kSymmetricPercent);
    return verdict(in_region(Tail::upper, F, py::handle(), cr));
  }
  return verdict(report_rounded_f_p_decision(report, F, v, w, a));
}

py::object run_slope_test(const Member& m, const Args& args) {
  return m.statistic == Statistic::t ? run_t(m, args) : run_F(m, args);
}

// --- R², intervals, one residual --------------------------------------------------------

// R² = SSR / SST, with a sentence on how much of the variation the line explains.
py::object CodeR2(const Args& args) {
  auto xy = samples(args);
  py::handle x = xy.first, y = xy.second;
  py::object ssr = PEL_GLOBAL("Y_SSR")(x, y);
  py::object sst = PEL_GLOBAL("Y_SST")(y);
  return judge_r_squared(r_squared(ssr, sst, y));
}

// (y0 - cr * Sy0, y0 + cr * Sy0) at x0, with
// Sy0 = s * math.sqrt(base + 1/n + (x0 - Mean(x)) ** 2 / Sxx): base 0 for the
// mean response, 1 for a new response; cr from the t table at alpha / 2 and
// n - 2 degrees of freedom.
enum class Interval { mean_response, new_response };

// The value of a float among the interval's terms; NaN for anything else,
// which is left to its own arithmetic.
double float_term(py::handle v) {
  return PyFloat_Check(v.ptr()) ? PyFloat_AS_DOUBLE(v.ptr()) : NAN;
}

// A term of the interval at a finite x0 that leaves a float's range
// (`what`): an x0 far beyond the data, the fitted value or the standard
// error at it inf, or the float power of the distance raising OverflowError.
// OverflowError naming x0 instead, before the bounds are formed.
void refuse_far_point(Interval kind, py::handle x0, double term, const char* what) {
  if (std::isfinite(term) || std::isnan(term)) return;
  raise_format(PyExc_OverflowError,
               "%s(): x0 = %R lies so far from the values of x that %s leaves a float's range "
               "(a float holds values up to about 1.8e308): take x0 nearer the data, or "
               "rescale x and x0 together, for example divide them by a power of 10",
               kind == Interval::new_response ? "E_pre_interval" : "E_con_interval", x0.ptr(),
               what);
}

py::object interval(const Args& args, Interval kind) {
  auto xy = samples(args, 1);
  py::handle alpha = args[0], x = xy.first, y = xy.second, x0 = args[3];
  py::object table = load_stat_table(T_csv);
  auto [a, b] = fit(x, y);
  py::object y0 = predicted(a, b, x0);
  refuse_far_point(kind, x0, float_term(y0), "the fitted value at it, a + b * x0,");
  py::object s = sqrt_of(mean_square_error(x, y));
  OwnOnce mean = PEL_OWN_ONCE("Mean");
  py::object inverse_n = true_div(py_int(1), len_of(x));
  py::object start = kind == Interval::new_response ? add(py_int(1), inverse_n) : inverse_n;
  py::object offset = sub(x0, mean(x));
  const double d = float_term(offset);
  refuse_far_point(kind, x0, d, "x0 - Mean(x)");
  refuse_far_point(kind, x0, d * d, "(x0 - Mean(x)) ** 2");
  py::object distance = squared(offset);
  py::object Sxx = sum_of_squares_x(x, mean);
  py::object Sy0 = mul(s, sqrt_of(add(start, true_div(distance, Sxx))));
  refuse_far_point(kind, x0, float_term(Sy0), "the standard error at it");
  py::object half = true_div(alpha, py_int(2));
  py::object cr = t_table_lookup(table, half, len_minus(x, 2));
  const double critical = float_term(cr);
  const double margin = critical * float_term(Sy0);
  refuse_far_point(kind, x0, margin, "the half-width of the interval");
  refuse_far_point(kind, x0, float_term(y0) - margin, "the lower bound of the interval");
  refuse_far_point(kind, x0, float_term(y0) + margin, "the upper bound of the interval");
  py::object lower = sub(y0, mul(cr, Sy0));
  py::object upper = add(y0, mul(cr, Sy0));
  return py::make_tuple(lower, upper);
}

py::object E_con_interval(const Args& args) { return interval(args, Interval::mean_response); }
py::object E_pre_interval(const Args& args) { return interval(args, Interval::new_response); }

// y[i] - predict(a, b, x[i])
py::object residuals_i(const Args& args) {
  auto xy = samples(args);
  py::handle x = xy.first, y = xy.second, i = args[2];
  auto [a, b] = fit(x, y);
  py::object yi = subscript(y, i);
  py::object predict_fn = PEL_GLOBAL("predict");
  return sub(yi, predict_fn(a, b, subscript(x, i)));
}

}  // namespace

Rows simple_regression_rows() {
  Rows rows = {
      def("simple_linear_Reg_model", "x, y, B0, B1", simple_linear_Reg_model),
      def("simple_linear_Reg_equation", "x, y, B0, B1", simple_linear_Reg_equation),
      reading_arrays(def("est_sl_Reg_equation", "x, y", est_sl_Reg_equation)),
      def("predict", "a, b, x", predict),
      def("residuals", "x, y", residuals),
      def("plot_residuals", "x, y, x_label", plot_residuals),
      def("residual_independence_check", "residuals, variable=None, variable_name=\"Variable\"",
          residual_independence_check),
      def("normality_test", "residuals", normality_test),
      reading_arrays(def("Y_SST", "y", Y_SST)),
      reading_arrays(def("Y_MST", "y", Y_MST)),
      reading_arrays(def("Y_SSR", "x, y", Y_SSR)),
      reading_arrays(def("Y_MSR", "x, y", Y_MSR)),
      reading_arrays(def("Y_SSE", "x, y", Y_SSE)),
      reading_arrays(def("Y_MSE", "x, y", Y_MSE)),
      reading_arrays(def("simple_linear_F", "x, y", simple_linear_F)),
      reading_arrays(def("simple_linear_AOVtbl", "x, y", simple_linear_AOVtbl)),
  };
  // The tests of the slope reach x and y through the fit, the sums of
  // squares and len, which read arrays and Series as lists.
  Rows tests = member_rows<kMembers, run_slope_test>();
  for (Row& row : tests) row = reading_arrays(row);
  rows.insert(rows.end(), tests.begin(), tests.end());
  rows.insert(rows.end(), {
                              reading_arrays(def("CodeR2", "x, y", CodeR2)),
                              reading_arrays(def("E_con_interval", "alpha, x, y, x0", E_con_interval)),
                              reading_arrays(def("E_pre_interval", "alpha, x, y, x0", E_pre_interval)),
                              def("residuals_i", "x, y, i", residuals_i),
                          });
  return rows;
}

bool report_rounded_f_p_decision(Report& report, py::handle F, py::handle v, py::handle w,
                                 py::handle level) {
  py::object p = py_float(f_areas(F, v, w).upper);
  report.percent("p값 : %g", p);
  report.percent("유의수준 : %g", level);
  return rejects_by_p(round_to(p, 17), level);
}

py::object r_squared(py::handle ssr, py::handle sst, py::handle y) {
  if (compare_bool(sst, py_int(0), Py_EQ)) raise(PyExc_ZeroDivisionError, "float division by zero");
  require_varying_response(y);
  py::object R2 = true_div(ssr, sst);
  // Both sums come from one least-squares fit, whose regression sum never
  // exceeds the total: a finite quotient above 1 is rounding of a perfect fit.
  if (compare_bool(R2, py_int(1), Py_GT) && std::isfinite(as_double(R2))) return true_div(ssr, ssr);
  return R2;
}

py::object judge_r_squared(py::object R2) {
  const char* message;
  if (compare_bool(R2, py_int(1), Py_EQ))
    message = "R^2이 1이므로 추정된 회귀식이 총변동량의 모든 부분을 설명한다.";
  else if (compare_bool(R2, py_float(0.7), Py_GT))
    message = "R^2이 1에 가까우므로 추정된 회귀식이 총변동량의 많은 부분을 설명한다.";
  else if (compare_bool(R2, py_float(0.3), Py_GT))
    message = "R^2이 중간 정도의 값을 가지므로 추정된 회귀식이 총변동량을 적절히 설명한다.";
  else
    message = "R^2이 0에 가까우므로 추정된 회귀식이 총변동량을 적절하게 설명하지 못한다.";
  pel::print(py::str(message));
  return R2;
}

py::object regression_table(py::list sources, py::list sums, py::list dofs, py::handle ms_model,
                            py::handle ms_error, py::handle F) {
  py::str blank("");
  return make_frame({{py::str("변동요인"), sources},
                     {py::str("제곱합(SS)"), sums},
                     {py::str("자유도     "), dofs},
                     {py::str("제곱평균(MS)        "), list_of({ms_model, ms_error, blank})},
                     {py::str("F통계량                "), list_of({F, blank, blank})}},
                    blank_labels(3));
}

}  // namespace pel
