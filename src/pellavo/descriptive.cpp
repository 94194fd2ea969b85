// Where the values of a sample lie (modes, median, quartiles, percentiles) and
// how samples vary and are shaped (covariance, skewness, kurtosis).
#include "families.hpp"
#include "samples.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace pel {

namespace {

// math.floor(v) and math.ceil(v), with `math` looked up at each call.
py::object math_floor(py::handle v) { return PEL_GLOBAL_ATTR("math", "floor")(v); }
py::object math_ceil(py::handle v) { return PEL_GLOBAL_ATTR("math", "ceil")(v); }

// --- intake ----------------------------------------------------------------------

// The working list of the mode functions: the argument itself when its type is
// exactly list, otherwise what its own to_list() gives (a pandas Series has
// one); a numpy array gives its values as tolist() does, as a Series does,
// and any other sequence (a tuple, a range) its elements. `made` tells
// whether the list is one made here, which no other code holds.
py::object list_or_to_list(py::handle x, bool* made = nullptr) {
  if (made) *made = false;
  if (Py_TYPE(x.ptr()) == &PyList_Type) return py::reinterpret_borrow<py::object>(x);
  if (!PyList_Check(x.ptr()) && !PyTuple_Check(x.ptr())) {
    for (PyObject* name : {PEL_ID("to_list"), PEL_ID("tolist")}) {
      PyObject* method = PyObject_GetAttr(x.ptr(), name);
      if (method) return steal(PyObject_CallNoArgs(steal(method).ptr()));
      if (!PyErr_ExceptionMatches(PyExc_AttributeError)) rethrow();
      PyErr_Clear();
    }
  }
  py::object list = steal(PySequence_List(x.ptr()));
  if (made) *made = true;
  return list;
}

// The working list of the median and quantiles: a list (or a subclass of it) as
// it is, any other iterable copied with list().
py::object list_or_copy(py::handle given) {
  py::object x = as_list(given);
  if (PyList_Check(x.ptr())) return x;
  return steal(PySequence_List(x.ptr()));
}

// The order statistics: the sample's elements in a list of our own, sorted in
// ascending order (stable). A list argument is copied first, so the caller's
// list keeps its order, and with it any pairing with another list.
py::list sorted_sample(py::handle given) {
  py::object x = as_list(given);
  py::list xx = py::reinterpret_steal<py::list>(
      PyList_Check(x.ptr()) ? PyList_GetSlice(x.ptr(), 0, PY_SSIZE_T_MAX)
                            : PySequence_List(x.ptr()));
  if (!xx) rethrow();
  sort_list(xx);
  return xx;
}

// --- modes -----------------------------------------------------------------------

// Elements whose hashing and equality are those of the built-in value types.
bool plain_value(PyObject* v) {
  PyTypeObject* t = Py_TYPE(v);
  return t == &PyLong_Type || t == &PyFloat_Type || t == &PyBool_Type ||
         t == &PyUnicode_Type || t == &PyComplex_Type || t == &PyBytes_Type || v == Py_None;
}

// module.name when the module is already loaded (a value of its types can
// exist only then), else an empty object.
py::object loaded_attr(PyObject* module_name, PyObject* name) {
  PyObject* m = PyImport_GetModule(module_name);
  if (!m) {
    if (PyErr_Occurred()) rethrow();
    return py::object();
  }
  return py::reinterpret_steal<py::object>(m).attr(py::handle(name));
}

bool is_type(PyTypeObject* t, const py::object& type) {
  return type && reinterpret_cast<PyObject*>(t) == type.ptr();
}

// Whether the hashing and equality of a type's values are C code of its own
// module, which runs no Python code: a built-in type, numpy's scalars, the
// decimal module's Decimal (types that cannot be changed). A class defined in
// Python (fractions.Fraction, a subclass of a numpy type) may run any code
// there, and with it a signal handler.
bool runs_no_code(PyTypeObject* t) { return PyType_HasFeature(t, Py_TPFLAGS_IMMUTABLETYPE); }

// A numpy scalar type of numpy's own whose values compare exactly with one
// another and hash as the Python number of the same value: the integer
// types, float16/32/64 and bool_.
bool numpy_own_counting_type(PyTypeObject* t) {
  if (!runs_no_code(t) || std::strncmp(t->tp_name, "numpy.", 6) != 0) return false;
  py::object integer = loaded_attr(PEL_ID("numpy"), PEL_ID("integer"));
  if (!integer) return false;
  PyObject* type = reinterpret_cast<PyObject*>(t);
  py::object timedelta = loaded_attr(PEL_ID("numpy"), PEL_ID("timedelta64"));
  int sub = PyObject_IsSubclass(type, integer.ptr());
  if (sub < 0) rethrow();
  if (sub) {
    int td = PyObject_IsSubclass(type, timedelta.ptr());
    if (td < 0) rethrow();
    return td == 0;
  }
  for (PyObject* name : {PEL_ID("float16"), PEL_ID("float32"), PEL_ID("float64"), PEL_ID("bool_")})
    if (is_type(t, loaded_attr(PEL_ID("numpy"), name))) return true;
  return false;
}

// A type whose values hash and compare as those of one of numpy's counting
// types: that type itself, or a class derived from it that keeps its hash
// and its comparison, slot for slot. Values of one such class compare in
// numpy's C code alone (numpy defers to nothing when both sides are of one
// type); a class that defines __hash__, __eq__ or any other comparison, here
// or in a class between, has slots of its own and may run any code there.
// The slots are read, no attribute is looked up: nothing of the class runs.
bool numpy_counting_type(PyTypeObject* t) {
  PyTypeObject* base = t;
  while (base && !runs_no_code(base)) base = base->tp_base;
  if (!base || t->tp_hash != base->tp_hash || t->tp_richcompare != base->tp_richcompare)
    return false;
  return numpy_own_counting_type(base);
}

// Whether counting the elements of a list in a dict, in one pass, groups
// exactly the elements that list.count counts for each: equality among the
// elements must be exact, agree with their hashes, and run no code of the
// caller's. That holds for
// - the built-in value types, with fractions.Fraction and decimal.Decimal
//   beside them (no signalling NaN decimal, which refuses a hash, and no
//   decimal beside a float or complex, whose comparison sets a flag of the
//   decimal context);
// - numpy scalars all of one integer, float or bool type, or all of one
//   class derived from such a type that keeps its hash and comparison
//   (numpy_counting_type). (A numpy scalar compares with a Python number, or
//   a numpy scalar of another type, in a common precision: np.float32(0.1)
//   == 0.1 although their hashes differ.)
// pd.NA (`na`, empty where pandas is not loaded) is counted apart, by
// identity, wherever it stands.
//
// The list is our own, or read in place (`in_place`): the caller's, perhaps,
// read with no signal check while nothing else runs. In place, the answer is
// false, with `runs_code` set, at the first element whose hashing or equality
// could run Python code (runs_no_code): such a list is counted from a copy of
// our own.
bool one_pass_counts(PyObject* list, PyObject* na, bool in_place, bool& runs_code) {
  runs_code = false;
  const Py_ssize_t n = PyList_GET_SIZE(list);
  if (n == 0) return true;
  const bool na_runs_code = in_place && na && !runs_no_code(Py_TYPE(na));

  PyObject* head = PyList_GET_ITEM(list, 0);
  PyTypeObject* first = Py_TYPE(head);
  if (!plain_value(head) && numpy_counting_type(first)) {
    for (Py_ssize_t i = 0; i < n; ++i) {
      PyObject* v = PyList_GET_ITEM(list, i);
      if (v == na && na_runs_code) {
        runs_code = true;
        return false;
      }
      if (Py_TYPE(v) != first && v != na) return false;
    }
    return true;
  }
  if (in_place && head != na && !runs_no_code(first)) {
    runs_code = true;
    return false;
  }

  py::object fraction, decimal;
  bool looked_up = false, has_decimal = false, has_binary_float = false;
  for (Py_ssize_t i = 0; i < n; ++i) {
    if (!in_place) poll_signals();
    // own list: the signals are looked for only in a list of our own
    PyObject* v = PyList_GET_ITEM(list, i);
    PyTypeObject* t = Py_TYPE(v);
    if (v == na) {
      if (!na_runs_code) continue;
      runs_code = true;
      return false;
    }
    if (plain_value(v)) {
      has_binary_float = has_binary_float || t == &PyFloat_Type || t == &PyComplex_Type;
      continue;
    }
    if (in_place && !runs_no_code(t)) {
      runs_code = true;
      return false;
    }
    if (!looked_up) {
      fraction = loaded_attr(PEL_ID("fractions"), PEL_ID("Fraction"));
      decimal = loaded_attr(PEL_ID("decimal"), PEL_ID("Decimal"));
      looked_up = true;
    }
    if (is_type(t, fraction)) continue;
    if (!is_type(t, decimal)) return false;
    py::object snan = py::reinterpret_borrow<py::object>(v).attr(PEL_ID("is_snan"))();
    if (truth(snan)) return false;
    has_decimal = true;
  }
  return !(has_decimal && has_binary_float);
}

// The longest list counted in place: its count runs for a few tens of
// milliseconds without a signal check, as a selection among a few million
// values does (samples.cpp).
constexpr Py_ssize_t kCountedInPlace = Py_ssize_t{1} << 21;

// The counts of a list whose elements one dict groups (one_pass_counts), in
// `table`: it first maps each value to its place among the distinct values;
// the counts are kept aside and written over those places at the end.
// `polls`: signals are looked for while the list is read, which is then a
// list of our own; otherwise nothing but the C code of the elements' types
// runs until the list is read.
py::object counts_in_one_pass(const py::object& xx, py::dict& table, bool polls) {
  std::vector<Py_ssize_t> tally;
  const Py_ssize_t n = PyList_GET_SIZE(xx.ptr());
  for (Py_ssize_t i = 0; i < n; ++i) {
    if (polls) poll_signals();
    // own list: the signals are looked for only in a list of our own
    PyObject* elem = PyList_GET_ITEM(xx.ptr(), i);
    PyObject* place = PyDict_GetItemWithError(table.ptr(), elem);
    if (place) {
      Py_ssize_t j = PyLong_AsSsize_t(place);
      if (j < 0 || static_cast<std::size_t>(j) >= tally.size()) {
        if (!PyErr_Occurred()) PyErr_SetString(PyExc_SystemError, "Mode_dup: bad place");
        rethrow();
      }
      ++tally[static_cast<std::size_t>(j)];
    } else {
      if (PyErr_Occurred()) rethrow();
      py::object j = py_int(static_cast<Py_ssize_t>(tally.size()));
      if (PyDict_SetItem(table.ptr(), elem, j.ptr()) < 0) rethrow();
      tally.push_back(1);
    }
  }
  // The counts go into a dict of their own, key by key in the table's order:
  // nothing is written into the table while it is walked.
  py::dict counts;
  Py_ssize_t pos = 0;
  PyObject* key;
  PyObject* place;
  while (PyDict_Next(table.ptr(), &pos, &key, &place)) {
    poll_signals();
    Py_ssize_t j = PyLong_AsSsize_t(place);
    if (j < 0 || static_cast<std::size_t>(j) >= tally.size()) {
      if (!PyErr_Occurred()) PyErr_SetString(PyExc_SystemError, "Mode_dup: bad place");
      rethrow();
    }
    py::object count = py_int(tally[static_cast<std::size_t>(j)]);
    if (PyDict_SetItem(counts.ptr(), key, count.ptr()) < 0) rethrow();
  }
  return std::move(counts);
}

// {value: xx.count(value)} in the order the values first occur, an equal value
// met later keeping the first one's key. Where a dict groups the elements as
// list.count does (one_pass_counts) the counts come from one pass over the
// list; otherwise each element is counted with the working list's own count
// method, as the table's definition says.
//
// pd.NA (a nullable Series' missing value) is one value, as None is: it is
// counted by identity, and the other values are counted among the elements
// that are not NA, since NA == v is neither true nor false.
//
// The counts are of the values of one list, as it is when they are counted,
// whatever a signal handler does to the caller's list meanwhile: a list of up
// to kCountedInPlace elements whose counting runs no Python code is counted
// where it is, with no signal check until its last element is read; any
// other is counted from a copy of our own, looking for signals as it goes.
py::object Mode_dup(const Args& a) {
  bool made = false;
  py::object xx = list_or_to_list(a[0], &made);
  py::dict table;
  const bool list = Py_TYPE(xx.ptr()) == &PyList_Type;
  py::object na = list ? loaded_attr(PEL_ID("pandas"), PEL_ID("NA")) : py::object();

  if (list) {
    bool runs_code = false;
    const bool in_place = PyList_GET_SIZE(xx.ptr()) <= kCountedInPlace;
    if (in_place && one_pass_counts(xx.ptr(), na.ptr(), true, runs_code))
      return counts_in_one_pass(xx, table, false);
    // A list of our own, which nothing changes while it is counted: each
    // count of list.count below walks the whole list, and a signal handler
    // may change the caller's between two counts.
    if (!made) xx = held_values(xx);
    if ((!in_place || runs_code) && one_pass_counts(xx.ptr(), na.ptr(), false, runs_code))
      return counts_in_one_pass(xx, table, true);
  }

  // The list that counts: the working list, or its elements other than NA.
  py::object counted = xx;
  Py_ssize_t nas = 0;
  if (na) {
    py::tuple items = items_of(xx);
    py::list others;
    for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(items.ptr()); ++i) {
      poll_signals();
      PyObject* v = PyTuple_GET_ITEM(items.ptr(), i);
      if (v == na.ptr())
        ++nas;
      else if (PyList_Append(others.ptr(), v) < 0)
        rethrow();
    }
    if (nas > 0) counted = others;
  }
  py::object it = steal(PyObject_GetIter(xx.ptr()));
  while (PyObject* item = PyIter_Next(it.ptr())) {
    py::object elem = py::reinterpret_steal<py::object>(item);
    check_signals();  // each count walks the whole list
    py::object count = nas > 0 && elem.ptr() == na.ptr() ? py_int(nas)
                                                         : counted.attr(PEL_ID("count"))(elem);
    if (PyDict_SetItem(table.ptr(), elem.ptr(), count.ptr()) < 0) rethrow();
  }
  if (PyErr_Occurred()) rethrow();
  return std::move(table);
}

// The most frequent values, in first-occurrence order; a text when every
// distinct value occurs equally often.
//
// The counts and the length are of one list: where our own Mode_dup counted
// the caller's list and a signal handler changed its length meanwhile, a copy
// of the list as it then is is counted again. A Mode_dup bound in its place
// counts a copy of the caller's list, which it may change as it likes.
py::object Mode(const Args& a) {
  py::object xx = list_or_to_list(a[0]);
  const bool shared = xx.ptr() == a[0].ptr();
  const Py_ssize_t size = shared ? PyList_GET_SIZE(xx.ptr()) : 0;
  py::object mode_dup = PEL_GLOBAL("Mode_dup");
  if (shared && !is_own_named(mode_dup, "Mode_dup")) xx = held_values(xx);
  py::object mode_dict = mode_dup(xx);
  // len(xx), read here for the caller's list, which no later step reads
  Py_ssize_t n = shared ? py_len(xx) : 0;
  if (shared && n != size && is_own_named(mode_dup, "Mode_dup")) {
    xx = held_values(xx);
    mode_dict = mode_dup(xx);
    n = PyList_GET_SIZE(xx.ptr());
  }
  py::list values = py::reinterpret_steal<py::list>(
      PySequence_List(mode_dict.attr(PEL_ID("values"))().ptr()));
  if (!values) rethrow();
  py::list keys = py::reinterpret_steal<py::list>(
      PySequence_List(mode_dict.attr(PEL_ID("keys"))().ptr()));
  if (!keys) rethrow();

  py::object M = builtin(Builtin::max)(values);
  py::object C = values.attr(PEL_ID("count"))(M);
  py::object product = mul(M, C);
  py::object length = shared ? py_int(n) : len_of(xx);
  if (truth(compare(product, length, Py_EQ))) return py::str("최빈값은 없다.");

  py::list mode_list;
  const Py_ssize_t count = PyList_GET_SIZE(values.ptr());
  for (Py_ssize_t idx = 0; idx < count; ++idx) {
    poll_signals();
    PyObject* v = PyList_GetItem(values.ptr(), idx);  // bounds-checked
    if (!v) rethrow();
    py::object value = py::reinterpret_borrow<py::object>(v);
    if (!truth(compare(value, M, Py_EQ))) continue;
    PyObject* key = PyList_GetItem(keys.ptr(), idx);  // bounds-checked
    if (!key) rethrow();
    if (PyList_Append(mode_list.ptr(), key) < 0) rethrow();
  }
  return std::move(mode_list);
}

// --- median and quantiles ------------------------------------------------------------

// The sorted sample of the median and quantiles, read by position. A sample
// read into doubles is not sorted: each position asked for is selected from
// the values (the value a stable sort puts there); any other sample is sorted
// as a list, and so are the values read for a position that is not a plain
// index into them (the caller's list is not read again: a signal handler may
// have changed it since, and every position is of the values counted).
class SortedSample {
 public:
  explicit SortedSample(py::handle x) : x_(x) {
    if (read_sample(x, sample_)) {
      order_.reset(new OrderStatistics(sample_));
      n_ = static_cast<Py_ssize_t>(sample_.size());
    } else {
      sorted();
    }
  }
  Py_ssize_t size() const { return n_; }
  // xx[index], Python's subscription.
  py::object operator[](py::handle index) {
    if (order_ && PyLong_CheckExact(index.ptr())) {
      Py_ssize_t i = PyLong_AsSsize_t(index.ptr());
      if (i == -1 && PyErr_Occurred()) PyErr_Clear();
      else if (i >= 0 && i < n_) return sample_.number(order_->at(static_cast<std::size_t>(i)));
    }
    return subscript(sorted(), index);
  }

 private:
  const py::list& sorted() {
    if (!list_) {
      list_ = order_ ? sorted_values() : sorted_sample(x_);
      n_ = PyList_GET_SIZE(list_.ptr());
      order_.reset();
    }
    return list_;
  }
  // The values read, in the order of a stable sort of their list. Selection
  // only reorders them, and a sample holding both 0.0 and -0.0 is already
  // sorted stably (OrderStatistics): any other equal values are the same
  // double, so any sort gives that order.
  py::list sorted_values() {
    std::sort(sample_.values.begin(), sample_.values.end(), [](double a, double b) {
      poll_signals();
      return a < b;
    });
    py::list out(static_cast<Py_ssize_t>(sample_.size()));
    for (std::size_t i = 0; i < sample_.size(); ++i) {
      py::object v = sample_.number(sample_.values[i]);
      PyList_SET_ITEM(out.ptr(), static_cast<Py_ssize_t>(i), v.release().ptr());
    }
    return out;
  }
  py::handle x_;
  Sample sample_;
  std::unique_ptr<OrderStatistics> order_;
  py::list list_ = py::reinterpret_steal<py::list>(py::handle());
  Py_ssize_t n_ = 0;
};

py::object Median(const Args& a) {
  SortedSample xx(a[0]);
  py::object one = py_int(1);
  py::object mid = true_div(py_int(xx.size()), py_int(2));
  py::object left = xx[sub(math_ceil(mid), one)];
  py::object right = xx[math_floor(mid)];
  return true_div(add(left, right), py_int(2));
}

// x(i), the i-th order statistic counted from 1, as a float.
py::object order_statistic(SortedSample& xx, Py_ssize_t i) {
  if (i < 1 || i > xx.size()) raise(PyExc_IndexError, "list index out of range");
  py::object v = xx[py_int(i - 1)];
  if (PyUnicode_Check(v.ptr()) || PyBytes_Check(v.ptr()) || PyByteArray_Check(v.ptr()))
    raise_format(PyExc_TypeError, "must be real number, not %.200s", Py_TYPE(v.ptr())->tp_name);
  return as_float(v);
}

// The value at position M of the sorted sample by the (n + 1)p rule:
// x(k) + (x(k + 1) − x(k)) × f with k = math.floor(M), taken afresh for each
// read, and f the fraction of M (M − int(M), or M − math.floor(M) when
// `floor_fraction`). A position before the first order statistic gives x(1),
// one at or past the last gives x(n).
py::object value_at(SortedSample& xx, py::handle M, bool floor_fraction) {
  const Py_ssize_t n = xx.size();
  py::object one = py_int(1);
  py::object k = math_floor(M);
  if (less_than(k, one)) return order_statistic(xx, 1);
  if (compare_bool(k, py_int(n), Py_GE)) return order_statistic(xx, n);
  py::object low = xx[sub(k, one)];
  py::object high = xx[math_floor(M)];
  py::object low_again = xx[sub(math_floor(M), one)];
  py::object step = sub(high, low_again);
  py::object whole = floor_fraction ? math_floor(M) : int_of(M);
  py::object f = sub(M, whole);
  return as_float(add(low, mul(step, f)));
}

py::object quartile(py::handle x, double p) {
  SortedSample xx(x);
  double M = static_cast<double>(xx.size() + 1) * p;
  return value_at(xx, py_float(M), false);
}

py::object Q1(const Args& a) { return quartile(a[0], 0.25); }

// Our own Median reads an array or a Series as the list copy it would be
// given, without the copy.
py::object Q2(const Args& a) {
  py::object median = PEL_GLOBAL("Median");
  if (!PyList_Check(a[0].ptr()) && is_own_named(median, "Median")) {
    Sample sample;
    if (read_sample(a[0], sample)) return median(a[0]);
  }
  return median(list_or_copy(a[0]));
}

py::object Q3(const Args& a) { return quartile(a[0], 0.75); }

// max() keeps the first of equal largest values (0.0 before -0.0 or after).
py::object Q4(const Args& a) {
  Sample sample;
  if (read_sample(a[0], sample)) {
    double largest = sample.values[0];
    for (double v : sample.values)
      if (v > largest) largest = v;
    return sample.number(largest);
  }
  return builtin(Builtin::max)(list_or_copy(a[0]));
}

// p is a percentage: a p outside [0, 100] (NaN too) would read the smallest
// or the largest value and pass it off as a percentile. Refused before the
// caller's list is sorted.
py::object P_per(const Args& a) {
  double p;
  if (real_number(a[1], p) && !(p >= 0.0 && p <= 100.0))
    raise_format(PyExc_ValueError,
                 "p = %S is not a percentage: P_per reads the p-th percentile, p between 0 "
                 "and 100 (25 for the lower quartile)",
                 a[1].ptr());
  SortedSample xx(a[0]);
  py::object share = mul(a[1], py_float(0.01));
  py::object M = mul(py_int(xx.size() + 1), share);
  return value_at(xx, M, true);
}

// --- covariance, skewness and kurtosis ------------------------------------------------

// The builtin sum of (x[i] − mean(x)) × (y[i] − mean(y)) over i < len(x);
// x and y are paired by position, so of one length.
py::object co_deviations(py::handle x_arg, py::handle y_arg, Py_ssize_t* n) {
  auto xy = paired_samples(x_arg, y_arg, "x", "y");
  // With this module's own Mean and both samples read into doubles, the
  // means and the terms are computed on the doubles, in the same order.
  Sample sx, sy;
  if (read_sample(xy.first, sx) && read_sample(xy.second, sy) && sx.size() == sy.size() &&
      is_own_named(PEL_GLOBAL("Mean"), "Mean")) {
    const double x_mean = sample_mean(sx);
    const double y_mean = sample_mean(sy);
    *n = static_cast<Py_ssize_t>(sx.size());
    BuiltinSum s;
    for (std::size_t i = 0; i < sx.size(); ++i) {
      if ((i & 0xFFFF) == 0xFFFF) check_signals();
      s.add((sx.values[i] - x_mean) * (sy.values[i] - y_mean));
    }
    return py_float(s.result());
  }
  // Copies of a caller's lists: the means, the count and the terms are of
  // the same values. Lists a signal handler has shortened since they were
  // paired no longer pair.
  py::object x = held_values(xy.first);
  py::object y = held_values(xy.second);
  require_paired(x, y, "x", "y");
  py::object x_mean = PEL_GLOBAL("Mean")(x);
  py::object y_mean = PEL_GLOBAL("Mean")(y);
  *n = py_len(x);
  py::list terms;
  for (Py_ssize_t i = 0; i < *n; ++i) {
    poll_signals();
    py::object index = py_int(i);
    py::object dx = sub(subscript(x, index), x_mean);
    py::object dy = sub(subscript(y, index), y_mean);
    py::object term = mul(dx, dy);
    if (PyList_Append(terms.ptr(), term.ptr()) < 0) rethrow();
  }
  return py_sum(terms);
}

py::object Cal_covariance(const Args& a) {
  Py_ssize_t n = 0;
  py::object s = co_deviations(a[0], a[1], &n);
  return true_div(s, py_int(n));
}

py::object Cal_sample_covariance(const Args& a) {
  Py_ssize_t n = 0;
  py::object s = co_deviations(a[0], a[1], &n);
  return true_div(s, py_int(n - 1));
}

// The values of a sample read into doubles, as the list of Python numbers
// they were read from.
py::list sample_list(const Sample& sample) {
  py::list out(static_cast<Py_ssize_t>(sample.size()));
  for (std::size_t i = 0; i < sample.size(); ++i) {
    py::object v = sample.number(sample.values[i]);
    PyList_SET_ITEM(out.ptr(), static_cast<Py_ssize_t>(i), v.release().ptr());
  }
  return out;
}

// sum((v − mean) ** power for v in x) / (len(x) × spread ** power). `read`:
// x already read into doubles (the mean and the spread are of those values),
// and nothing of the caller's is read again.
py::object standardized_moment(py::handle given, const py::object& mean,
                               const py::object& spread, long power, long spread_power,
                               const Sample* read = nullptr) {
  py::object s;
  Sample own;
  const Sample* sample = nullptr;
  // A float mean and a sample read into doubles: the terms on the doubles.
  if (PyFloat_CheckExact(mean.ptr())) {
    if (read) sample = read;
    else if (read_sample(given, own)) sample = &own;
  }
  if (sample) {
    const double m = PyFloat_AS_DOUBLE(mean.ptr());
    BuiltinSum total;
    bool done = true;
    for (std::size_t i = 0; done && i < sample->size(); ++i) {
      if ((i & 0xFFFF) == 0xFFFF) check_signals();
      double term;
      done = float_power(sample->values[i] - m, static_cast<int>(power), term);
      total.add(term);
    }
    if (done) s = py_float(total.result());
  }
  py::object n;
  if (s) {
    n = py_int(static_cast<Py_ssize_t>(sample->size()));
  } else {
    py::object x = read ? sample_list(*read) : held_values(given);
    py::object e = py_int(power);
    py::list terms = map_list(x, [&](py::handle v) { return pel::pow(sub(v, mean), e); });
    s = py_sum(terms);
    n = py_int(py_len(x));
  }
  py::object scale = mul(n, pel::pow(spread, py_int(spread_power)));
  return true_div(s, scale);
}

// The argument as the moments read it three times (its mean, its spread,
// the moment about them): a caller's list as a copy of its items, which no
// signal handler shortens between two of the readings.
py::object held_list(py::handle x) {
  if (PyList_CheckExact(x.ptr())) return held_values(x);
  return py::reinterpret_borrow<py::object>(x);
}

// The sample read once, and its mean and sum of squared deviations, where
// this module's own Mean and MVar would compute them on those doubles.
bool read_with_deviations(py::handle x, Sample& sample, double& mean, double& squares) {
  if (!read_sample(x, sample)) return false;
  mean = sample_mean(sample);
  return squared_deviations_about(sample, mean, squares);
}

py::object kurtosis(const Args& a) {
  Sample sample;
  double mean, squares;
  if (own_functions({"Mean", "MVar"}) && read_with_deviations(a[0], sample, mean, squares)) {
    // MVar(x): the sum over len(x), float by int
    const double mvar = squares / static_cast<double>(sample.size());
    py::object moment =
        standardized_moment(a[0], py_float(mean), py_float(mvar), 4, 2, &sample);
    return sub(moment, py_int(3));
  }
  py::object x = held_list(a[0]);
  py::object m = PEL_GLOBAL("Mean")(x);
  py::object mvar = PEL_GLOBAL("MVar")(x);
  return sub(standardized_moment(x, m, mvar, 4, 2), py_int(3));
}

py::object skewness(const Args& a) {
  Sample sample;
  double mean, squares;
  if (own_functions({"Mean", "MStd", "MVar"}) && own_math_sqrt() &&
      read_with_deviations(a[0], sample, mean, squares)) {
    // MStd(x): math.sqrt of MVar(x), correctly rounded
    const double spread = std::sqrt(squares / static_cast<double>(sample.size()));
    return standardized_moment(a[0], py_float(mean), py_float(spread), 3, 3, &sample);
  }
  py::object x = held_list(a[0]);
  py::object m = PEL_GLOBAL("Mean")(x);
  py::object std = PEL_GLOBAL("MStd")(x);
  return standardized_moment(x, m, std, 3, 3);
}

}  // namespace

Rows descriptive_rows() {
  return {
      def("Mode_dup", "x", Mode_dup),
      def("Mode", "x", Mode),
      reading_arrays(def("Median", "x", Median)),
      reading_arrays(def("Q1", "x", Q1)),
      reading_arrays(def("Q2", "x", Q2)),
      reading_arrays(def("Q3", "x", Q3)),
      reading_arrays(def("Q4", "x", Q4)),
      reading_arrays(def("P_per", "x, p", P_per)),
      reading_arrays(def("Cal_covariance", "x, y", Cal_covariance)),
      reading_arrays(def("Cal_sample_covariance", "x, y", Cal_sample_covariance)),
      reading_arrays(def("kurtosis", "x", kurtosis)),
      reading_arrays(def("skewness", "x", skewness)),
  };
}

}  // namespace pel
