// Bayes' theorem, discrete random variables given by values and probabilities
// or frequencies, and the binomial and Poisson distributions.
#include "families.hpp"
#include "levels.hpp"
#include "shared.hpp"

#include <cmath>
#include <string>
#include <utility>

namespace pel {

namespace {

// total += value, Python's augmented addition.
py::object add_to(py::handle a, py::handle b) {
  return steal(PyNumber_InPlaceAdd(a.ptr(), b.ptr()));
}

// --- Bayes' theorem ----------------------------------------------------------------

// A prior or a likelihood is a weight: a probability, a percentage or a
// count alike, since the posteriors divide by the total of prior x likelihood.
// ValueError for what no weight can be: a negative value, NaN or an infinity.
// An int beyond a double's range is a weight too; anything that is not a real
// number is left to the arithmetic.
void require_weight(py::handle v, const char* name) {
  double d;
  if (!real_number(v, d)) return;
  const char* fault = nullptr;
  if (PyLong_Check(v.ptr())) {
    int negative = PyObject_RichCompareBool(v.ptr(), py_int(0).ptr(), Py_LT);
    if (negative < 0) rethrow();
    if (negative) fault = "negative";
  } else if (std::isnan(d)) {
    fault = "NaN";
  } else if (std::isinf(d)) {
    fault = "infinite";
  } else if (d < 0.0) {
    fault = "negative";
  }
  if (!fault) return;
  raise_format(PyExc_ValueError,
               "%s = %S is %s: priors and likelihoods are finite numbers of 0 or more", name,
               v.ptr(), fault);
}

py::object bayes_theorem(const Args& a) {
  py::handle prior_A = a[0], prior_A_2 = a[1], B_A = a[2], B_A_2 = a[3];
  require_weight(prior_A, "prior_A");
  require_weight(prior_A_2, "prior_A_2");
  require_weight(B_A, "B_A");
  require_weight(B_A_2, "B_A_2");
  py::object joint = mul(prior_A, B_A);
  py::object joint_again = mul(prior_A, B_A);
  py::object total = add(joint_again, mul(prior_A_2, B_A_2));
  py::object posterior_A = true_div_explained(joint, total, [&] {
    raise_format(PyExc_ZeroDivisionError,
                 "bayes_theorem(): the total of prior x likelihood, prior_A * B_A + "
                 "prior_A_2 * B_A_2, is 0 (prior_A = %S, B_A = %S, prior_A_2 = %S, "
                 "B_A_2 = %S): each posterior divides by it, so at least one event needs both "
                 "a prior and a likelihood above 0",
                 prior_A.ptr(), B_A.ptr(), prior_A_2.ptr(), B_A_2.ptr());
  });
  py::object posterior_A_2 = sub(py_int(1), posterior_A);
  return py::make_tuple(posterior_A, posterior_A_2);
}

// The priors x and the likelihoods y pair by position: lists of different
// lengths are refused. Each is a weight (see require_weight); neither list
// need add up to anything.
py::object generalized_bayes_theorem(const Args& a) {
  auto xy = paired_samples(a[0], a[1], "x", "y");
  py::handle x = xy.first, y = xy.second;
  require_non_negative(x, "x", "priors");
  require_non_negative(y, "y", "likelihoods");
  py::object denominator =
      py_sum(zip_list(x, y, [](py::handle prior, py::handle likelihood) {
        return mul(prior, likelihood);
      }));
  // Each posterior is its own quotient, none derived from the others.
  py::list posteriors;
  try {
    posteriors = zip_list(x, y, [&](py::handle prior, py::handle likelihood) {
      return true_div(mul(prior, likelihood), denominator);
    });
  } catch (py::error_already_set& e) {
    if (!e.matches(PyExc_ZeroDivisionError)) throw;
    raise_format(PyExc_ZeroDivisionError,
                 "generalized_bayes_theorem(): the total of prior x likelihood over the "
                 "events, sum(x[i] * y[i]), is %S: each posterior divides by it, so at "
                 "least one event needs both a prior in x and a likelihood in y above 0",
                 denominator.ptr());
  }
  for (Py_ssize_t idx = 0; idx < PyList_GET_SIZE(posteriors.ptr()); ++idx) {
    poll_signals();
    py::object posterior =  // own list: made above, handed to no other code
        py::reinterpret_borrow<py::object>(PyList_GET_ITEM(posteriors.ptr(), idx));
    pel::print(py::str("사건 " + std::to_string(idx + 1) + "의 사후확률:"), posterior);
  }
  return std::move(posteriors);
}

// --- discrete distributions ----------------------------------------------------------
//
// Values pair with their probabilities or frequencies by position, so lists of
// different lengths are refused, and an iterator is read once into a list.
// Probabilities lie in [0, 1] and add up to 1; frequencies are any weights.

// The values x and their probabilities y, checked; `remedy` says what to do
// with counts or weights given for probabilities.
std::pair<py::object, py::object> with_probabilities(const Args& a, const char* remedy) {
  auto xy = paired_samples(a[0], a[1], "x", "y");
  require_distribution(xy.second, "y", remedy);
  return xy;
}

constexpr const char* kExpectedValueRemedy =
    "give counts or weights to dis_expected_value_frequency(x, y), or divide each by their "
    "total";
constexpr const char* kVarianceRemedy =
    "give counts or weights to dis_variance_frequency(x, y), or divide each by their total";
constexpr const char* kStandardDeviationRemedy =
    "give counts or weights to dis_standard_deviation_frequency(x, y), or divide each by "
    "their total";

// A frequency is a count or a weight, and none is negative: a negative one
// would make a "probability" below 0 and a variance of any sign. ValueError
// naming its position. 0 is a value nobody observed; NaN and what is no
// number are left to the arithmetic, as before.
void require_frequencies(py::handle y) {
  py::object it = steal(PyObject_GetIter(y.ptr()));
  Py_ssize_t i = 0;
  while (PyObject* raw = PyIter_Next(it.ptr())) {
    py::object v = py::reinterpret_steal<py::object>(raw);
    poll_signals();
    bool negative = false;
    double d;
    if (PyLong_Check(v.ptr())) {
      const int below = PyObject_RichCompareBool(v.ptr(), py_int(0).ptr(), Py_LT);
      if (below < 0) rethrow();
      negative = below == 1;
    } else if (real_number(v, d)) {
      negative = d < 0.0;
    } else if (is_decimal(v)) {
      d = PyFloat_AsDouble(v.ptr());  // a Decimal sNaN has no float: left as it is
      if (d == -1.0 && PyErr_Occurred()) {
        if (!PyErr_ExceptionMatches(PyExc_Exception)) rethrow();
        PyErr_Clear();
      }
      negative = d < 0.0;
    }
    if (negative)
      raise_format(PyExc_ValueError,
                   "y[%zd] = %S is negative: frequencies are counts or weights, 0 or more",
                   i, v.ptr());
    ++i;
  }
  if (PyErr_Occurred()) rethrow();
}

// The values x and their frequencies y, checked.
std::pair<py::object, py::object> with_frequencies(const Args& a) {
  auto xy = paired_samples(a[0], a[1], "x", "y");
  require_frequencies(xy.second);
  return xy;
}

// {value: frequency / sum(y)}, as a frequency table: a value that occurs more
// than once keeps its first place and adds up its frequencies.
py::object dis_pmf(const Args& a) {
  auto xy = with_frequencies(a);
  py::handle x = xy.first, y = xy.second;
  py::object total_sum = py_sum(y);
  py::dict counts;
  zip_each(x, y, [&](py::handle value, py::handle frequency) {
    PyObject* seen = PyDict_GetItemWithError(counts.ptr(), value.ptr());
    if (!seen && PyErr_Occurred()) rethrow();
    py::object held = py::reinterpret_borrow<py::object>(seen);  // the addition runs Python code
    py::object count = seen ? add(held, frequency) : py::reinterpret_borrow<py::object>(frequency);
    if (PyDict_SetItem(counts.ptr(), value.ptr(), count.ptr()) < 0) rethrow();
  });
  py::dict pmf_dict;
  PyObject *value, *count;
  Py_ssize_t position = 0;
  while (PyDict_Next(counts.ptr(), &position, &value, &count)) {
    py::object probability = true_div(count, total_sum);
    if (PyDict_SetItem(pmf_dict.ptr(), value, probability.ptr()) < 0) rethrow();
  }
  return std::move(pmf_dict);
}

// P(X <= x) from a table whose items() gives (value, probability) pairs,
// read once. The probabilities are those of a distribution, as the
// probabilities y of dis_expected_value are: each in [0, 1] (the message
// names its value, pmf[2]) and together 1 within rounding.
py::object dis_cpdf(const Args& a) {
  py::handle pmf = a[0], x = a[1];
  py::object items = pmf.attr(PEL_ID("items"))();
  py::list entries = map_list(items, [](py::handle entry) {
    return py::reinterpret_borrow<py::object>(entry);
  });
  py::list values = map_list(entries, [](py::handle entry) { return item(entry, 0); });
  py::list probabilities = map_list(entries, [](py::handle entry) { return item(entry, 1); });
  // named by its value, as the table is indexed: pmf[2]
  auto by_value = [&](Py_ssize_t i) {
    return "pmf[" + py::cast<std::string>(py::repr(values[i])) + "]";
  };
  require_distribution(probabilities, "pmf",
                       "make the table from counts with dis_pmf(values, counts), or divide "
                       "each by their total",
                       by_value);
  py::object zero = py_int(0);
  py::list terms = map_list(entries, [&](py::handle entry) {
    if (compare_bool(item(entry, 0), x, Py_LE)) return item(entry, 1);
    return zero;
  });
  return to_float(py_sum(terms));
}

py::object dis_expected_value(const Args& a) {
  auto xy = with_probabilities(a, kExpectedValueRemedy);
  py::handle x = xy.first, y = xy.second;
  return py_sum(zip_list(x, y, [](py::handle value, py::handle probability) {
    return mul(value, probability);
  }));
}

py::object dis_expected_value_frequency(const Args& a) {
  auto xy = with_frequencies(a);
  py::handle x = xy.first, y = xy.second;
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
  auto xy = with_probabilities(a, kVarianceRemedy);
  py::handle x = xy.first, y = xy.second;
  auto expected_value = PEL_OWN_ONCE("dis_expected_value");
  py::object two = py_int(2);
  py::list terms = zip_list(x, y, [&](py::handle value, py::handle probability) {
    py::object ev = expected_value(x, y);
    return mul(probability, pel::pow(sub(value, ev), two));
  });
  return py_sum(terms);
}

// The running totals of f * (v - m) ** 2 and f over the pairs, added in turn
// (not the builtin sum), with m = dis_expected_value_frequency(x, y) looked up
// for every pair and, when it is our own, computed once as in dis_variance.
py::object dis_variance_frequency(const Args& a) {
  auto xy = with_frequencies(a);
  py::handle x = xy.first, y = xy.second;
  py::object total_sum = py_int(0);
  py::object total_count = py_int(0);
  auto mean = PEL_OWN_ONCE("dis_expected_value_frequency");
  py::object two = py_int(2);
  zip_each(x, y, [&](py::handle value, py::handle frequency) {
    py::object m = mean(x, y);
    total_sum = add_to(total_sum, mul(frequency, pel::pow(sub(value, m), two)));
    total_count = add_to(total_count, frequency);
  });
  return true_div(total_sum, total_count);
}

py::object dis_standard_deviation(const Args& a) {
  auto xy = with_probabilities(a, kStandardDeviationRemedy);
  py::handle x = xy.first, y = xy.second;
  py::object sqrt = PEL_GLOBAL_ATTR("math", "sqrt");
  return sqrt(PEL_GLOBAL("dis_variance")(x, y));
}

py::object dis_standard_deviation_frequency(const Args& a) {
  auto xy = with_frequencies(a);
  py::handle x = xy.first, y = xy.second;
  py::object sqrt = PEL_GLOBAL_ATTR("math", "sqrt");
  return sqrt(PEL_GLOBAL("dis_variance_frequency")(x, y));
}

// --- binomial and Poisson distributions ---------------------------------------------------

// The value of n or k as an exact int: an int (bool included), a float with a
// whole value or within 1e-9 of one (near_whole: 0.14 * 50 is 7), an object
// with __index__, or another number equal to its int().
py::object whole_number(py::handle v, const char* name) {
  PyObject* o = v.ptr();
  if (PyLong_Check(o) || (!PyFloat_Check(o) && PyIndex_Check(o))) return steal(PyNumber_Index(o));
  if (PyFloat_Check(o)) {
    double d = PyFloat_AsDouble(o);
    if (d == -1.0 && PyErr_Occurred()) rethrow();
    if (near_whole(d)) return steal(PyLong_FromDouble(std::round(d)));
  } else if (PyNumber_Check(o) && !PyComplex_Check(o)) {
    py::object i = int_of(v);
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
  if (!is_own_named(rule, "bi_coefficient")) {
    py::object one = py_int(1);
    py::object n_less = sub(n, one);
    py::object k_less = sub(k, one);
    py::object left = rule(n_less, k_less);
    py::object right = rule(sub(n, one), k);
    return add(left, right);
  }

  py::object whole_n = whole_number(n, "n");
  py::object whole_k = whole_number(k, "k");
  if (less_than(whole_k, zero) || compare_bool(whole_k, whole_n, Py_GT)) return zero;
  return steal(PyImport_Import(PEL_ID("math"))).attr(PEL_ID("comb"))(whole_n, whole_k);
}

// A number as a double, false for anything but an int or a float (or a
// subclass of them) whose value a double holds.
bool real_value(py::handle v, double& out) {
  if (!PyFloat_Check(v.ptr()) && !PyLong_Check(v.ptr())) return false;
  out = PyFloat_AsDouble(v.ptr());
  if (out == -1.0 && PyErr_Occurred()) {
    PyErr_Clear();
    return false;
  }
  return std::isfinite(out);
}

// k * log(x) as a term of a logarithm of a power: 0 for k = 0 (x ** 0 is 1),
// -inf for a zero x with k > 0.
double log_power(double x, double k) {
  if (k == 0.0) return 0.0;
  if (x == 0.0) return -INFINITY;
  return k * std::log(x);
}

// C(n, k) * p ** k * (1 - p) ** (n - k) from logarithms, for a positive int c
// = C(n, k), a float 0 <= p <= 1 and whole 0 <= k <= n; an empty object for
// any other arguments. log c is math.log of the exact int.
py::object binomial_from_logs(py::handle c, py::handle n, py::handle p, py::handle k) {
  double pv, kv, nv;
  if (!PyLong_Check(c.ptr()) || !PyFloat_Check(p.ptr()) || !real_value(p, pv) ||
      !real_value(k, kv) || !real_value(n, nv))
    return py::object();
  if (!(pv >= 0.0 && pv <= 1.0 && kv >= 0.0 && kv <= nv && std::floor(kv) == kv &&
        std::floor(nv) == nv && compare_bool(c, py_int(0), Py_GT)))
    return py::object();
  const double log_c = as_double(PEL_GLOBAL_ATTR("math", "log")(c));
  const double q = 1.0 - pv;
  const double log_p = log_c + log_power(pv, kv) + log_power(q, nv - kv);
  return py_float(std::exp(log_p));
}

// e ** -lambd * lambd ** k / k! from logarithms, for a float or int lambd >= 0
// and an int k >= 0: exp(-lambd + k log lambd - math.lgamma(k + 1)); an empty
// object for any other arguments.
py::object poisson_from_logs(py::handle lambd, py::handle k) {
  double lv, kv;
  if (!PyLong_Check(k.ptr()) || !real_value(lambd, lv) || !real_value(k, kv) || lv < 0.0 ||
      kv < 0.0)
    return py::object();
  py::object k_plus_one = add(k, py_int(1));
  const double log_factorial = as_double(PEL_GLOBAL_ATTR("math", "lgamma")(k_plus_one));
  return py_float(std::exp(-lv + log_power(lv, kv) - log_factorial));
}

// Whether the error being handled is an OverflowError.
bool overflowed(const py::error_already_set& e) { return e.matches(PyExc_OverflowError); }

// C(n, k) · p^k · (1 − p)^(n − k), the products left to right. A float p
// beside a coefficient too large for a float (bi_pmf(2000, 0.5, 1000): C is
// an int of 601 digits) makes the product overflow although the probability
// is an ordinary number: there it is formed from logarithms instead.
py::object bi_pmf(const Args& a) {
  // n and k within 1e-9 of whole numbers are those numbers, in the
  // coefficient and in the powers alike
  py::object whole_n = as_whole_count(a[0]), whole_k = as_whole_count(a[2]);
  py::handle n = whole_n, p = a[1], k = whole_k;
  require_probability(p, "p");
  py::object c = PEL_GLOBAL("bi_coefficient")(n, k);
  try {
    py::object r = mul(c, pel::pow(p, k));
    py::object q = sub(py_int(1), p);
    return mul(r, pel::pow(q, sub(n, k)));
  } catch (py::error_already_set& e) {
    if (!overflowed(e)) throw;
    py::object from_logs = binomial_from_logs(c, n, p, k);
    if (!from_logs) throw;
    return from_logs;
  }
}

py::object bi_mean(const Args& a) {
  require_probability(a[1], "p");
  return mul(a[0], a[1]);
}

py::object bi_variance(const Args& a) {
  py::handle n = a[0], p = a[1];
  require_probability(p, "p");
  py::object np_ = mul(n, p);
  return mul(np_, sub(py_int(1), p));
}

// exp(-λ) · λ^k / k!, the product formed before the division. Where a step
// overflows although the probability is an ordinary number (po_pmf(200, 200):
// 200 ** 200 is an int too large for a float; po_pmf(2, 200): 200! is), it is
// formed from logarithms instead.
constexpr const char* kPoissonMean = "the mean of a Poisson distribution";

// A negative mean is refused. Where exp(-lambd) lies past a float's range,
// the refusal keeps the OverflowError that math.exp gives there.
void require_poisson_mean(py::handle lambd) {
  double d;
  if (real_number(lambd, d) && d < 0.0 && (std::isfinite(d) || PyLong_Check(lambd.ptr())) &&
      std::isinf(std::exp(-d)))
    raise_format(PyExc_OverflowError, "lambd = %S: %s is 0 or more", lambd.ptr(), kPoissonMean);
  require_not_negative(lambd, "lambd", kPoissonMean);
}

py::object po_pmf(const Args& a) {
  py::handle lambd = a[0];
  require_poisson_mean(lambd);
  py::handle k = a[1];
  try {
    py::object exp = PEL_GLOBAL_ATTR("math", "exp");
    py::object e = exp(neg(lambd));
    py::object r = mul(e, pel::pow(lambd, k));
    py::object factorial = PEL_GLOBAL_ATTR("math", "factorial");
    py::object q = true_div(r, factorial(k));
    return to_float(q);
  } catch (py::error_already_set& e) {
    if (!overflowed(e)) throw;
    py::object from_logs = poisson_from_logs(lambd, k);
    if (!from_logs) throw;
    return from_logs;
  }
}

py::object po_bi_mean(const Args& a) {
  py::handle lambd = a[0], k = a[1], n = a[2];
  require_poisson_mean(lambd);
  return mul(n, PEL_GLOBAL("po_pmf")(lambd, k));
}

py::object po_bi_variance(const Args& a) {
  py::handle lambd = a[0], k = a[1], n = a[2];
  require_poisson_mean(lambd);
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
