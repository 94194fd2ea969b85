// Sampling formulas for the sample mean (without and with replacement) and the
// sample proportion, and the point estimators with their unbiasedness and
// consistency checks.
#include "families.hpp"

#include <utility>

namespace pel {

namespace {

// The very object the caller passed, before anything read it: an array
// stays the array, a 0-d one too.
py::object same(const Args& a, std::size_t i) {
  return py::reinterpret_borrow<py::object>(a.given(i));
}

// math.sqrt(variance(*args)): a standard error from the variance function
// looked up by name, math.sqrt looked up before it is called.
template <typename... A>
py::object std_err_of(PyObject* variance_name, A&&... args) {
  py::object sqrt = PEL_GLOBAL_ATTR("math", "sqrt");
  return sqrt(global(variance_name)(std::forward<A>(args)...));
}

// --- the sample mean ------------------------------------------------------------------

py::object sim_expected_value(const Args& a) { return same(a, 0); }

// (N - n) / (N - 1) * (v / n): with the finite-population correction, each
// operand in the order of the formula (N - n is formed first). A population
// of N = 1 leaves the correction nothing to divide by: a ZeroDivisionError
// that says so.
py::object sim_variance(const Args& a) {
  py::handle N = a[0], n = a[1], v = a[2];
  py::object left = sub(N, n);
  py::object right = sub(N, py_int(1));
  py::object factor = true_div_explained(left, right, [&] {
    raise_format(PyExc_ZeroDivisionError,
                 "sim_variance(): N = %S: the finite-population correction (N - n) / (N - 1) "
                 "divides by N - 1 = 0; a population of one value has no other sample to "
                 "draw",
                 N.ptr());
  });
  return to_float(mul(factor, true_div(v, n)));
}

py::object sim_std_err(const Args& a) {
  return std_err_of(PEL_ID("sim_variance"), a[0], a[1], a[2]);
}

py::object sim_re_expected_value(const Args& a) { return same(a, 0); }

py::object sim_re_variance(const Args& a) { return to_float(true_div(a[1], a[0])); }

py::object sim_re_std_err(const Args& a) {
  return std_err_of(PEL_ID("sim_re_variance"), a[0], a[1]);
}

// --- the sample proportion ----------------------------------------------------------------

// The plain forms take the population proportion p, a probability; the list
// forms take values x with their probabilities p, paired by position.
py::object sam_pro_mean(const Args& a) {
  require_probability(a[1], "p");
  return same(a, 1);
}

std::pair<py::object, py::object> with_probabilities(const Args& a) {
  auto xp = paired_samples(a[0], a[1], "x", "p");
  require_distribution(xp.second, "p", "divide each by their total");
  return xp;
}

// lambda xi, pi: xi * pi
PyObject* weighted(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
  if (nargs != 2) {
    PyErr_Format(PyExc_TypeError, "<lambda>() takes 2 positional arguments but %zd were given",
                 nargs);
    return nullptr;
  }
  return PyNumber_Multiply(args[0], args[1]);
}

// lambda xi, pi: xi ** 2 * pi
PyObject* weighted_square(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
  if (nargs != 2) {
    PyErr_Format(PyExc_TypeError, "<lambda>() takes 2 positional arguments but %zd were given",
                 nargs);
    return nullptr;
  }
  PyObject* two = PyLong_FromLong(2);
  if (!two) return nullptr;
  PyObject* square = PyNumber_Power(args[0], two, Py_None);
  Py_DECREF(two);
  if (!square) return nullptr;
  PyObject* term = PyNumber_Multiply(square, args[1]);
  Py_DECREF(square);
  return term;
}

PyMethodDef weighted_def = {"<lambda>", reinterpret_cast<PyCFunction>(
                                            reinterpret_cast<void (*)(void)>(weighted)),
                            METH_FASTCALL, nullptr};
PyMethodDef weighted_square_def = {
    "<lambda>",
    reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)(void)>(weighted_square)),
    METH_FASTCALL, nullptr};

// sum(map(term, x, p)): the builtin sum, from the int 0, over the builtin map,
// which pairs the two sequences in step and stops at the shorter one.
py::object sum_of_terms(PyMethodDef* term, py::handle x, py::handle p) {
  py::object lambda = steal(PyCFunction_New(term, nullptr));
  return py_sum(builtin(Builtin::map)(lambda, x, p));
}

py::object sam_pro_mean_list(const Args& a) {
  auto xp = with_probabilities(a);
  py::handle x = xp.first, p = xp.second;
  return sum_of_terms(&weighted_def, x, p);
}

py::object sam_pro_variance(const Args& a) {
  py::handle n = a[0], p = a[1];
  require_probability(p, "p");
  return true_div(mul(p, sub(py_int(1), p)), n);
}

// E[X**2] - E[X]**2 of the distribution with values x and probabilities p.
// The difference of two rounded sums can come out a hair below zero where
// the values are all equal; a variance is never negative, so that is 0.0.
py::object sam_pro_variance_list(const Args& a) {
  auto xp = with_probabilities(a);
  py::handle x = xp.first, p = xp.second;
  py::object exp = sum_of_terms(&weighted_def, x, p);
  py::object exp2 = sum_of_terms(&weighted_square_def, x, p);
  py::object variance = sub(exp2, pow(exp, py_int(2)));
  if (less_than(variance, py_int(0))) return py_float(0.0);
  return variance;
}

py::object sam_pro_std_err(const Args& a) {
  require_probability(a[1], "p");
  return std_err_of(PEL_ID("sam_pro_variance"), a[0], a[1]);
}

py::object sam_pro_std_err_list(const Args& a) {
  auto xp = with_probabilities(a);
  py::handle x = xp.first, p = xp.second;
  return std_err_of(PEL_ID("sam_pro_variance_list"), x, p);
}

// --- estimators ---------------------------------------------------------------------

py::object est_mean(const Args& a) { return PEL_GLOBAL("Mean")(a[0]); }

py::object est_std(const Args& a) { return PEL_GLOBAL("MStd")(a[0]); }

py::object check_unbiasedness(const Args& a) {
  py::handle x = a[0], y = a[1];
  py::object bias = sub(x, y);
  py::object zero = py_int(0);
  if (truth(compare(bias, zero, Py_EQ))) {
    pel::print(py::str("추정량은 비편향 추정량입니다."));
  } else {
    pel::print(py::str("추정량은 편향 추정량입니다."));
  }
  return sub(x, y);
}

// For each sample size n in order: num sample means of n uniform(0, 1) draws,
// averaged. The draws advance the random module's shared state: sizes in
// order, then repetitions, then the draws of one repetition.
py::object check_consistency(const Args& a) {
  py::handle size = a[1], num = a[2];
  py::list consistent_estimators;
  py::object zero = py_int(0), one = py_int(1);
  py::object sizes = steal(PyObject_GetIter(size.ptr()));
  while (PyObject* item = PyIter_Next(sizes.ptr())) {
    py::object n = py::reinterpret_steal<py::object>(item);
    py::list sample_means;
    py::object repetitions = steal(PyObject_GetIter(builtin(Builtin::range)(num).ptr()));
    while (PyObject* rep = PyIter_Next(repetitions.ptr())) {
      Py_DECREF(rep);
      py::object est = PEL_GLOBAL("est_mean");
      py::list sample;
      py::object draws = steal(PyObject_GetIter(builtin(Builtin::range)(n).ptr()));
      while (PyObject* draw = PyIter_Next(draws.ptr())) {
        Py_DECREF(draw);
        py::object uniform = PEL_GLOBAL_ATTR("random", "uniform");
        py::object value = uniform(zero, one);
        if (PyList_Append(sample.ptr(), value.ptr()) < 0) rethrow();
      }
      if (PyErr_Occurred()) rethrow();
      py::object m = est(sample);
      if (PyList_Append(sample_means.ptr(), m.ptr()) < 0) rethrow();
    }
    if (PyErr_Occurred()) rethrow();
    py::object average = PEL_GLOBAL("Mean")(sample_means);
    if (PyList_Append(consistent_estimators.ptr(), average.ptr()) < 0) rethrow();
  }
  if (PyErr_Occurred()) rethrow();
  return std::move(consistent_estimators);
}

}  // namespace

Rows sampling_rows() {
  return {
      def("sim_expected_value", "m", sim_expected_value),
      def("sim_variance", "N, n, v", sim_variance),
      def("sim_std_err", "N, n, v", sim_std_err),
      def("sim_re_expected_value", "m", sim_re_expected_value),
      def("sim_re_variance", "n, v", sim_re_variance),
      def("sim_re_std_err", "n, v", sim_re_std_err),
      def("sam_pro_mean", "n, p", sam_pro_mean),
      def("sam_pro_mean_list", "x, p", sam_pro_mean_list),
      def("sam_pro_variance", "n, p", sam_pro_variance),
      def("sam_pro_variance_list", "x, p", sam_pro_variance_list),
      def("sam_pro_std_err", "n, p", sam_pro_std_err),
      def("sam_pro_std_err_list", "x, p", sam_pro_std_err_list),
      def("est_mean", "x", est_mean),
      def("est_std", "x", est_std),
      reading_arrays(def("check_unbiasedness", "x, y", check_unbiasedness)),
  };
}

// Bound after the module body imports random.
Rows consistency_rows() {
  return {
      def("check_consistency", "x, size, num", check_consistency),
  };
}

}  // namespace pel
