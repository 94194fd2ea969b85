// Chi-square goodness of fit: the expected count and Pearson's statistic of
// category counts, the tests of fit to a Poisson distribution, to given
// expected counts and to a normal distribution, and the standard normal
// distribution function with its inverse by bisection.
#include "families.hpp"
#include "levels.hpp"
#include "preconditions.hpp"
#include "working_tables.hpp"

#include <cmath>

namespace pel {

namespace {

using tables::append;
using tables::column;
using tables::set_item;

// --- expected counts and Pearson's statistic ------------------------------------

// Categories are numbered from 1: IndexError for a whole number i below 1,
// which p[i - 1] would otherwise read from the end of p.
void require_category_number(py::handle i) {
  if (!PyIndex_Check(i.ptr())) return;
  py::object number = steal(PyNumber_Index(i.ptr()));
  if (!less_than(number, py_int(1))) return;
  raise_format(PyExc_IndexError,
               "i = %S: categories are numbered from 1 (i = 1 is the first count of x and "
               "the first probability of p)",
               number.ptr());
}

// sum(x) * p[i - 1]: the expected count of category i (from 1).
py::object fit_expected_value(const Args& a) {
  py::handle x = a[0], p = a[1], i = a[2];
  require_counts(x, "x");
  require_category_number(i);
  py::object n = py_sum(x);
  return mul(n, subscript(p, sub(i, py_int(1))));
}

// Pearson's statistic over the categories that x and p both reach, each
// expected count from fit_expected_value(x, p, j + 1), looked up at every
// category. Our own fit_expected_value gives sum(x) * p[j]; its sum(x) is then
// taken once, so the statistic stays linear in the number of categories.
py::object fit_chi(const Args& a) {
  py::handle x = a[0], p = a[1];
  require_counts(x, "x");
  py::list terms;
  py::object n;
  Py_ssize_t j = 0;
  zip_each(x, p, [&](py::handle observed, py::handle) {
    py::object f = PEL_GLOBAL("fit_expected_value");
    py::object expected;
    if (is_own_named(f, "fit_expected_value")) {
      if (!n) n = py_sum(x);
      expected = mul(n, item(p, j));
    } else {
      expected = f(x, p, py_int(j + 1));
    }
    append(terms, true_div(pow(sub(observed, expected), py_int(2)), expected));
    ++j;
  });
  return round_to(py_sum(terms), 17);
}

py::object pea_res(const Args& a) {
  require_counts(a[0], "x");
  return sqrt_of(PEL_GLOBAL("fit_chi")(a[0], a[1]));
}

// --- Poisson goodness of fit ----------------------------------------------------------

// The expected-frequency columns of the Poisson test.
constexpr const char* kProbability = "기대빈도";
constexpr const char* kExpected = "Exp=n*f(x)";
constexpr const char* kContribution = "(Oi-Ei)**2/Ei";

// Positions of the categories the test merges, found from the expected
// frequencies: the Poisson frequencies rise to a peak and fall after it, so
// the small ones (below 5) sit at the two ends.
struct Merge {
  Py_ssize_t upper;  // first row of the open-ended top category "v 이상"
  bool upper_small;  // whether small categories forced it (else only the last row)
  Py_ssize_t lower;  // last row of the bottom category "v 이하", or -1 for none
};

Merge plan_merge(const std::vector<py::object>& expected) {
  const Py_ssize_t rows = static_cast<Py_ssize_t>(expected.size());
  py::object five = py_int(5);
  Py_ssize_t peak = 0;
  for (Py_ssize_t j = 1; j < rows; ++j)
    if (compare_bool(expected[j], expected[peak], Py_GT)) peak = j;
  Py_ssize_t first_small_above = -1, last_small_below = -1;
  for (Py_ssize_t j = 0; j < rows; ++j) {
    if (!less_than(expected[j], five)) continue;
    if (j < peak) last_small_below = j;
    if (j > peak && first_small_above < 0) first_small_above = j;
  }
  Merge m;
  // The small categories above the peak join the category just below them;
  // without any, the last category alone becomes the open-ended one.
  m.upper_small = first_small_above >= 0;
  m.upper = m.upper_small ? first_small_above - 1 : rows - 1;
  // The small categories below the peak join the category just above them,
  // never reaching into the top category.
  m.lower = -1;
  if (last_small_below >= 0) m.lower = std::min(last_small_below + 1, m.upper - 1);
  return m;
}

// The values of the Poisson test are 0, 1, ..., k in increasing order: row
// positions stand for the values when categories are merged and labelled.
// ValueError at the first whole number out of place; values that are not
// whole numbers are left to the factorial, which refuses them.
void require_values_from_zero(py::handle x) {
  if (PyIter_Check(x.ptr())) return;
  py::object it = steal(PyObject_GetIter(x.ptr()));
  Py_ssize_t i = 0, misplaced = -1;
  py::object found;
  while (PyObject* raw = PyIter_Next(it.ptr())) {
    py::object v = py::reinterpret_steal<py::object>(raw);
    poll_signals();
    if (!PyIndex_Check(v.ptr())) return;
    if (misplaced < 0) {
      py::object value = steal(PyNumber_Index(v.ptr()));
      if (compare_bool(value, py_int(i), Py_NE)) {
        misplaced = i;
        found = value;
      }
    }
    ++i;
  }
  if (PyErr_Occurred()) rethrow();
  if (misplaced < 0) return;
  raise_format(PyExc_ValueError,
               "x[%zd] = %S where %zd is due: x holds the values 0, 1, ..., k in increasing "
               "order, each with its frequency in y; a value that was not observed is given "
               "with a frequency of 0",
               misplaced, found.ptr(), misplaced);
}

// The classes that merging the small expected frequencies leaves, labelled
// as the collapsed table labels them, must give the test at least 1 degree of
// freedom (classes - 2: the mean is estimated): ValueError naming them,
// before anything is printed.
void require_poisson_classes(py::handle x, const py::list& expected_list) {
  std::vector<py::object> expected;
  for (py::handle e : expected_list) expected.push_back(py::reinterpret_borrow<py::object>(e));
  const Py_ssize_t rows = static_cast<Py_ssize_t>(expected.size());
  if (rows == 0) return;
  const Merge m = plan_merge(expected);
  py::list labels = py::reinterpret_steal<py::list>(steal(PySequence_List(x.ptr())).release());
  // rows 0 .. m.upper - 1 and the top class, rows 0 .. m.lower made one
  const Py_ssize_t classes = m.upper + 1 - (m.lower > 0 ? m.lower : 0);
  if (classes >= 3) {
    require_chi_square_row("Po1_Ts", classes - 2,
                           "classes - 2 (" + std::to_string(classes) +
                               " classes once those expecting below 5 are merged)");
    return;
  }
  std::string names;
  auto name = [&](const py::str& text) {
    if (!names.empty()) names += ", ";
    names += py::cast<std::string>(text);
  };
  if (m.lower >= 0) name(percent("%g 이하", labels[m.lower]));
  for (Py_ssize_t j = m.lower + 1; j < m.upper; ++j) name(py::str(labels[j]));
  py::object upper_label =
      m.upper_small ? sub(labels[m.upper + 1], py_int(1)) : py::object(labels[rows - 1]);
  name(percent("%g 이상", upper_label));
  raise_format(PyExc_ValueError,
               "Po1_Ts(): merging the classes whose expected frequency is below 5 leaves %zd "
               "(%s), which give %zd degrees of freedom: the test needs at least 3 classes",
               classes, names.c_str(), classes - 2);
}

// The values 0, 1, ..., k as integers: a whole float among them (as a float
// column or array gives them) becomes the int it holds, in a list of our own.
// The caller's values are used as they are otherwise.
py::object whole_values(py::handle x) {
  if (PyIter_Check(x.ptr())) return py::reinterpret_borrow<py::object>(x);
  py::list values = py::reinterpret_steal<py::list>(PySequence_List(x.ptr()));
  if (!values) rethrow();
  bool changed = false;
  for (Py_ssize_t i = 0; i < PyList_GET_SIZE(values.ptr()); ++i) {
    PyObject* v = PyList_GET_ITEM(values.ptr(), i);
    if (!PyFloat_Check(v)) continue;
    double d = PyFloat_AS_DOUBLE(v);
    if (!std::isfinite(d) || d != std::floor(d)) continue;
    PyObject* whole = PyLong_FromDouble(d);
    if (!whole) rethrow();
    PyList_SetItem(values.ptr(), i, whole);
    changed = true;
  }
  return changed ? py::object(values) : py::reinterpret_borrow<py::object>(x);
}

py::object Po1_Ts(const Args& a) {
  py::object values = whole_values(a[0]);
  py::handle x = values;
  require_values_from_zero(x);
  // The observed frequencies are merged in a copy: the caller's list is left
  // as it was, and any sequence of frequencies will do.
  py::list y = py::reinterpret_steal<py::list>(steal(PySequence_List(a[1].ptr())).release());
  require_paired(x, y, "x", "y");
  require_counts(y, "y", "frequencies");

  // Poisson mean sum(x_i * y_i) / sum(y), then the probabilities and expected
  // frequencies of the observed values.
  py::object products = zip_list(x, y, [](py::handle xi, py::handle yi) { return mul(xi, yi); });
  py::object n = py_sum(y);
  py::object lambd = true_div(py_sum(products), n);
  py::list ex_list = map_list(x, [&](py::handle xi) { return PEL_GLOBAL("po_pmf")(lambd, xi); });
  py::list exp_list =
      map_list(x, [&](py::handle xi) { return mul(PEL_GLOBAL("po_pmf")(lambd, xi), n); });

  require_poisson_classes(x, exp_list);

  py::dict data;
  data[py::str(kProbability)] = ex_list;
  data[py::str(kExpected)] = exp_list;
  py::object A = tables::data_frame(data, py::arg("index") = held_list(x));
  py::object collapsed_A = tables::copy_of(A);

  // The full table shows the tail above the largest value and the totals.
  py::object top = add(builtin(Builtin::max)(x), py_int(1));
  py::list tail;
  tail.append(sub(py_int(1), column(A, kProbability).attr(PEL_ID("sum"))()));
  tail.append(sub(n, column(A, kExpected).attr(PEL_ID("sum"))()));
  tables::set_row(A, percent("%g 이상", top), tail);
  tables::add_totals_row(A);
  pel::print("\n[기대빈도표]");
  pel::print(A);

  // Merge the categories whose expected frequency is below 5.
  std::vector<py::object> expected;
  {
    py::object it = steal(PyObject_GetIter(column(collapsed_A, kExpected).ptr()));
    while (PyObject* v = PyIter_Next(it.ptr())) expected.push_back(py::reinterpret_steal<py::object>(v));
    if (PyErr_Occurred()) rethrow();
  }
  py::list labels = py::reinterpret_steal<py::list>(
      steal(PySequence_List(collapsed_A.attr(PEL_ID("index")).ptr())).release());
  const Py_ssize_t rows = static_cast<Py_ssize_t>(expected.size());
  const Merge m = plan_merge(expected);

  // Top: the rows from m.upper on give way to one open-ended category
  // holding what the other rows leave of the probability and of n.
  py::object upper_label =
      m.upper_small ? sub(labels[m.upper + 1], py_int(1)) : py::object(labels[rows - 1]);
  if (rows > 0) {
    py::object index = collapsed_A.attr(PEL_ID("index"));
    py::object dropped = subscript(index, steal(PySlice_New(py_int(m.upper).ptr(),
                                                            py_int(rows).ptr(), nullptr)));
    collapsed_A = collapsed_A.attr(PEL_ID("drop"))(dropped);
  }
  py::list merged;
  merged.append(sub(py_int(1), column(collapsed_A, kProbability).attr(PEL_ID("sum"))()));
  merged.append(sub(n, column(collapsed_A, kExpected).attr(PEL_ID("sum"))()));
  tables::set_row(collapsed_A, percent("%g 이상", upper_label), merged);

  // Bottom: the small categories below the peak and the one just above them
  // become one category holding their sums.
  if (m.lower >= 0) {
    py::object iloc = collapsed_A.attr(PEL_ID("iloc"));
    py::object head = subscript(iloc, steal(PySlice_New(nullptr, py_int(m.lower + 1).ptr(), nullptr)));
    py::object sums = head.attr(PEL_ID("sum"))();
    py::object rest = subscript(iloc, steal(PySlice_New(py_int(m.lower + 1).ptr(), nullptr, nullptr)));
    py::list row;
    row.append(sums.attr(PEL_ID("tolist"))());
    py::list index;
    index.append(percent("%g 이하", labels[m.lower]));
    py::object bottom = tables::data_frame(row, py::arg("index") = index,
                                           py::arg("columns") = collapsed_A.attr(PEL_ID("columns")));
    py::list parts;
    parts.append(bottom);
    parts.append(rest);
    collapsed_A = PEL_GLOBAL_ATTR("pd", "concat")(parts);
  }

  py::object coll2 = tables::copy_of(collapsed_A);
  tables::add_totals_row(collapsed_A);
  pel::print("\n[붕괴된(collapsed) 기대빈도표]");
  pel::print(collapsed_A);

  // The observed frequencies merged the same way, category by category.
  py::list observed;
  {
    py::object upper_frequency = item(y, m.upper);
    py::object rest = subscript(y, steal(PySlice_New(py_int(m.upper + 1).ptr(),
                                                     py_int(rows).ptr(), nullptr)));
    upper_frequency = add(upper_frequency, py_sum(rest));
    Py_ssize_t from = 0;
    if (m.lower >= 0) {
      observed.append(py_sum(subscript(y, steal(PySlice_New(nullptr, py_int(m.lower + 1).ptr(),
                                                             nullptr)))));
      from = m.lower + 1;
    }
    for (Py_ssize_t j = from; j < m.upper; ++j) observed.append(item(y, j));
    observed.append(upper_frequency);
  }

  py::list terms = zip_list(observed, column(coll2, kExpected), [](py::handle o, py::handle e) {
    return true_div(pow(sub(o, e), py_int(2)), e);
  });
  set_item(coll2, kContribution, terms);
  py::object chi = column(coll2, kContribution).attr(PEL_ID("sum"))();
  py::object dfl = py_int(py_len(coll2) - 2);
  tables::add_totals_row(coll2);
  pel::print("\n[카이제곱통계량의 계산표]");
  pel::print(coll2);
  pel::print("\n[카이제곱 적합도 검정의 자유도:]", dfl);

  py::object table = load_stat_table(chi_csv);
  Report report(Opening::newline);
  py::object cr = tables::chi_square_report(report, chi, dfl, table);
  return tables::chi_square_verdict(chi, cr);
}

// --- fit to given expected counts ---------------------------------------------------

// The expected counts y share the total of the observed counts x, within 1 %
// of it or half a unit per class, whichever is more: room for expected counts
// rounded to a decimal, or to whole numbers (each off by half a unit at
// most), and a billionth of the observed total beside for the rounding of the
// sums themselves. ValueError giving both totals otherwise, and saying so
// when y holds proportions (adding up to 1 as rounded probabilities do,
// within rounding_allowance).
void require_same_total(py::handle x, py::handle y) {
  py::object observed = py_sum(x);
  py::object expected = py_sum(y);
  py::object gap = abs_of(sub(expected, observed));
  py::object percent = mul(py_float(0.01), observed);
  py::object half_units = py_float(0.5 * static_cast<double>(py_len(y)));
  py::object allowed = compare_bool(percent, half_units, Py_GT) ? percent : half_units;
  py::object slack = mul(py_float(1e-9), abs_of(observed));
  if (!compare_bool(gap, add(allowed, slack), Py_GT)) return;
  py::object from_one = abs_of(sub(expected, py_int(1)));
  if (compare_bool(from_one, py_float(rounding_allowance(py_len(y))), Py_LE))
    raise_format(PyExc_ValueError,
                 "y adds up to %S, the observed counts x to %S: y holds proportions, and "
                 "expected counts are wanted (each proportion times %S)",
                 expected.ptr(), observed.ptr(), observed.ptr());
  py::str shown_allowed = py::str("{:.12g}").format(allowed);
  raise_format(PyExc_ValueError,
               "the expected counts y add up to %S, the observed counts x to %S: the two "
               "totals must agree within 1 %% of the observed total or half a unit per "
               "class, whichever is more (%U for these %zd classes)",
               expected.ptr(), observed.ptr(), shown_allowed.ptr(), py_len(y));
}

// Every class expects some count, and there are at least 2 of them (the
// test has classes - 1 degrees of freedom), before anything is printed. A
// class expecting 0 is the statistic's own division by zero: ZeroDivisionError
// naming the class; too few classes a ValueError. Expected counts that are
// not real numbers are left to the arithmetic.
void require_expected_classes(py::handle y) {
  if (PyIter_Check(y.ptr())) return;
  py::object it = steal(PyObject_GetIter(y.ptr()));
  Py_ssize_t i = 0;
  while (PyObject* raw = PyIter_Next(it.ptr())) {
    py::object e = py::reinterpret_steal<py::object>(raw);
    poll_signals();
    double d;
    if (real_number(e, d) && d == 0.0)
      raise_format(PyExc_ZeroDivisionError,
                   "Po1_Ts2(): y[%zd] = %S: class %zd expects a count of 0, against which no "
                   "observed count can be measured; merge it with a neighbouring class",
                   i, e.ptr(), i + 1);
    ++i;
  }
  if (PyErr_Occurred()) rethrow();
  if (i < 2)
    raise_format(PyExc_ValueError,
                 "Po1_Ts2(): %zd class%s left, which give%s %zd degrees of freedom: the test "
                 "needs at least 2 classes",
                 i, i == 1 ? "" : "es", i == 1 ? "s" : "", i - 1);
  require_chi_square_row("Po1_Ts2", i - 1, "len(x) - 1");
}

py::object Po1_Ts2(const Args& a) {
  // Paired by position: an iterator is read once, into a list.
  py::object x_read = sized(a[0]);
  py::object y_read = sized(a[1]);
  py::handle x = x_read, y = y_read;
  bool numbers = require_counts(x, "x");
  numbers = require_non_negative(y, "y", "expected counts") && numbers;
  require_paired(x, y, "x", "y");
  if (numbers) require_same_total(x, y);
  require_expected_classes(y);
  py::dict data;
  data[py::str("관측값")] = held_list(x);
  data[py::str("기대 개수")] = held_list(y);
  py::object A = tables::data_frame(data);
  py::object diff_A = tables::copy_of(A);
  pel::print(A);

  py::list diff_list = zip_list(x, y, [](py::handle o, py::handle e) { return sub(o, e); });
  py::list diff_square = zip_list(x, y, [](py::handle o, py::handle e) {
    return pow(sub(o, e), py_int(2));
  });
  set_item(diff_A, "(관측값-기대값)", diff_list);
  set_item(diff_A, "차이제곱값", diff_square);
  pel::print("\n[차이 제곱값 계산]");
  pel::print(diff_A);

  // Each term round(sp.N(d / e), 7): a sympy number rounded to 7 places, so
  // the statistic is the sum of the rounded terms.
  py::object chi_A = tables::copy_of(diff_A);
  py::list terms = zip_list(diff_square, y, [](py::handle d, py::handle e) {
    return round_to(PEL_GLOBAL_ATTR("sp", "N")(true_div(d, e)), 7);
  });
  set_item(chi_A, "차이제곱/기대개수", terms);
  py::object chi = column(chi_A, "차이제곱/기대개수").attr(PEL_ID("sum"))();
  pel::print("\n[제곱값/기대 개수 계산]");
  pel::print(chi_A);

  py::object table = load_stat_table(chi_csv);
  Report report(Opening::newline);
  py::object dof = int_of(sub(len_of(x), py_int(1)));
  py::object cr = tables::chi_square_report(report, chi, dof, table);
  return tables::chi_square_verdict(chi, cr);
}

// --- the standard normal distribution function and its inverse ----------------------

// 0.5 * (1 + math.erf(x / math.sqrt(2)))
py::object norm_cdf(const Args& a) {
  py::object root2 = sqrt_of(py_int(2));
  py::object erf = PEL_GLOBAL_ATTR("math", "erf")(true_div(a[0], root2));
  return mul(py_float(0.5), add(py_int(1), erf));
}

// The z with norm_cdf(z) = cp3_val, by bisection of [-10, 10] down to a width
// of 1e-5 (21 halvings), rounded to 3 places.
py::object calculate_cpr(const Args& a) {
  py::handle target = a[0];
  py::object lo = py_int(-10), hi = py_int(10);
  py::object width_limit = py_float(1e-5);
  py::object two = py_int(2);
  while (compare_bool(sub(hi, lo), width_limit, Py_GT)) {
    py::object mid = true_div(add(lo, hi), two);
    if (less_than(PEL_GLOBAL("norm_cdf")(mid), target))
      lo = mid;
    else
      hi = mid;
  }
  return round_to(true_div(add(lo, hi), two), 3);
}

// --- normal goodness of fit -------------------------------------------------------------

// The interval of each value: the first limit at or above it (intervals are
// closed on the right), else the last interval. The limits rise with the
// quantiles, so a binary search finds the same position as a scan; limits
// that do not rise (a standard deviation from a replaced Std) are scanned.
std::vector<Py_ssize_t> interval_numbers(py::handle x, const py::list& limits) {
  const Py_ssize_t k = py_len(limits);
  bool rising = true;
  for (Py_ssize_t j = 0; j < k && rising; ++j) {
    PyObject* v = PyList_GET_ITEM(limits.ptr(), j);
    if (!PyFloat_CheckExact(v) || PyFloat_AS_DOUBLE(v) != PyFloat_AS_DOUBLE(v)) rising = false;
    if (j > 0 && PyFloat_AS_DOUBLE(PyList_GET_ITEM(limits.ptr(), j - 1)) > PyFloat_AS_DOUBLE(v))
      rising = false;
  }
  std::vector<Py_ssize_t> numbers;
  py::object it = steal(PyObject_GetIter(x.ptr()));
  while (PyObject* raw = PyIter_Next(it.ptr())) {
    py::object v = py::reinterpret_steal<py::object>(raw);
    poll_signals();
    Py_ssize_t found = k;
    if (rising) {
      Py_ssize_t lo = 0, hi = k;
      while (lo < hi) {
        Py_ssize_t mid = lo + (hi - lo) / 2;
        // own list: the k limits this body builds for the call, handed to no other code
        if (compare_bool(v, PyList_GET_ITEM(limits.ptr(), mid), Py_LE))
          hi = mid;
        else
          lo = mid + 1;
      }
      found = lo;
    } else {
      for (Py_ssize_t j = 0; j < k; ++j) {
        if (compare_bool(v, PyList_GET_ITEM(limits.ptr(), j), Py_LE)) {  // own list: as above
          found = j;
          break;
        }
      }
    }
    numbers.push_back(found);
  }
  if (PyErr_Occurred()) rethrow();
  return numbers;
}

// The text an f-string field without format gives a value.
std::string field_text(py::handle v) {
  py::object text = steal(PyObject_Format(v.ptr(), nullptr));
  return py::cast<std::string>(text);
}

// The sample cut into k = int(n / 5) intervals of equal probability under
// the normal distribution with the sample's mean and standard deviation; each
// interval expects n / k values, so the expected counts add up to n.
py::object Z1_fit_Ts(const Args& a) {
  py::handle x = a[0];
  builtin(Builtin::min)(x);
  builtin(Builtin::max)(x);
  py::object size = len_of(x);
  py::object cp = true_div(size, py_int(5));
  py::object k = int_of(cp);
  const Py_ssize_t intervals = py::cast<Py_ssize_t>(k);
  // k classes leave k - 3 degrees of freedom (the mean and the standard
  // deviation are estimated): fewer than 4 cannot be tested.
  if (intervals < 4)
    raise_format(PyExc_ValueError,
                 "Z1_fit_Ts(): x has %S values, which make %zd class%s of 5 expected values "
                 "each, leaving %zd degrees of freedom: the test needs at least 4 classes, "
                 "that is at least 20 values",
                 size.ptr(), intervals, intervals == 1 ? "" : "es", intervals - 3);
  // ... and more than the chi-square table's last row cannot be looked up.
  const long long last = chi_table_last_row();
  if (last > 0 && intervals - 3 > last)
    raise_format(PyExc_KeyError,
                 "Z1_fit_Ts(): x has %S values, which make %zd classes of 5 expected values "
                 "each, leaving %zd degrees of freedom: the chi-square table's rows cover 1 to "
                 "%lld, which allows at most %lld values",
                 size.ptr(), intervals, intervals - 3, last, 5 * last + 19);

  // Cumulative probabilities step, step + step, ... of the k - 1 limits.
  py::list cp3_values;
  if (intervals >= 2) {
    py::object step = true_div(py_int(1), k);
    for (Py_ssize_t i = 0; i <= intervals - 2; ++i) cp3_values.append(add(step, mul(py_int(i), step)));
  }
  py::list cpr_list =
      map_list(cp3_values, [](py::handle p) { return PEL_GLOBAL("calculate_cpr")(p); });
  // The limits z * Std(x) + Mean(x); both are asked for every limit, our own
  // computed once.
  auto Std = PEL_OWN_ONCE("Std");
  auto Mean = PEL_OWN_ONCE("Mean");
  py::list xv_list = map_list(cpr_list, [&](py::handle z) {
    py::object s = Std(x);
    py::object scaled = mul(z, s);
    return add(scaled, Mean(x));
  });

  const Py_ssize_t limits = py_len(xv_list);
  std::vector<std::string> texts;
  for (Py_ssize_t j = 0; j < limits; ++j) {
    poll_signals();
    texts.push_back(field_text(xv_list[j]));
  }
  py::list interval_list;
  interval_list.append(py::str("~" + (limits ? texts.at(0) : field_text(item(xv_list, 0)))));
  for (Py_ssize_t j = 0; j + 1 < limits; ++j) {
    poll_signals();
    interval_list.append(py::str(texts[j] + "~" + texts[j + 1]));
  }
  interval_list.append(py::str(texts[limits - 1] + "~"));

  std::vector<Py_ssize_t> tally(static_cast<std::size_t>(limits) + 1, 0);
  for (Py_ssize_t number : interval_numbers(x, xv_list)) ++tally[number];
  py::list counts;
  for (Py_ssize_t c : tally) counts.append(py_int(c));

  py::object expected = true_div(size, k);
  py::list O_E = map_list(counts, [&](py::handle c) {
    return to_float(true_div(pow(sub(c, expected), py_int(2)), expected));
  });
  py::list E_list;
  for (Py_ssize_t j = 0; j <= limits; ++j) E_list.append(expected);

  pel::print("\n[카이제곱통계량의 계산표]");
  py::dict data;
  data[py::str("구간")] = interval_list;
  data[py::str("관측도수(Oi)")] = counts;
  data[py::str("기대도수(Ei)")] = E_list;
  data[py::str("(Oi-Ei)**2/Ei")] = O_E;
  py::object A = tables::frame_by_interval(data);
  py::object chi = column(A, "(Oi-Ei)**2/Ei").attr(PEL_ID("sum"))();
  tables::add_totals_row(A);
  pel::print(A);
  py::object dof = py_int(py_len(interval_list) - 3);
  pel::print("\n[카이제곱 적합도 검정의 자유도:]", dof);

  py::object table = load_stat_table(chi_csv);
  Report report;
  py::object cr = tables::chi_square_report(report, chi, dof, table);
  return tables::chi_square_verdict(chi, cr);
}

}  // namespace

Rows goodness_of_fit_rows() {
  return {
      def("fit_expected_value", "x, p, i", fit_expected_value),
      def("fit_chi", "x, p", fit_chi),
      def("pea_res", "x, p", pea_res),
      def("Po1_Ts", "x, y", Po1_Ts),
      def("Po1_Ts2", "x, y", Po1_Ts2),
      def("norm_cdf", "x", norm_cdf),
      def("calculate_cpr", "cp3_val", calculate_cpr),
      def("Z1_fit_Ts", "x", Z1_fit_Ts),
  };
}

}  // namespace pel
