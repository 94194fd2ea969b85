// Means, variances and standard deviations.
#include "families.hpp"
#include "samples.hpp"

namespace pel {

namespace {

// --- the functions ------------------------------------------------------------------

py::object Mean(const Args& a) {
  Sample sample;
  if (read_sample(a[0], sample)) return py_float(sample_mean(sample));
  py::object x = held_values(a[0]);
  py::object s = py_sum(x);
  Py_ssize_t n = py_len(x);
  return as_float(true_div(s, py_int(n)));
}

// sum((v - Mean(x)) ** 2 for v in x), the builtin sum over the terms in the
// order of the sample, and in `n` the number of values it ran over (a signal
// handler may shorten the caller's list meanwhile: the divisor is the count
// of the values summed). Mean is looked up for every term; when it is this
// module's own Mean, whose value depends only on x, it is computed once and
// reused: the same terms, in linear time. For a sample read into doubles,
// our own Mean is their mean, and the terms are summed in C++.
py::object squared_deviations(py::handle given, Py_ssize_t& n) {
  Sample sample;
  if (read_sample(given, sample) && is_own_named(PEL_GLOBAL("Mean"), "Mean")) {
    double t;
    if (squared_deviations_about(sample, sample_mean(sample), t)) {
      n = static_cast<Py_ssize_t>(sample.size());
      return py_float(t);
    }
  }
  py::object x = held_values(given);
  auto mean = PEL_OWN_ONCE("Mean");
  py::object two = py_int(2);
  py::list terms = map_list(x, [&](py::handle v) { return pow(sub(v, mean(x)), two); });
  py::object t = py_sum(terms);
  n = py_len(x);
  return t;
}

py::object MVar(const Args& a) {
  Py_ssize_t n = 0;
  py::object t = squared_deviations(a[0], n);
  return true_div(t, py_int(n));
}

py::object Var(const Args& a) {
  Py_ssize_t n = 0;
  py::object t = squared_deviations(a[0], n);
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
      reading_arrays(def("Mean", "x", Mean)),
      reading_arrays(def("MVar", "x", MVar)),
      reading_arrays(def("Var", "x", Var)),
      reading_arrays(def("MStd", "x", MStd)),
      reading_arrays(def("Std", "x", Std)),
  };
}

}  // namespace pel
