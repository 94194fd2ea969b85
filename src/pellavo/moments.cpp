// Means, variances and standard deviations.
#include "families.hpp"

namespace pel {

namespace {

py::object Mean(const Args& a) {
  py::handle x = a[0];
  py::object s = py_sum(x);
  Py_ssize_t n = py_len(x);
  py::object q = true_div(s, py_int(n));
  if (PyFloat_CheckExact(q.ptr())) return q;
  return steal(PyNumber_Float(q.ptr()));
}

// sum((v - Mean(x)) ** 2 for v in x), the builtin sum over the terms in the
// order of the sample. Mean is looked up for every term; when it is this
// module's own Mean, whose value depends only on x, it is computed once, at
// the first term, and reused: the same terms, in linear time.
py::object squared_deviations(py::handle x) {
  py::object own_mean;
  py::object two = py_int(2);
  py::list terms = map_list(x, [&](py::handle v) {
    py::object mean_fn = PEL_GLOBAL("Mean");
    py::object m;
    if (is_own(mean_fn, Mean)) {
      if (!own_mean) own_mean = mean_fn(x);
      m = own_mean;
    } else {
      m = mean_fn(x);
    }
    return pow(sub(v, m), two);
  });
  return py_sum(terms);
}

py::object MVar(const Args& a) {
  py::handle x = a[0];
  py::object t = squared_deviations(x);
  return true_div(t, py_int(py_len(x)));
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
  py::object sqrt = PEL_GLOBAL("math").attr("sqrt");
  return sqrt(PEL_GLOBAL("MVar")(a[0]));
}

py::object Std(const Args& a) {
  py::object sqrt = PEL_GLOBAL("math").attr("sqrt");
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
