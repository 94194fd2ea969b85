// Means, variances and standard deviations.
#include "families.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pel {

namespace {

// --- a list of floats, in C++ -------------------------------------------------------
//
// A sample that is exactly a list of exactly floats runs no Python code while
// it is summed and squared, so the interpreter's own arithmetic can be
// replayed on the doubles: the same operations in the same order give the
// same bits, without a Python object per term.

// The doubles of x when x is exactly a list, not empty, of exactly floats.
bool list_of_floats(py::handle x, std::vector<double>& out) {
  PyObject* list = x.ptr();
  if (!PyList_CheckExact(list) || PyList_GET_SIZE(list) == 0) return false;
  const Py_ssize_t n = PyList_GET_SIZE(list);
  out.resize(static_cast<std::size_t>(n));
  for (Py_ssize_t i = 0; i < n; ++i) {
    PyObject* v = PyList_GET_ITEM(list, i);
    if (!PyFloat_CheckExact(v)) return false;
    out[static_cast<std::size_t>(i)] = PyFloat_AS_DOUBLE(v);
  }
  return true;
}

// The builtin sum of floats, from its start value int 0: the first float is
// added to 0 (so -0.0 becomes 0.0), the others with Neumaier's compensated
// summation, and the compensation is added at the end when it is finite and
// not zero, exactly as the interpreter's sum does it for floats.
class BuiltinSum {
 public:
  void add(double x) {
    if (first_) {
      f_ = 0.0 + x;
      first_ = false;
      return;
    }
    double t = f_ + x;
    if (std::fabs(f_) >= std::fabs(x)) {
      c_ += (f_ - t) + x;
    } else {
      c_ += (x - t) + f_;
    }
    f_ = t;
  }
  double result() const {
    double f = f_;
    if (c_ != 0.0 && std::isfinite(c_)) f += c_;
    return f;
  }

 private:
  double f_ = 0.0;
  double c_ = 0.0;
  bool first_ = true;
};

// float(sum(x) / len(x)) of such a list: its own Mean.
double mean_of(const std::vector<double>& x) {
  BuiltinSum s;
  for (double v : x) s.add(v);
  return s.result() / static_cast<double>(x.size());
}

// The platform's pow, called at run time as the interpreter calls it (a
// compiler may not turn a call through this pointer into d * d).
double (*volatile platform_pow)(double, double) = std::pow;

// d ** 2 as the interpreter's float power computes it: nan, inf, 0 and 1
// answered directly, otherwise the platform pow of |d| with 2.0. False where
// the power would raise or leave the range checked here (the caller then
// takes the object path, which raises what the interpreter raises).
//
// The platform pow is faithful but not always correctly rounded: it may
// round differently from d * d only when the exact square lies very near the
// midpoint between two doubles. The exact error of d * d (from a fused
// multiply-add) tells how near it lies; far from a midpoint d * d is the
// value pow gives, and near one pow itself is called.
bool square(double d, double& out) {
  if (std::isnan(d)) {
    out = d;
    return true;
  }
  d = std::fabs(d);
  if (std::isinf(d)) {
    out = d;
    return true;
  }
  if (d == 0.0) {
    out = 0.0;
    return true;
  }
  if (d == 1.0) {
    out = 1.0;
    return true;
  }
  const double q = d * d;
  // Normal squares with room to spare at both ends: no overflow, no
  // underflow, and an exactly representable error below.
  if (!(q >= 0x1p-960 && q <= 0x1p+1000)) return false;
  std::uint64_t bits;
  std::memcpy(&bits, &q, sizeof bits);
  const std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  if (mantissa != 0) {
    const std::uint64_t exponent_bits = bits & ~((std::uint64_t{1} << 52) - 1);
    double power_of_two;
    std::memcpy(&power_of_two, &exponent_bits, sizeof power_of_two);
    const double ulp = power_of_two * 0x1p-52;
    const double error = std::fma(d, d, -q);
    // pow is within 0.54 units in the last place of the exact square;
    // d * d is within 0.45 of them here, so no other double is nearer.
    if (std::fabs(error) < 0.45 * ulp) {
      out = q;
      return true;
    }
  }
  out = platform_pow(d, 2.0);
  return std::isfinite(out);
}

// sum((v - m) ** 2 for v in x) over the doubles, false where a term would
// leave the range that `square` answers.
bool squared_deviations_of(const std::vector<double>& x, double m, double& out) {
  BuiltinSum s;
  for (double v : x) {
    double term;
    if (!square(v - m, term)) return false;
    s.add(term);
  }
  out = s.result();
  return true;
}

// --- the functions ------------------------------------------------------------------

py::object Mean(const Args& a) {
  py::handle x = a[0];
  std::vector<double> values;
  if (list_of_floats(x, values)) return py_float(mean_of(values));
  py::object s = py_sum(x);
  Py_ssize_t n = py_len(x);
  return as_float(true_div(s, py_int(n)));
}

// sum((v - Mean(x)) ** 2 for v in x), the builtin sum over the terms in the
// order of the sample. Mean is looked up for every term; when it is this
// module's own Mean, whose value depends only on x, it is computed once and
// reused: the same terms, in linear time. For a list of floats, our own Mean
// is the mean of the doubles, and the terms are summed in C++.
py::object squared_deviations(py::handle x) {
  std::vector<double> values;
  if (list_of_floats(x, values) && is_own_named(PEL_GLOBAL("Mean"), "Mean")) {
    double t;
    if (squared_deviations_of(values, mean_of(values), t)) return py_float(t);
  }
  auto mean = PEL_OWN_ONCE("Mean");
  py::object two = py_int(2);
  py::list terms = map_list(x, [&](py::handle v) { return pow(sub(v, mean(x)), two); });
  return py_sum(terms);
}

py::object MVar(const Args& a) {
  py::handle x = a[0];
  py::object t = squared_deviations(x);
  return true_div(t, len_of(x));
}

py::object Var(const Args& a) {
  py::handle x = a[0];
  py::object t = squared_deviations(x);
  Py_ssize_t n = py_len(x);
  // An empty sample has no variance; n - 1 = -1 would report -0.0.
  if (n == 0) raise(PyExc_ZeroDivisionError, "division by zero");
  return true_div(t, py_int(n - 1));
}

py::object MStd(const Args& a) {
  py::object sqrt = PEL_GLOBAL_ATTR("math", "sqrt");
  return sqrt(PEL_GLOBAL("MVar")(a[0]));
}

py::object Std(const Args& a) {
  py::object sqrt = PEL_GLOBAL_ATTR("math", "sqrt");
  return sqrt(PEL_GLOBAL("Var")(a[0]));
}

}  // namespace

Rows moments_rows() {
  return {
      def("Mean", "x", Mean),
      def("MVar", "x", MVar),
      def("Var", "x", Var),
      def("MStd", "x", MStd),
      def("Std", "x", Std),
  };
}

}  // namespace pel
