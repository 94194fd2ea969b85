// Bayes' theorem, discrete random variables given by values and probabilities
// or frequencies, and the binomial and Poisson distributions.
#include "families.hpp"

#include <cmath>
#include <string>

namespace pel {

namespace {

// --- small Python-semantics helpers -------------------------------------------------
//
// Attribute names are the interned strings of PEL_ID: a fresh string for each
// lookup would take a new slot of the interpreter's type attribute cache each
// time (it is keyed by the name object), which shows as growing memory.

py::object add_to(py::handle a, py::handle b) {
  return steal(PyNumber_InPlaceAdd(a.ptr(), b.ptr()));
}

// Call f(a, b) for the pairs of zip(x, y), in order, until either runs out.
template <typename F>
void zip_each(py::handle x, py::handle y, F&& f) {
  py::object ix = steal(PyObject_GetIter(x.ptr()));
  py::object iy = steal(PyObject_GetIter(y.ptr()));
  for (;;) {
    PyObject* a = PyIter_Next(ix.ptr());
    if (!a) break;
    py::object av = py::reinterpret_steal<py::object>(a);
    PyObject* b = PyIter_Next(iy.ptr());
    if (!b) break;
    py::object bv = py::reinterpret_steal<py::object>(b);
    f(av, bv);
  }
  if (PyErr_Occurred()) rethrow();
}

// [f(a, b) for a, b in zip(x, y)]
template <typename F>
py::list zip_list(py::handle x, py::handle y, F&& f) {
  py::list out;
  zip_each(x, y, [&](py::handle a, py::handle b) {
    py::object r = f(a, b);
    if (PyList_Append(out.ptr(), r.ptr()) < 0) rethrow();
  });
  return out;
}

// --- Bayes' theorem ----------------------------------------------------------------

py::object bayes_theorem(const Args& a) {
  py::handle prior_A = a[0], prior_A_2 = a[1], B_A = a[2], B_A_2 = a[3];
  py::object joint = mul(prior_A, B_A);
  py::object joint_again = mul(prior_A, B_A);
  py::object total = add(joint_again, mul(prior_A_2, B_A_2));
  py::object posterior_A = true_div(joint, total);
  py::object posterior_A_2 = sub(py_int(1), posterior_A);
  return py::make_tuple(posterior_A, posterior_A_2);
}

py::object generalized_bayes_theorem(const Args& a) {
  py::handle x = a[0], y = a[1];
  py::object denominator =
      py_sum(zip_list(x, y, [](py::handle prior, py::handle likelihood) {
        return mul(prior, likelihood);
      }));
  // Each posterior is its own quotient, none derived from the others.
  py::list posteriors = zip_list(x, y, [&](py::handle prior, py::handle likelihood) {
    return true_div(mul(prior, likelihood), denominator);
  });
  for (Py_ssize_t idx = 0; idx < PyList_GET_SIZE(posteriors.ptr()); ++idx) {
    py::object posterior =
        py::reinterpret_borrow<py::object>(PyList_GET_ITEM(posteriors.ptr(), idx));
    pel::print(py::str("사건 " + std::to_string(idx + 1) + "의 사후확률:"), posterior);
  }
  return std::move(posteriors);
}

// --- discrete distributions ----------------------------------------------------------

py::object dis_pmf(const Args& a) {
  py::handle x = a[0], y = a[1];
  py::object total_sum = py_sum(y);
  py::dict pmf_dict;
  zip_each(x, y, [&](py::handle value, py::handle frequency) {
    py::object probability = true_div(frequency, total_sum);
    if (PyDict_SetItem(pmf_dict.ptr(), value.ptr(), probability.ptr()) < 0) rethrow();
  });
  return std::move(pmf_dict);
}

// P(X <= x) from a table whose items() gives (value, probability) pairs.
py::object dis_cpdf(const Args& a) {
  py::handle pmf = a[0], x = a[1];
  py::object zero = py_int(0);
  py::list terms = map_list(pmf.attr(PEL_ID("items"))(), [&](py::handle entry) {
    if (truth(compare(item(entry, 0), x, Py_LE))) return item(entry, 1);
    return zero;
  });
  return steal(PyNumber_Float(py_sum(terms).ptr()));
}

py::object dis_expected_value(const Args& a) {
  return py_sum(zip_list(a[0], a[1], [](py::handle value, py::handle probability) {
    return mul(value, probability);
  }));
}

py::object dis_expected_value_frequency(const Args& a) {
  py::handle x = a[0], y = a[1];
  py::object total_sum = py_sum(zip_list(x, y, [](py::handle value, py::handle frequency) {
    return mul(value, frequency);
  }));
  py::object total_count = py_sum(y);
  return true_div(total_sum, total_count);
}

// sum(p * (v - dis_expected_value(x, y)) ** 2 for v, p in zip(x, y)). The
// expected value is looked up for every term; when it is this module's own,
// whose value depends only on x and y, it is computed once, at the first term,
// and reused: the same terms, in linear time.
py::object dis_variance(const Args& a) {
  py::handle x = a[0], y = a[1];
  py::object own_ev;
  py::object two = py_int(2);
  py::list terms = zip_list(x, y, [&](py::handle value, py::handle probability) {
    py::object ev_fn = PEL_GLOBAL("dis_expected_value");
    py::object ev;
    if (is_own(ev_fn, dis_expected_value)) {
      if (!own_ev) own_ev = ev_fn(x, y);
      ev = own_ev;
    } else {
      ev = ev_fn(x, y);
    }
    return mul(probability, pel::pow(sub(value, ev), two));
  });
  return py_sum(terms);
}

// The running totals of f * (v - m) ** 2 and f over the pairs, added in turn
// (not the builtin sum), with m = dis_expected_value_frequency(x, y) looked up
// for every pair and, when it is our own, computed once as in dis_variance.
py::object dis_variance_frequency(const Args& a) {
  py::handle x = a[0], y = a[1];
  py::object total_sum = py_int(0);
  py::object total_count = py_int(0);
  py::object own_mean;
  py::object two = py_int(2);
  zip_each(x, y, [&](py::handle value, py::handle frequency) {
    py::object mean_fn = PEL_GLOBAL("dis_expected_value_frequency");
    py::object m;
    if (is_own(mean_fn, dis_expected_value_frequency)) {
      if (!own_mean) own_mean = mean_fn(x, y);
      m = own_mean;
    } else {
      m = mean_fn(x, y);
    }
    total_sum = add_to(total_sum, mul(frequency, pel::pow(sub(value, m), two)));
    total_count = add_to(total_count, frequency);
  });
  return true_div(total_sum, total_count);
}

py::object dis_standard_deviation(const Args& a) {
  py::object sqrt = PEL_GLOBAL("math").attr(PEL_ID("sqrt"));
  return sqrt(PEL_GLOBAL("dis_variance")(a[0], a[1]));
}

py::object dis_standard_deviation_frequency(const Args& a) {
  py::object sqrt = PEL_GLOBAL("math").attr(PEL_ID("sqrt"));
  return sqrt(PEL_GLOBAL("dis_variance_frequency")(a[0], a[1]));
}

// --- binomial and Poisson distributions ---------------------------------------------------

// The value of n or k as an exact int: an int (bool included), a float with a
// whole value, an object with __index__, or another number equal to its int().
py::object whole_number(py::handle v, const char* name) {
  PyObject* o = v.ptr();
  if (PyLong_Check(o) || (!PyFloat_Check(o) && PyIndex_Check(o))) return steal(PyNumber_Index(o));
  if (PyFloat_Check(o)) {
    double d = PyFloat_AsDouble(o);
    if (d == -1.0 && PyErr_Occurred()) rethrow();
    if (std::isfinite(d) && std::floor(d) == d) return steal(PyLong_FromDouble(d));
  } else if (PyNumber_Check(o) && !PyComplex_Check(o)) {
    py::object i = steal(PyNumber_Long(o));
    if (truth(compare(i, v, Py_EQ))) return i;
  } else {
    raise_format(PyExc_TypeError, "bi_coefficient() argument '%s' must be a number, not '%.200s'",
                 name, Py_TYPE(o)->tp_name);
  }
  raise_format(PyExc_ValueError, "bi_coefficient() argument '%s' must be a whole number, not %R",
               name, o);
}

// C(n, k) by Pascal's rule: 1 when k == 0 or k == n, otherwise
// bi_coefficient(n - 1, k - 1) + bi_coefficient(n - 1, k). While that name is
// our own function the rule's value is computed directly: C(n, k) for whole
// 0 <= k <= n, 0 for a whole k outside that range, where the rule would never
// reach its base case; other arguments are refused.
py::object bi_coefficient(const Args& a) {
  py::handle n = a[0], k = a[1];
  py::object zero = py_int(0);
  if (truth(compare(k, zero, Py_EQ)) || truth(compare(k, n, Py_EQ))) return py_int(1);

  py::object rule = PEL_GLOBAL("bi_coefficient");
  if (!is_own(rule, bi_coefficient)) {
    py::object one = py_int(1);
    py::object n_less = sub(n, one);
    py::object k_less = sub(k, one);
    py::object left = rule(n_less, k_less);
    py::object right = rule(sub(n, one), k);
    return add(left, right);
  }

  py::object whole_n = whole_number(n, "n");
  py::object whole_k = whole_number(k, "k");
  if (truth(compare(whole_k, zero, Py_LT)) || truth(compare(whole_k, whole_n, Py_GT))) return zero;
  return steal(PyImport_Import(PEL_ID("math"))).attr(PEL_ID("comb"))(whole_n, whole_k);
}

py::object bi_pmf(const Args& a) {
  py::handle n = a[0], p = a[1], k = a[2];
  py::object c = PEL_GLOBAL("bi_coefficient")(n, k);
  py::object r = mul(c, pel::pow(p, k));
  py::object q = sub(py_int(1), p);
  return mul(r, pel::pow(q, sub(n, k)));
}

py::object bi_mean(const Args& a) { return mul(a[0], a[1]); }

py::object bi_variance(const Args& a) {
  py::handle n = a[0], p = a[1];
  py::object np_ = mul(n, p);
  return mul(np_, sub(py_int(1), p));
}

// exp(-λ) · λ^k / k!, the product formed before the division.
py::object po_pmf(const Args& a) {
  py::handle lambd = a[0], k = a[1];
  py::object exp = PEL_GLOBAL("math").attr(PEL_ID("exp"));
  py::object e = exp(steal(PyNumber_Negative(lambd.ptr())));
  py::object r = mul(e, pel::pow(lambd, k));
  py::object factorial = PEL_GLOBAL("math").attr(PEL_ID("factorial"));
  py::object q = true_div(r, factorial(k));
  return steal(PyNumber_Float(q.ptr()));
}

py::object po_bi_mean(const Args& a) {
  py::handle lambd = a[0], k = a[1], n = a[2];
  return mul(n, PEL_GLOBAL("po_pmf")(lambd, k));
}

py::object po_bi_variance(const Args& a) {
  py::handle lambd = a[0], k = a[1], n = a[2];
  py::object r = mul(n, PEL_GLOBAL("po_pmf")(lambd, k));
  py::object q = PEL_GLOBAL("po_pmf")(lambd, k);
  return mul(r, sub(py_int(1), q));
}

}  // namespace

Rows probability_rows() {
  return {
      def("bayes_theorem", "prior_A, prior_A_2, B_A, B_A_2", bayes_theorem),
      def("generalized_bayes_theorem", "x, y", generalized_bayes_theorem),
      def("dis_pmf", "x, y", dis_pmf),
      def("dis_cpdf", "pmf, x", dis_cpdf),
      def("dis_expected_value", "x, y", dis_expected_value),
      def("dis_expected_value_frequency", "x, y", dis_expected_value_frequency),
      def("dis_variance", "x, y", dis_variance),
      def("dis_variance_frequency", "x, y", dis_variance_frequency),
      def("dis_standard_deviation", "x, y", dis_standard_deviation),
      def("dis_standard_deviation_frequency", "x, y", dis_standard_deviation_frequency),
      def("bi_coefficient", "n, k", bi_coefficient),
      def("bi_pmf", "n, p, k", bi_pmf),
      def("bi_mean", "n, p", bi_mean),
      def("bi_variance", "n, p", bi_variance),
      def("po_pmf", "lambd, k", po_pmf),
      def("po_bi_mean", "lambd, k, n", po_bi_mean),
      def("po_bi_variance", "lambd, k, n", po_bi_variance),
  };
}

}  // namespace pel
