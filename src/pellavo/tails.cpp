// Exact tail areas of the normal, t, chi-square and F distributions, from
// the cumulative distribution functions of scipy.special (no numerical
// integration: these stay accurate for any degrees of freedom and any
// statistic).
#include "shared.hpp"

#include <algorithm>
#include <cmath>

namespace pel {

namespace {

// scipy.special.<name>, the name interned by the caller (PEL_ID).
py::object special(PyObject* name) {
  return py::module_::import("scipy.special").attr(py::handle(name));
}

double call_double(PyObject* name, std::initializer_list<double> args) {
  py::tuple t(args.size());
  std::size_t i = 0;
  for (double a : args) t[i++] = py::float_(a);
  py::object r = special(name)(*t);
  return as_double(r);
}

double clamp01(double v) { return std::isnan(v) ? v : std::min(1.0, std::max(0.0, v)); }

TailAreas make(double lower, double upper) {
  lower = clamp01(lower);
  upper = clamp01(upper);
  double two = std::isnan(lower) || std::isnan(upper) ? NAN : clamp01(2.0 * std::min(lower, upper));
  return TailAreas{lower, upper, two};
}

}  // namespace

double as_double(py::handle value) {
  double d = PyFloat_AsDouble(value.ptr());
  if (d == -1.0 && PyErr_Occurred()) rethrow();
  return d;
}

TailAreas normal_tails(double z) {
  double lower = call_double(PEL_ID("ndtr"), {z});
  return make(lower, call_double(PEL_ID("ndtr"), {-z}));
}

double normal_upper_quantile(double tail) { return -call_double(PEL_ID("ndtri"), {tail}); }

TailAreas t_tails(double t, double df) {
  double lower = call_double(PEL_ID("stdtr"), {df, t});
  return make(lower, call_double(PEL_ID("stdtr"), {df, -t}));
}

// Chi-square and F statistics are never negative; below 0 there is no area.
TailAreas chi2_tails(double x, double df) {
  if (x < 0) return make(0.0, 1.0);
  double lower = call_double(PEL_ID("chdtr"), {df, x});
  return make(lower, call_double(PEL_ID("chdtrc"), {df, x}));
}

TailAreas f_tails(double x, double dfn, double dfd) {
  if (x < 0) return make(0.0, 1.0);
  double lower = call_double(PEL_ID("fdtr"), {dfn, dfd, x});
  return make(lower, call_double(PEL_ID("fdtrc"), {dfn, dfd, x}));
}

}  // namespace pel
