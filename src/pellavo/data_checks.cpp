// Values that cannot support a result, in the data of the functions that
// test, estimate, fit, correlate or order: a NaN or an infinity there turns a
// statistic into nan or inf, which then "fails to reject" or rejects on
// nothing, and a None, a pd.NA or a text fails in the middle of a report.
// Those functions refuse such data before their body runs, so before
// anything is printed, prompted for or drawn: a ValueError for a missing or
// infinite value, a TypeError for a value that is not a number. The order
// statistics take an infinity as a value (it has its place in the order).
// The arithmetic building blocks (Mean, Var, Std, the moments, the sums of
// squares of the one-way design) refuse only what is not a number, and give
// nan or inf as Python's arithmetic does (pd.NA in a nullable Series, or a
// masked value, is a TypeError there that says it is missing). The residual
// checks refuse no missing value (`normality_test` says that residuals
// holding a NaN are not normal, and the order plot leaves a gap for None and
// NaN, refusing in its body what pyplot cannot draw: drawing.hpp),
// and the functions that count or code values, where a text is a value
// (`Mode`, the dummies), are not in the table.
//
// Every function of the table also refuses, with a TypeError that names the
// argument and says how to convert: dates, durations, periods and complex
// numbers (no statistic here is defined on them, and a date array would
// otherwise be read as its nanoseconds); a two-dimensional array where one
// sample goes; a set or a frozenset where the values are paired by position
// (it has no order; where the order does not matter the call reads it as a
// list when it begins, as it reads a view of a dict's keys or values); and
// a view of a dict's items, whose values are pairs. A masked array's masked
// values are missing values. The values of the discrete distributions and
// sampling formulas, paired with their probabilities or frequencies, and
// the residuals of the residual checks are refused for those kinds and
// shapes only.
//
// A number that float() reads is a number to these checks, but the body's
// arithmetic may still not take it: a Decimal adds to ints and Decimals and
// to no float, and an object with only __float__ adds to nothing. Each entry
// says which of them its arithmetic takes (Mix): the order statistics and
// the counts take Decimals, the sums whose float mean alone meets other
// numbers take them where no float is summed with them, and everywhere else
// each value meets a float. An int beyond a float's range raises the
// arithmetic's OverflowError there: refused first, naming the position. And
// where a report prints a statistic, returns an interval or gives a verdict,
// finite values whose sums leave a float's range would make it print inf or
// nan and decide on them: refused first, naming the sample.

// What is no sample at all is refused where an argument or an extra
// positional argument is one sample (a list of samples checks its own
// layout), with a TypeError naming the argument: a number (complex,
// Decimal, numpy scalars and 0-d arrays among them), a text, None, or an
// object that holds no values. An iterator (a generator) is not read here:
// the functions that pair samples read it once.
#include "data_checks.hpp"

#include "anova.hpp"
#include "data_arguments.hpp"
#include "data_table.hpp"
#include "function.hpp"
#include "levels.hpp"
#include "samples.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace pel {

namespace {

// --- finding the first value that cannot be used ---------------------------------

enum class Fault {
  none,
  nan,
  missing,
  infinite,
  not_number,
  missing_number,  // a missing value where only what is not a number is refused
  dates,
  durations,
  periods,
  complex_number,
  two_dimensional,
  unordered,
  not_sample,  // the whole argument: no sample at all
  decimal,     // a Decimal where each value meets a float
  decimal_mix, // a Decimal and a float in one sum
  inert,       // float() reads it, but it has no arithmetic
  too_large,   // an int beyond a float's range
  beyond_range,  // another number beyond a float's range (float() raises OverflowError)
  square,      // a value whose squared distance from a mean leaves a float's range
  sums,        // finite values whose sums leave a float's range
};

// How a sample was given, for the conversion a message suggests.
enum class Form { list, array, series, index };

// Where a value that cannot be used was found in one sample: what it is, its
// position, the label of that position in a pandas Series (when it is not the
// position itself), and the column of a DataFrame it lies in.
struct Found {
  Fault fault = Fault::none;
  Py_ssize_t position = -1;
  py::object value;
  py::object label;
  py::object column;
  Form form = Form::list;
  // The whole sample, where its type refuses it rather than one value (an
  // array of dates, a two-dimensional array, a set).
  py::object whole;
  // A Decimal and a float in one sum: the value of the other kind, and its
  // position in this sample (-1: in another sample).
  py::object other;
  Py_ssize_t other_position = -1;
  double centre = 0.0;  // the mean whose distance is squared
  const char* sum = "";  // the sum that leaves a float's range
};

// A module already imported, or an empty object: a value of its types can
// exist only once it is.
py::object loaded(PyObject* name) {
  PyObject* m = PyImport_GetModule(name);
  if (!m) {
    if (PyErr_Occurred()) rethrow();
    return py::object();
  }
  return py::reinterpret_steal<py::object>(m);
}

bool instance_of(py::handle value, const py::object& module, PyObject* type_name) {
  if (!module) return false;
  py::object type = module.attr(py::handle(type_name));
  int r = PyObject_IsInstance(value.ptr(), type.ptr());
  if (r < 0) rethrow();
  return r == 1;
}

// module.name when it is a type, else an empty object.
py::object type_in(const py::object& module, PyObject* name) {
  if (!module) return py::object();
  py::object t = module.attr(py::handle(name));
  return PyType_Check(t.ptr()) ? t : py::object();
}

// The types of values that are no numbers for a statistic: dates, durations,
// periods and complex numbers (numpy's, pandas' and Python's), the types of
// the unordered containers, and pandas' Index. Taken once, from the packages
// the module imported when it loaded; they live as long as the process.
struct KindTypes {
  PyObject* datetime64;
  PyObject* timedelta64;
  PyObject* complexfloating;
  PyObject* date;       // datetime.date, and so datetime.datetime and pd.Timestamp
  PyObject* timedelta;  // datetime.timedelta, and so pd.Timedelta
  PyObject* period;
  PyObject* index;
  PyObject* masked;     // numpy.ma.MaskedArray
  PyObject* keys;       // the views of a dict
  PyObject* values;
  PyObject* items;
};

const KindTypes& kind_types() {
  static const KindTypes types = [] {
    KindTypes t;
    t.datetime64 = held_attr("numpy", "datetime64");
    t.timedelta64 = held_attr("numpy", "timedelta64");
    t.complexfloating = held_attr("numpy", "complexfloating");
    t.date = held_attr("datetime", "date");
    t.timedelta = held_attr("datetime", "timedelta");
    t.period = held_attr("pandas", "Period");
    t.index = held_attr("pandas", "Index");
    t.masked = held_attr("numpy.ma", "MaskedArray");
    py::dict d;
    t.keys = Py_NewRef(Py_TYPE(d.attr("keys")().ptr()));
    t.values = Py_NewRef(Py_TYPE(d.attr("values")().ptr()));
    t.items = Py_NewRef(Py_TYPE(d.attr("items")().ptr()));
    return t;
  }();
  return types;
}

inline bool of_type(PyObject* v, PyObject* type) {
  return PyObject_TypeCheck(v, reinterpret_cast<PyTypeObject*>(type));
}

// A value whose kind is no number: a date, a duration, a period, a complex
// number; Fault::none otherwise.
Fault kind_fault(PyObject* v) {
  if (PyComplex_Check(v)) return Fault::complex_number;
  const KindTypes& t = kind_types();
  if (of_type(v, t.complexfloating)) return Fault::complex_number;
  if (of_type(v, t.datetime64) || of_type(v, t.date)) return Fault::dates;
  if (of_type(v, t.timedelta64) || of_type(v, t.timedelta)) return Fault::durations;
  if (of_type(v, t.period)) return Fault::periods;
  return Fault::none;
}

// What is read as a sample nowhere that values are paired by position: a
// set or a frozenset (no order), and a view of a dict's keys, values or
// items (the call reads a view of the keys or values as the list of its
// values when it begins; the items are pairs).
bool is_unordered(PyObject* v) {
  if (PyAnySet_Check(v)) return true;
  const KindTypes& t = kind_types();
  return of_type(v, t.keys) || of_type(v, t.values) || of_type(v, t.items);
}

// Below this magnitude no sum that a statistic forms leaves a float's range,
// whatever the number of values (at most 2^63): a distance between two
// values, or between a value and a mean, is at most 2e75 (and a hair, from
// the rounding of the mean), the sum of the squares of 2^63 of them at most
// 4e150 * 2^63, about 3.7e169, and the square of a sum of two variances of
// means at most (1.6e151)^2, about 2.6e302, all far below the largest float,
// about 1.8e308. The scan of the values tells this without a pass of its own;
// only data holding larger values has its sums formed.
constexpr double kSumsInRange = 1e75;

// What the scan of one sample needs of numpy and pandas, and what it refuses.
struct Modules {
  Check check;
  Mix mix = Mix::any;
  // The first Decimal and the first float met in the values summed together
  // (one sample, or all of them for a pooled sum), with their positions.
  mutable py::object decimal_seen, real_seen, large_seen;
  mutable Py_ssize_t decimal_at = -1, real_at = -1, large_at = -1;
  mutable std::size_t large_sample = 0;
  mutable std::size_t sample_number = 0, decimal_sample = 0, real_sample = 0;
  py::object numpy = loaded(PEL_ID("numpy"));
  py::object pandas = loaded(PEL_ID("pandas"));
  // The types are held here for the whole check, whatever code runs meanwhile.
  py::object floating = type_in(numpy, PEL_ID("floating"));  // float16, float32, ...
  py::object ndarray = type_in(numpy, PEL_ID("ndarray"));
  py::object series = type_in(pandas, PEL_ID("Series"));
  py::object frame = type_in(pandas, PEL_ID("DataFrame"));
  py::object na = pandas ? py::object(pandas.attr(PEL_ID("NA"))) : py::object();
  py::object nat = pandas ? py::object(pandas.attr(PEL_ID("NaT"))) : py::object();
  explicit Modules(Check c, Mix x = Mix::any) : check(c), mix(x) {}
  bool sums() const { return mix == Mix::sum || mix == Mix::pooled_sum; }
  // A new sample begins: a sum of its own starts afresh.
  void begin_sample() const {
    ++sample_number;
    array_in_range = false;
    large_seen = py::object();
    large_at = -1;
    large_sample = sample_number;
    if (mix == Mix::pooled_sum) return;
    decimal_seen = py::object();
    real_seen = py::object();
    decimal_at = real_at = -1;
  }
  bool is(PyObject* v, const py::object& type) const {
    return type && PyObject_TypeCheck(v, reinterpret_cast<PyTypeObject*>(type.ptr()));
  }
  bool refuses_missing() const { return check != Check::arithmetic && check != Check::kinds; }
  bool refuses_texts() const { return check != Check::kinds; }
  bool refuses_infinite() const { return check == Check::decide; }
  // An int beyond a float's range: the means and the float arithmetic of
  // the tests raise OverflowError on it.
  bool refuses_large() const {
    return (check == Check::decide && mix != Mix::any) || float_factors;
  }
  // Mix::products, where a coefficient is a float.
  bool float_factors = false;
  // The samples scanned whole whose values are all floats and ints below
  // kSumsInRange in magnitude: no sum of theirs to look at.
  mutable std::vector<py::object> sums_in_range;
  // Whether the float64 array just scanned (scan_float64) is such a sample.
  mutable bool array_in_range = false;
};

Fault float_fault(double d, const Modules& m) {
  if (std::isnan(d)) return m.refuses_missing() ? Fault::nan : Fault::none;
  if (std::isinf(d)) return m.refuses_infinite() ? Fault::infinite : Fault::none;
  return Fault::none;
}

// What keeps one value from being used. Numbers of every kind pass (Python's,
// numpy's, fractions, decimals), and so do objects this check does not know:
// their own arithmetic decides. A text, bytes, a container or None is not a
// number.
// An int beyond a float's range (float() of it raises OverflowError).
bool beyond_float(PyObject* v) {
  int overflow = 0;
  PyLong_AsLongLongAndOverflow(v, &overflow);
  if (overflow == 0) {
    if (PyErr_Occurred()) rethrow();
    return false;
  }
  PyLong_AsDouble(v);
  if (!PyErr_Occurred()) return false;
  if (!PyErr_ExceptionMatches(PyExc_OverflowError)) rethrow();
  PyErr_Clear();
  return true;
}

// What the arithmetic of the body makes of a number that float() reads and
// that is neither a float nor an int: a Decimal (Fault::decimal where every
// value meets a float), or an object that adds to no float (Fault::inert).
Fault arithmetic_fault(PyObject* v, const Modules& m) {
  if (m.mix == Mix::any) return Fault::none;
  if (is_decimal(v))
    return m.mix == Mix::floats || m.float_factors ? Fault::decimal : Fault::none;
  PyObject* zero = PyFloat_FromDouble(0.0);
  if (!zero) rethrow();
  PyObject* r = PyNumber_Add(zero, v);
  Py_DECREF(zero);
  if (r) {
    Py_DECREF(r);
    return Fault::none;
  }
  if (!PyErr_ExceptionMatches(PyExc_Exception) || PyErr_ExceptionMatches(PyExc_MemoryError))
    rethrow();
  const bool inert = PyErr_ExceptionMatches(PyExc_TypeError);
  PyErr_Clear();
  return inert ? Fault::inert : Fault::none;
}

Fault fault_of(PyObject* v, const Modules& m) {
  if (PyFloat_Check(v)) return float_fault(PyFloat_AS_DOUBLE(v), m);
  if (PyLong_Check(v))
    return m.refuses_large() && m.mix != Mix::sum && beyond_float(v) ? Fault::too_large
                                                                     : Fault::none;
  if (!m.refuses_texts()) return kind_fault(v);
  // A missing value (None, pd.NA, pd.NaT) is named as one, also where only
  // what is not a number is refused.
  if (v == Py_None || (m.na && v == m.na.ptr()) || (m.nat && v == m.nat.ptr()))
    return m.refuses_missing() ? Fault::missing : Fault::missing_number;
  if (m.is(v, m.floating)) {
    double d = PyFloat_AsDouble(v);
    if (d == -1.0 && PyErr_Occurred()) rethrow();
    return float_fault(d, m);
  }
  Fault kind = kind_fault(v);
  if (kind != Fault::none) return kind;
  if (PyUnicode_Check(v) || PyBytes_Check(v) || PyByteArray_Check(v) || PyList_Check(v) ||
      PyTuple_Check(v) || PyDict_Check(v) || PyAnySet_Check(v) || m.is(v, m.ndarray) ||
      m.is(v, m.series) || m.is(v, m.frame))
    return Fault::not_number;
  // Any other object is a number when float() takes it (a Decimal, a
  // Fraction, numpy's integers, a number type of another library), and its
  // NaN or infinity is one as a float's is; what float() refuses (object(),
  // an object whose __float__ raises, a symbol) is no number, found here
  // rather than in the middle of a report.
  PyObject* f = PyNumber_Float(v);
  if (!f) {
    if (!PyErr_ExceptionMatches(PyExc_Exception) || PyErr_ExceptionMatches(PyExc_MemoryError))
      rethrow();
    // a number too large for a float (a Fraction of 10**400), where the
    // float arithmetic of a statistic meets it, is refused as an int is
    const bool beyond = PyErr_ExceptionMatches(PyExc_OverflowError);
    PyErr_Clear();
    if (beyond && m.refuses_large()) return Fault::beyond_range;
    // a Decimal's signalling NaN refuses float(), and is a NaN all the same
    if (!is_decimal(v)) return Fault::not_number;
    // where a NaN computes, the body's Decimal arithmetic signals on it,
    // unless a float coefficient meets it first
    const Fault nan = float_fault(NAN, m);
    return nan == Fault::none && m.float_factors ? Fault::decimal : nan;
  }
  const double d = PyFloat_AS_DOUBLE(f);
  Py_DECREF(f);
  const Fault value = float_fault(d, m);
  return value != Fault::none ? value : arithmetic_fault(v, m);
}

// How a number that passed adds up in a sum: an int (which mixes with
// anything), a Decimal, or another number (a float, a fraction, ...).
enum class Addend { whole, decimal, other };

Addend addend_of(PyObject* v, const Modules& m) {
  if (PyLong_Check(v)) return Addend::whole;
  if (PyFloat_Check(v)) return Addend::other;
  if (is_decimal(v)) return Addend::decimal;
  if (instance_of(py::handle(v), m.numpy, PEL_ID("integer")) ||
      instance_of(py::handle(v), m.numpy, PEL_ID("bool_")))
    return Addend::whole;
  return Addend::other;
}

// Whether the value at `position` of the current sample puts a Decimal and
// a float into one sum (Mix::sum, Mix::pooled_sum): then `found` says so.
bool mixes_in_sum(PyObject* v, Py_ssize_t position, const Modules& m, Found& found) {
  const Addend a = addend_of(v, m);
  // An int beyond a float's range and a float in one sum: the int is
  // converted for the addition, and that raises OverflowError.
  if (a == Addend::whole) {
    if (!PyLong_Check(v) || !beyond_float(v)) return false;
    if (!m.large_seen) {
      m.large_seen = py::reinterpret_borrow<py::object>(v);
      m.large_at = position;
    }
  }
  if (m.large_seen && (a == Addend::other || m.real_seen) &&
      m.large_sample == m.sample_number) {
    found.fault = Fault::too_large;
    found.position = m.large_at;
    found.value = m.large_seen;
    return true;
  }
  if (a == Addend::whole) return false;
  py::object& mine = a == Addend::decimal ? m.decimal_seen : m.real_seen;
  py::object& theirs = a == Addend::decimal ? m.real_seen : m.decimal_seen;
  if (!mine) {
    mine = py::reinterpret_borrow<py::object>(v);
    (a == Addend::decimal ? m.decimal_at : m.real_at) = position;
    (a == Addend::decimal ? m.decimal_sample : m.real_sample) = m.sample_number;
  }
  if (!theirs) return false;
  const bool decimal_here = a == Addend::decimal;
  const std::size_t their_sample = decimal_here ? m.real_sample : m.decimal_sample;
  found.fault = Fault::decimal_mix;
  found.position = position;
  found.value = py::reinterpret_borrow<py::object>(v);
  found.other = theirs;
  found.other_position = their_sample == m.sample_number
                             ? (decimal_here ? m.real_at : m.decimal_at)
                             : -1;
  return true;
}

// A numpy scalar shown as the Python value it holds (4, not np.int64(4)).
py::object plain(py::object value, const Modules& m) {
  if (instance_of(value, m.numpy, PEL_ID("generic"))) return value.attr(PEL_ID("item"))();
  return value;
}

// A sample of ints alone (Mix::sum) that holds an int beyond a float's
// range: the sum of ints is exact, and its mean, the quotient by the count,
// raises OverflowError only when it is itself beyond a float's range (10**400
// and -10**400 have the mean 0.0). Ints of the built-in type run no code of
// their own, so the mean is tried here; `found` names the int met first.
bool mean_beyond_float(PyObject* seq, const Modules& m, Found& found) {
  if (m.mix != Mix::sum || !m.large_seen || m.large_sample != m.sample_number ||
      m.real_seen || m.decimal_seen)
    return false;
  py::tuple items = items_of(seq);
  const Py_ssize_t n = PyTuple_GET_SIZE(items.ptr());
  py::object total = py_int(0);
  for (Py_ssize_t i = 0; i < n; ++i) {
    PyObject* v = PyTuple_GET_ITEM(items.ptr(), i);
    if (!PyLong_CheckExact(v) && !PyBool_Check(v)) return false;
    total = steal(PyNumber_Add(total.ptr(), v));
  }
  py::object count = py_int(n);
  PyObject* mean = PyNumber_TrueDivide(total.ptr(), count.ptr());
  if (mean) {
    Py_DECREF(mean);
    return false;
  }
  if (!PyErr_ExceptionMatches(PyExc_OverflowError)) rethrow();
  PyErr_Clear();
  found.fault = Fault::too_large;
  found.position = m.large_at;
  found.value = m.large_seen;
  return true;
}

// The first value that cannot be used among the items of a list or tuple.
// `in_range`: whether every value is a float or an int below kSumsInRange
// in magnitude, told when no value is found.
bool first_fault_item(PyObject* seq, const Modules& m, Found& found, bool* in_range = nullptr) {
  const bool is_list = PyList_Check(seq);
  bool small = true;
  for (Py_ssize_t i = 0;; ++i) {
    Py_ssize_t n = is_list ? PyList_GET_SIZE(seq) : PyTuple_GET_SIZE(seq);
    if (i >= n) {
      if (in_range) *in_range = small;
      return mean_beyond_float(seq, m, found);
    }
    PyObject* v = is_list ? PyList_GET_ITEM(seq, i) : PyTuple_GET_ITEM(seq, i);
    if (PyFloat_CheckExact(v)) {
      const double d = PyFloat_AS_DOUBLE(v);
      small = small && std::fabs(d) < kSumsInRange;
      if (std::isfinite(d) && (!m.sums() || m.real_seen)) continue;
    } else if (PyLong_CheckExact(v)) {
      if (!m.refuses_large() && !m.sums()) {
        small = false;  // of a size not read here
        continue;
      }
      int overflow = 0;
      PyLong_AsLongLongAndOverflow(v, &overflow);
      if (overflow == 0) {
        if (PyErr_Occurred()) rethrow();
        continue;
      }
    }
    // an int beyond a long long, or a value of another type: of a size not read here
    if (!PyFloat_CheckExact(v)) small = false;
    py::object held = py::reinterpret_borrow<py::object>(v);
    Fault fault = fault_of(held.ptr(), m);
    if (fault == Fault::none && m.sums()) {
      if (mixes_in_sum(held.ptr(), i, m, found)) return true;
      continue;
    }
    if (fault == Fault::none) continue;
    found.fault = fault;
    found.position = i;
    // A text is shown as the Python value it holds ('1', not np.str_('1')).
    found.value = fault == Fault::not_number ? plain(held, m) : held;
    return true;
  }
}

// Whether the n float64 values at `base`, `stride` bytes apart, lie below
// `limit` in magnitude (a NaN does not). All of them are read, without a
// branch: the loop runs several values per instruction.
bool doubles_below(const char* base, Py_ssize_t n, Py_ssize_t stride, double limit) {
  bool below = true;
  if (stride == 8) {
    for (Py_ssize_t i = 0; i < n; ++i) {
      double v;
      std::memcpy(&v, base + i * 8, sizeof v);
      below &= std::fabs(v) < limit;
    }
  } else {
    for (Py_ssize_t i = 0; i < n; ++i) {
      double v;
      std::memcpy(&v, base + i * stride, sizeof v);
      below &= std::fabs(v) < limit;
    }
  }
  return below;
}

// Whether a buffer holds one-dimensional float64 values in the machine's
// own byte order.
bool native_float64(const Py_buffer& view) {
  if (view.ndim != 1 || !view.format || view.itemsize != 8) return false;
  const char* f = view.format;
  if (*f == '@' || *f == '=' || *f == '<') ++f;
  return f[0] == 'd' && f[1] == '\0';
}

// A numpy array (exactly that type) of float64 values, read in place: the
// position of its first value that is not finite (`infinite_too`) or of its
// first NaN, -1 for none, as numpy's isfinite or isnan would find it; and in
// m.array_in_range whether every value lies below kSumsInRange in
// magnitude. False for any other array, which numpy then searches.
bool scan_float64(const py::object& array, const Modules& m, bool infinite_too,
                  Py_ssize_t& at) {
  if (!m.ndarray || Py_TYPE(array.ptr()) != reinterpret_cast<PyTypeObject*>(m.ndarray.ptr()))
    return false;
  Py_buffer view;
  if (PyObject_GetBuffer(array.ptr(), &view, PyBUF_RECORDS_RO) < 0) {
    if (!PyErr_ExceptionMatches(PyExc_Exception) || PyErr_ExceptionMatches(PyExc_MemoryError))
      rethrow();
    PyErr_Clear();
    return false;
  }
  Release release([&] { PyBuffer_Release(&view); });
  if (!native_float64(view)) return false;
  const Py_ssize_t n = view.shape[0];
  const Py_ssize_t stride = view.strides ? view.strides[0] : 8;
  const char* base = static_cast<const char*>(view.buf);
  at = -1;
  // Finite values below the limit, the common case, in one pass without a
  // branch; the position of a value that is not is looked for only then.
  m.array_in_range = doubles_below(base, n, stride, kSumsInRange);
  if (m.array_in_range) return true;
  for (Py_ssize_t i = 0; i < n && at < 0; ++i) {
    double v;
    std::memcpy(&v, base + i * stride, sizeof v);
    if (infinite_too ? !std::isfinite(v) : std::isnan(v)) at = i;
  }
  return true;
}

// The first value that cannot be used in a one-dimensional numpy array. A
// float array is searched in one pass (read in place where it holds float64
// values, by numpy otherwise); an object array item by item; an array of
// texts holds no number at all. A 0-d array given as an argument
// (`argument`) is one number, no sample.
bool first_fault_in_array(py::handle given, const Modules& m, Found& found,
                          bool argument = false) {
  py::object array = py::reinterpret_borrow<py::object>(given);
  const long ndim = py::cast<long>(array.attr(PEL_ID("ndim")));
  if (ndim >= 2) {
    found.fault = Fault::two_dimensional;
    found.whole = array;
    return true;
  }
  if (ndim == 0 && argument) {  // one number
    found.fault = Fault::not_sample;
    return true;
  }
  if (ndim != 1) return false;
  if (py_len(array) == 0) return false;
  if (of_type(array.ptr(), kind_types().masked) && m.refuses_texts()) {
    // A masked value is a missing value; the values under no mask are read
    // as the array's data.
    py::object getmaskarray = m.numpy.attr(PEL_ID("ma")).attr(PEL_ID("getmaskarray"));
    py::object mask = getmaskarray(array);
    py::object at = mask.attr(PEL_ID("argmax"))();
    if (truth(subscript(mask, at))) {
      found.position = py::cast<Py_ssize_t>(at);
      found.value = m.numpy.attr(PEL_ID("ma")).attr(PEL_ID("masked"));
      found.fault = m.refuses_missing() ? Fault::missing : Fault::missing_number;
      return true;
    }
    array = m.numpy.attr(PEL_ID("asarray"))(array);
  }
  py::object dtype = array.attr(PEL_ID("dtype"));
  std::string kind = py::cast<std::string>(dtype.attr(PEL_ID("kind")));
  if (kind == "M" || kind == "m" || kind == "c") {
    found.fault = kind == "M" ? Fault::dates : kind == "m" ? Fault::durations
                                                           : Fault::complex_number;
    found.whole = array;
    return true;
  }
  if (kind == "V" && m.refuses_texts()) {
    // void and structured records hold no numbers: float() of a record fails
    // where the body adds it up
    found.position = 0;
    found.value = item(array, 0);
    found.fault = Fault::not_number;
    return true;
  }
  if (kind == "f" && m.sums()) {
    py::object first = item(array, 0);
    if (mixes_in_sum(first.ptr(), 0, m, found)) {
      found.value = plain(found.value, m);
      return true;
    }
  }
  if (kind == "f") {
    if (!m.refuses_missing()) return false;
    Py_ssize_t first = -1;
    if (scan_float64(array, m, m.refuses_infinite(), first)) {
      if (first < 0) return false;
      found.position = first;
      found.value = item(array, first);
      found.fault = fault_of(found.value.ptr(), m);
      return found.fault != Fault::none;
    }
    py::object test = m.numpy.attr(m.refuses_infinite() ? PEL_ID("isfinite") : PEL_ID("isnan"));
    py::object mask = test(array);
    if (m.refuses_infinite() && py::cast<long>(dtype.attr(PEL_ID("itemsize"))) > 8) {
      // A long double beyond a double's range (1e400) is finite to numpy
      // and infinite to the statistic, which reads it as a double. Compared
      // in its own type: a cast would warn of the overflow.
      py::object size = m.numpy.attr(PEL_ID("absolute"))(array);
      py::object within = m.numpy.attr(PEL_ID("less_equal"))(size, py_float(DBL_MAX));
      mask = m.numpy.attr(PEL_ID("logical_and"))(mask, within);
    }
    // isfinite: the first False; isnan: the first True.
    py::object at = mask.attr(m.refuses_infinite() ? PEL_ID("argmin") : PEL_ID("argmax"))();
    const bool finite_test = m.refuses_infinite();
    bool flagged = truth(subscript(mask, at)) != finite_test;
    if (!flagged) return false;
    found.position = py::cast<Py_ssize_t>(at);
    found.value = subscript(array, at);
    found.fault = fault_of(found.value.ptr(), m);
    return found.fault != Fault::none;
  }
  if ((kind == "U" || kind == "S") && m.refuses_texts()) {
    found.position = 0;
    found.value = plain(item(array, 0), m);
    found.fault = Fault::not_number;
    return true;
  }
  if (kind != "O") return false;
  py::object items = array.attr(PEL_ID("tolist"))();
  return first_fault_item(items.ptr(), m, found);
}

// A Series is read by position, as its values; pandas' own dtypes (nullable
// numbers, texts) as objects, so that a pd.NA is seen as itself.
bool find_in_series(py::handle series, const Modules& m, Found& found, bool labelled = true) {
  py::object dtype = series.attr(PEL_ID("dtype"));
  const bool own_dtype = !instance_of(dtype, m.numpy, PEL_ID("dtype"));
  py::object to_numpy = series.attr(PEL_ID("to_numpy"));
  py::object values = own_dtype ? to_numpy(py::arg("dtype") = py::str("object")) : to_numpy();
  if (!first_fault_in_array(values, m, found)) return false;
  if (found.whole) found.whole = py::reinterpret_borrow<py::object>(series);
  // Dates with a time zone, and periods, come as objects: the whole Series
  // holds them.
  if (own_dtype && (found.fault == Fault::dates || found.fault == Fault::periods))
    found.whole = py::reinterpret_borrow<py::object>(series);
  if (found.whole || !labelled) return true;
  py::object index = series.attr(PEL_ID("index"));
  py::object label = plain(item(index, found.position), m);
  if (!(PyLong_Check(label.ptr()) && compare_bool(label, py_int(found.position), Py_EQ)))
    found.label = label;
  return true;
}

// A DataFrame column by column, in the order of its columns.
bool find_in_frame(py::handle frame, const Modules& m, Found& found) {
  py::object columns = frame.attr(PEL_ID("columns"));
  py::object iloc = frame.attr(PEL_ID("iloc"));
  Py_ssize_t n = py_len(columns);
  for (Py_ssize_t c = 0; c < n; ++c) {
    py::object column = column_at(iloc, c);
    if (find_in_series(column, m, found)) {
      found.column = plain(item(columns, c), m);
      found.form = Form::series;
      return true;
    }
  }
  return false;
}

}  // namespace

// A pandas groupby object (SeriesGroupBy, DataFrameGroupBy, ...), which
// iterates as (key, group) pairs: a class defined in Python, known by the
// module its type's own dict names, without importing pandas and without
// running any code (a fresh attribute name looked up on a type would stay in
// the interpreter's type cache).
bool is_groupby(PyObject* d) {
  PyTypeObject* type = Py_TYPE(d);
  if (!PyType_HasFeature(type, Py_TPFLAGS_HEAPTYPE)) return false;
  PyObject* module = PyDict_GetItemWithError(type->tp_dict, PEL_ID("__module__"));
  if (!module) {
    if (PyErr_Occurred()) rethrow();
    return false;
  }
  return PyUnicode_Check(module) &&
         PyUnicode_Tailmatch(module, PEL_ID("pandas.core.groupby"), 0, PY_SSIZE_T_MAX, -1) == 1;
}

namespace {

// No sample at all: a number (of any type, a 0-d array too), a text, None,
// a groupby object, or an object that can be neither iterated nor indexed.
// An iterator is one.
bool is_no_sample(PyObject* d, const Modules& m) {
  if (PyList_Check(d) || PyTuple_Check(d) || PyIter_Check(d)) return false;
  if (d == Py_None || PyUnicode_Check(d) || PyBytes_Check(d) || PyByteArray_Check(d) ||
      PyFloat_Check(d) || PyLong_Check(d) || PyComplex_Check(d))
    return true;
  if (m.is(d, m.ndarray)) return py::cast<long>(py::handle(d).attr(PEL_ID("ndim"))) == 0;
  if (m.is(d, m.series) || m.is(d, m.frame)) return false;
  if (is_groupby(d)) return true;
  if (PySequence_Check(d) || PyDict_Check(d) || PyAnySet_Check(d)) return false;
  return PyNumber_Check(d) || Py_TYPE(d)->tp_iter == nullptr;
}

// A sample read as its values: a list or tuple, a numpy array, a pandas
// Series or DataFrame, or another sequence that can be read again (range,
// array.array, ...). Iterators are left alone: reading one would use it up.
// An argument that is one sample (`argument`: not a member of a list of
// samples, whose layout the function checks itself) is also refused when it
// is no sample at all, and a dict is read as Python iterates it, by its keys.
bool find_in_sample(py::handle data, const Modules& m, Found& found, bool argument = false) {
  PyObject* d = data.ptr();
  m.begin_sample();
  if (PyList_Check(d) || PyTuple_Check(d)) {
    bool in_range = false;
    if (first_fault_item(d, m, found, &in_range)) return true;
    if (in_range) m.sums_in_range.push_back(py::reinterpret_borrow<py::object>(data));
    return false;
  }
  if (PyIter_Check(d)) return false;
  if (!argument && (PyFloat_Check(d) || PyLong_Check(d) || PyUnicode_Check(d) ||
                    PyBytes_Check(d) || d == Py_None))
    return false;
  if (is_unordered(d)) {
    found.fault = Fault::unordered;
    found.whole = py::reinterpret_borrow<py::object>(data);
    return true;
  }
  if (m.is(d, m.ndarray)) {
    found.form = Form::array;
    if (!first_fault_in_array(data, m, found, argument)) {
      if (m.array_in_range) m.sums_in_range.push_back(py::reinterpret_borrow<py::object>(data));
      return false;
    }
    if (found.fault == Fault::not_sample) found.whole = py::reinterpret_borrow<py::object>(data);
    return true;
  }
  if (m.is(d, m.series)) {
    found.form = Form::series;
    if (find_in_series(data, m, found)) return true;
    if (m.array_in_range) m.sums_in_range.push_back(py::reinterpret_borrow<py::object>(data));
    return false;
  }
  if (m.is(d, m.frame)) return find_in_frame(data, m, found);
  // An Index (of dates, say) as its values; its positions are its labels.
  if (of_type(d, kind_types().index)) {
    found.form = Form::index;
    return find_in_series(data, m, found, false);
  }
  if (argument && is_no_sample(d, m)) {
    found.fault = Fault::not_sample;
    found.whole = py::reinterpret_borrow<py::object>(data);
    return true;
  }
  if (!PySequence_Check(d) && !(argument && PyDict_Check(d))) return false;
  // A sequence that cannot be read whole is left to the body, whose own
  // reading then fails as it would.
  PyObject* copy = PySequence_List(d);
  if (!copy) {
    if (!PyErr_ExceptionMatches(PyExc_Exception) || PyErr_ExceptionMatches(PyExc_MemoryError))
      rethrow();
    PyErr_Clear();
    return false;
  }
  py::object items = py::reinterpret_steal<py::object>(copy);
  return first_fault_item(items.ptr(), m, found);
}

// The samples of a sequence of samples, as a list; empty for what is not one.
py::object samples_of(py::handle data, const Modules& m) {
  PyObject* d = data.ptr();
  if (PyList_Check(d) || PyTuple_Check(d)) return py::reinterpret_borrow<py::object>(data);
  if (PyUnicode_Check(d) || PyBytes_Check(d) || PyIter_Check(d) || !PySequence_Check(d) ||
      m.is(d, m.frame) || m.is(d, m.series))
    return py::list();
  return steal(PySequence_List(d));
}

// How values of a kind that is no number become numbers, for a sample given
// in `form` (a placeholder d stands for it).
const char* conversion(Fault fault, Form form) {
  switch (fault) {
    case Fault::dates:
      switch (form) {
        case Form::array:
          return "convert them to numbers first, for example to days since the first date: "
                 "(d - d[0]) / np.timedelta64(1, 'D') for an array d";
        case Form::series:
          return "convert them to numbers first, for example to days since the first date: "
                 "(d - d.iloc[0]) / pd.Timedelta(1, 'D') for a Series d";
        case Form::index:
          return "convert them to numbers first, for example to days since the first date: "
                 "(d - d[0]) / pd.Timedelta(1, 'D') for an Index d";
        default:
          return "convert the dates to numbers first, for example to days since the first "
                 "date: [(v - d[0]) / pd.Timedelta(1, 'D') for v in d] for a list d";
      }
    case Fault::durations:
      switch (form) {
        case Form::array:
          return "convert them to numbers first, for example to days: "
                 "d / np.timedelta64(1, 'D') for an array d";
        case Form::series:
        case Form::index:
          return "convert them to numbers first, for example to days: d / pd.Timedelta(1, 'D')";
        default:
          return "convert the durations to numbers first, for example to days: "
                 "[v / pd.Timedelta(1, 'D') for v in d] for a list d";
      }
    case Fault::periods:
      if (form == Form::series)
        return "convert them to numbers first, for example to periods since the first one: "
               "[(v - d.iloc[0]).n for v in d] for a Series d";
      return "convert the periods to numbers first, for example to periods since the first "
             "one: [(v - d[0]).n for v in d]";
    default:
      return "pass real numbers, for example the real parts np.real(d) or the magnitudes "
             "np.abs(d)";
  }
}

const char* kind_name(Fault fault) {
  switch (fault) {
    case Fault::dates: return "dates";
    case Fault::durations: return "durations (timedelta)";
    case Fault::periods: return "periods";
    default: return "complex numbers";
  }
}

[[noreturn]] void refuse(const std::string& where, const Found& found) {
  py::str column("");
  if (found.column) column = py::str("[{!r}]").format(found.column);
  py::str label("");
  if (found.label) label = py::str("; index label {!r}").format(found.label);
  switch (found.fault) {
    case Fault::dates:
    case Fault::durations:
    case Fault::periods:
    case Fault::complex_number: {
      const char* how = conversion(found.fault, found.form);
      if (found.whole) {
        py::str dtype(found.whole.attr(PEL_ID("dtype")));
        PyErr_Format(PyExc_TypeError,
                     "%s%U holds %s, not real numbers (a %s of dtype %U): %s", where.c_str(),
                     column.ptr(), kind_name(found.fault), Py_TYPE(found.whole.ptr())->tp_name,
                     dtype.ptr(), how);
      } else {
        py::str shown = py::repr(found.value);
        PyErr_Format(PyExc_TypeError,
                     "%s%U holds %s, not real numbers: at position %zd (counting from 0%U), "
                     "%U, of type %s; %s",
                     where.c_str(), column.ptr(), kind_name(found.fault), found.position,
                     label.ptr(), shown.ptr(), Py_TYPE(found.value.ptr())->tp_name, how);
      }
      break;
    }
    case Fault::two_dimensional: {
      py::str shape(found.whole.attr(PEL_ID("shape")));
      const Py_ssize_t ndim = py::cast<Py_ssize_t>(found.whole.attr(PEL_ID("ndim")));
      PyErr_Format(PyExc_TypeError,
                   "%s is a %zd-dimensional array of shape %U, where one sample, a flat "
                   "sequence of numbers, is taken: pass one column, for example d[:, 0], "
                   "one row, d[0], or all of its values, d.ravel(), for the array d",
                   where.c_str(), ndim, shape.ptr());
      break;
    }
    case Fault::unordered: {
      PyObject* whole = found.whole.ptr();
      const char* type = Py_TYPE(whole)->tp_name;
      if (PyAnySet_Check(whole))
        PyErr_Format(PyExc_TypeError,
                     "%s is a %s, which has no order, and here the values are paired by "
                     "position (with the values of another sample, with a fit, or as the "
                     "cells of a table): pass a list of the values in the order meant",
                     where.c_str(), type);
      else if (of_type(whole, kind_types().items))
        PyErr_Format(PyExc_TypeError,
                     "%s is a %s, whose values are (key, value) pairs, not numbers: pass "
                     "d.values() for the values of the dict d, or d.keys() for its keys",
                     where.c_str(), type);
      else
        PyErr_Format(PyExc_TypeError, "%s is a %s: pass the list of its values, list(v)",
                     where.c_str(), type);
      break;
    }
    case Fault::nan:
    case Fault::missing:
    case Fault::missing_number: {
      // Where only arithmetic is done, a missing value is a TypeError, as
      // Python's arithmetic on the list of the values raises.
      const bool arithmetic = found.fault == Fault::missing_number;
      py::str shown("NaN");
      if (found.fault != Fault::nan) shown = py::repr(found.value);
      PyErr_Format(arithmetic ? PyExc_TypeError : PyExc_ValueError,
                   "%s%U has a missing value (%U) at position %zd (counting from 0%U)%s: drop "
                   "or fill the missing values first, for example with missing_value",
                   where.c_str(), column.ptr(), shown.ptr(), found.position, label.ptr(),
                   arithmetic ? ", which no arithmetic can use" : "");
      break;
    }
    case Fault::decimal:
      PyErr_Format(PyExc_TypeError,
                   "%s%U holds a Decimal at position %zd (counting from 0%U): %R, which the "
                   "float arithmetic of this function cannot take (a Decimal does not mix with "
                   "floats): pass the values as floats, for example [float(v) for v in d] for "
                   "the sample d",
                   where.c_str(), column.ptr(), found.position, label.ptr(), found.value.ptr());
      break;
    case Fault::decimal_mix: {
      py::str besides = found.other_position >= 0
                            ? py::str("{!r} at position {}").format(found.other,
                                                                    found.other_position)
                            : py::str("{!r} in another sample").format(found.other);
      PyErr_Format(PyExc_TypeError,
                   "%s%U holds %R at position %zd (counting from 0%U), and %U besides: the sum "
                   "of the values cannot add a Decimal and a float (Decimals add up with "
                   "Decimals and ints only): pass the values as floats, for example "
                   "[float(v) for v in d] for the sample d",
                   where.c_str(), column.ptr(), found.value.ptr(), found.position, label.ptr(),
                   besides.ptr());
      break;
    }
    case Fault::inert: {
      py::str shown = py::repr(found.value);
      if (PyUnicode_GET_LENGTH(shown.ptr()) > 60) shown = py::str("{!s}...").format(
          py::str(steal(PyUnicode_Substring(shown.ptr(), 0, 57))));
      PyErr_Format(PyExc_TypeError,
                   "%s%U holds a value that float() reads but that adds to no float at position "
                   "%zd (counting from 0%U): %U, of type %s; pass the values as floats, for "
                   "example [float(v) for v in d] for the sample d",
                   where.c_str(), column.ptr(), found.position, label.ptr(), shown.ptr(),
                   Py_TYPE(found.value.ptr())->tp_name);
      break;
    }
    case Fault::too_large: {
      PyErr_Format(PyExc_OverflowError,
                   "%s%U has an int beyond a float's range at position %zd (counting from "
                   "0%U), of %ld digits: the float arithmetic of the statistic cannot hold it; "
                   "rescale the values first",
                   where.c_str(), column.ptr(), found.position, label.ptr(),
                   int_digits(found.value));
      break;
    }
    case Fault::beyond_range: {
      PyErr_Format(PyExc_OverflowError,
                   "%s%U has a number beyond a float's range at position %zd (counting from "
                   "0%U), of type %s: the float arithmetic of the statistic cannot hold it; "
                   "rescale the values first",
                   where.c_str(), column.ptr(), found.position, label.ptr(),
                   Py_TYPE(found.value.ptr())->tp_name);
      break;
    }
    case Fault::square: {
      py::str shown = py::repr(found.value);
      py::str centre = py::repr(py::float_(found.centre));
      PyErr_Format(PyExc_OverflowError,
                   "%s%U has a value at position %zd (counting from 0%U), %U, whose squared "
                   "distance from the mean %U leaves a float's range (a float holds squares up "
                   "to about 1.8e308): rescale the values first, for example divide them by a "
                   "power of 10",
                   where.c_str(), column.ptr(), found.position, label.ptr(), shown.ptr(),
                   centre.ptr());
      break;
    }
    case Fault::sums:
      // one sample, or two together ("x and y")
      PyErr_Format(PyExc_OverflowError,
                   "%s%U %s values whose sums leave a float's range (%s passes the largest "
                   "float, about 1.8e308): rescale the values first, for example divide them by "
                   "a power of 10",
                   where.c_str(), column.ptr(),
                   where.find(" and ") == std::string::npos ? "holds" : "hold", found.sum);
      break;
    case Fault::infinite: {
      py::str shown = py::str(found.value);
      PyErr_Format(PyExc_ValueError,
                   "%s%U has an infinite value (%U) at position %zd (counting from 0%U): no "
                   "statistic can be computed from it; drop or replace the infinite values "
                   "first (a logarithm of 0 gives one)",
                   where.c_str(), column.ptr(), shown.ptr(), found.position, label.ptr());
      break;
    }
    default: {
      py::str shown = py::repr(found.value);
      if (PyUnicode_GET_LENGTH(shown.ptr()) > 60) shown = py::str("{!s}...").format(
          py::str(steal(PyUnicode_Substring(shown.ptr(), 0, 57))));
      PyErr_Format(PyExc_TypeError,
                   "%s%U holds a value that is not a number at position %zd (counting from "
                   "0%U): %U, of type %s; convert the values to numbers first, for example "
                   "with pd.to_numeric",
                   where.c_str(), column.ptr(), found.position, label.ptr(), shown.ptr(),
                   Py_TYPE(found.value.ptr())->tp_name);
      break;
    }
  }
  rethrow();
}

// What is no sample at all, where a sample goes.
[[noreturn]] void refuse_no_sample(const Row& row, const std::string& where, py::handle v) {
  PyObject* o = v.ptr();
  py::str shown = py::repr(v);
  if (PyUnicode_GET_LENGTH(shown.ptr()) > 60)
    shown = py::str("{!s}...").format(py::str(steal(PyUnicode_Substring(shown.ptr(), 0, 57))));
  const char* what = "one number";
  if (o == Py_None)
    what = "None";
  else if (PyUnicode_Check(o) || PyBytes_Check(o) || PyByteArray_Check(o))
    what = "a text";
  else if (is_groupby(o))
    what = "a groupby object (its (key, group) pairs are no sample: pass one group's values)";
  else if (!PyNumber_Check(o))
    what = "no sample (it holds no values)";
  raise_format(PyExc_TypeError,
               "%s(): %s = %U is %s, where a sample goes: pass the values, as a list, an "
               "array or a Series (the arguments are %s: check their order)",
               row.name, where.c_str(), shown.ptr(), what, row.signature);
}

[[noreturn]] void refuse(const Row& row, const std::string& where, const Found& found) {
  if (found.fault == Fault::not_sample) refuse_no_sample(row, where, found.whole);
  refuse(where, found);
}

// A sample of no order (a set), or of pairs (a view of a dict's items),
// where its values are read by position.
[[noreturn]] void refuse_unordered(const std::string& where, py::handle v) {
  Found found;
  found.fault = Fault::unordered;
  found.whole = py::reinterpret_borrow<py::object>(v);
  refuse(where, found);
}

// "df" as a DataFrame shows its columns in messages: df["JAN"], df[0].
py::str column_call(py::handle frame) {
  py::object columns = frame.attr(PEL_ID("columns"));
  if (py_len(columns) == 0) return py::str("df[\"column\"]");
  py::object first = item(columns, 0);
  if (PyUnicode_Check(first.ptr())) return py::str("df[\"{!s}\"]").format(first);
  return py::str("df[{!r}]").format(first);
}

}  // namespace

// A dict is read as its keys, and a groupby object as its (key, group)
// pairs: neither is the sample meant.
void refuse_sample_container(const char* function, const std::string& where, py::handle value) {
  PyObject* v = value.ptr();
  if (PyList_CheckExact(v) || PyTuple_CheckExact(v) || PyFloat_CheckExact(v) ||
      PyLong_CheckExact(v))
    return;
  if (PyDict_Check(v))
    raise_format(PyExc_TypeError,
                 "%s(): %s is a dict, where one sample goes: pass the values of one sample, "
                 "for example list(d.values()) or one of its entries",
                 function, where.c_str());
  if (!is_groupby(v)) return;
  raise_format(PyExc_TypeError,
               "%s(): %s is a groupby object, where one sample goes: pass one group's column, "
               "for example df.groupby(\"key\")[\"value\"].get_group(k), or take the groups "
               "one by one: [g for _, g in df.groupby(\"key\")[\"value\"]]",
               function, where.c_str());
}

// The predictors of a dict are its values: read by position, a dict would be
// looked up by the keys 0, 1, ... instead. A groupby object's groups are
// the rows of each key, no predictors.
void refuse_predictors_container(const char* function, const std::string& where,
                                 py::handle value) {
  if (PyDict_Check(value.ptr()))
    raise_format(PyExc_TypeError,
                 "%s(): %s is a dict, where the list of predictor lists goes: pass its values, "
                 "d.values() for the dict d (one predictor list per entry, in the dict's order)",
                 function, where.c_str());
  if (is_groupby(value.ptr()))
    raise_format(PyExc_TypeError,
                 "%s(): %s is a groupby object, where the list of predictor lists goes: %s "
                 "holds one sequence of values per predictor, one value per observation, for "
                 "example [df[\"x1\"], df[\"x2\"]] for the columns x1 and x2 of the frame df",
                 function, where.c_str(), where.c_str());
  refuse_sample_container(function, where, value);
}

// A DataFrame where one sample is taken: which of its columns is meant is not
// the library's to guess (iterating a frame gives its column names).
[[noreturn]] void refuse_frame(const char* function, const std::string& where,
                               py::handle frame) {
  py::str example = column_call(frame);
  raise_format(PyExc_TypeError,
               "%s(): %s is a DataFrame, where one sample is taken: pass one of its columns "
               "as a Series, for example %U",
               function, where.c_str(), example.ptr());
}

namespace {

// A DataFrame given as the only group (Ow_AOV(0.05, df)): its columns are
// the groups meant, passed one by one. Beside other groups, a frame stands
// for one of them, and one of its columns is meant (refuse_frame).
[[noreturn]] void refuse_frame_of_groups(const char* function, const std::string& where) {
  raise_format(PyExc_TypeError,
               "%s(): %s is a DataFrame, where one sample is taken: pass its columns as "
               "separate samples, *[df[c] for c in df]",
               function, where.c_str());
}

// Whether `value` is a sequence of values rather than one value.
bool is_sequence_value(PyObject* v, const Modules& m) {
  return PyList_Check(v) || PyTuple_Check(v) || m.is(v, m.ndarray) || m.is(v, m.series);
}

// The whole list of groups given as one extra argument: Ow_AOV(a, [g1, g2]).
void refuse_groups_as_one_list(const char* function, py::handle star, const Modules& m) {
  if (PyTuple_GET_SIZE(star.ptr()) != 1) return;
  PyObject* only = PyTuple_GET_ITEM(star.ptr(), 0);
  if (!PyList_Check(only) && !PyTuple_Check(only)) return;
  py::object first = PySequence_Size(only) > 0 ? item(only, 0) : py::object();
  if (!first || !is_sequence_value(first.ptr(), m)) return;
  raise_format(PyExc_TypeError,
               "%s() takes the groups as separate arguments, one sample each, and was given "
               "one list of groups: write %s(..., g1, g2, g3), or %s(..., *groups) for a "
               "list of groups",
               function, function, function);
}

bool is_text(PyObject* v) {
  return PyUnicode_Check(v) || PyBytes_Check(v) || PyByteArray_Check(v);
}

// A text where the list of predictor lists goes: its characters would be
// taken for predictor lists of one value each.
[[noreturn]] void refuse_text_predictors(const Row& row, const std::string& where,
                                         py::handle v) {
  py::str shown = py::repr(v);
  if (PyUnicode_GET_LENGTH(shown.ptr()) > 60)
    shown = py::str("{!s}...").format(py::str(steal(PyUnicode_Substring(shown.ptr(), 0, 57))));
  raise_format(PyExc_TypeError,
               "%s(): %s = %U is a text, where the list of predictor lists goes: pass one "
               "sequence of numbers per predictor, as [x1, x2] (the arguments are %s: check "
               "their order)",
               row.name, where.c_str(), shown.ptr(), row.signature);
}

// The functions of the two-way design, whose B holds one DataFrame per level
// of the second factor.
bool two_way_design(const char* function) {
  for (const char* name : {"Tw_AOV", "AOVtbl2", "SSE2", "MSE2", "Fstt1", "Fstt2", "Fint"})
    if (std::strcmp(function, name) == 0) return true;
  return false;
}

// One predictor where the list of predictors is taken: x_list = x.
void refuse_one_predictor(const char* function, py::handle x_list, const Modules& m) {
  PyObject* v = x_list.ptr();
  bool one = m.is(v, m.series);
  if (!one && m.is(v, m.ndarray)) one = py::cast<long>(x_list.attr(PEL_ID("ndim"))) == 1;
  if (!one && (PyList_Check(v) || PyTuple_Check(v)) && PySequence_Size(v) > 0) {
    py::object first = item(v, 0);
    refuse_sample_container(function, "x_list[0]", first);  // a predictor, not a value
    Fault fault = fault_of(first.ptr(), m);
    one = !is_sequence_value(first.ptr(), m) &&
          (fault == Fault::none || fault == Fault::nan || fault == Fault::infinite);
  }
  if (!one) return;
  raise_format(PyExc_TypeError,
               "%s(): x_list is the list of predictors, one sequence of values each, and was "
               "given a single sequence of values: for one predictor x pass [x]",
               function);
}

// Each sample of a sequence, named `name[j]`, or `sample j+1 (name[j])` for
// the extra positional arguments. A dict or a groupby object is refused as
// one of the groups or predictors; the columns of a table of counts and the
// frames of B may be labelled, and are left to their own checks.
void check_samples(const Row& row, py::handle samples, const std::string& name,
                   bool star, bool containers_only, const Modules& m) {
  const char* function = row.name;
  const bool one_sample_each = star || name == "x_list" || name == "A";
  if (containers_only && !star) return;
  if (containers_only) {
    py::tuple items = py::reinterpret_borrow<py::tuple>(samples);
    for (Py_ssize_t j = 0; j < PyTuple_GET_SIZE(items.ptr()); ++j) {
      py::object sample = item(items, j);
      refuse_sample_container(function, "sample " + std::to_string(j + 1) + " (" + name + "[" +
                                            std::to_string(j) + "])",
                              sample);
    }
    return;
  }
  if (is_unordered(samples.ptr())) refuse_unordered(name, samples);
  if (star) refuse_groups_as_one_list(function, samples, m);
  // The predictor lists of a fit, or of the equation evaluated at them: each
  // is read by position, so a text among them would be read as its
  // characters. The equation prints before it evaluates: a text given as x,
  // read as predictor lists of one character each, is refused here (an empty
  // one has no predictor, which the equation's own check refuses).
  const bool equation =
      !star && name == "x" && std::strcmp(function, "multiple_linear_Reg_equation") == 0;
  const bool predictor_lists = equation || (!star && name == "x_list");
  if (predictor_lists) refuse_predictors_container(function, name, samples);
  if (equation && PyUnicode_Check(samples.ptr()) && PyUnicode_GET_LENGTH(samples.ptr()) > 0)
    refuse_text_predictors(row, name, samples);
  if (!star && name == "x_list") refuse_one_predictor(function, samples, m);
  // A table given as a DataFrame is checked cell by cell.
  if (!star && name == "x" && m.is(samples.ptr(), m.frame)) {
    Found found;
    if (find_in_frame(samples, m, found)) refuse(name, found);
    return;
  }
  // rows of values where the tables of a two-way design go: its layout says
  // how to make a table of them
  if (!star && name == "B" && two_way_design(function))
    anova::refuse_rows_for_frames(function, samples);
  py::object list = samples_of(samples, m);
  for (Py_ssize_t j = 0;; ++j) {
    Py_ssize_t n = PyList_Check(list.ptr()) ? PyList_GET_SIZE(list.ptr())
                                            : PyTuple_GET_SIZE(list.ptr());
    if (j >= n) return;
    py::object sample = item(list, j);
    std::string where = name;
    where += "[";
    where += std::to_string(j);
    where += "]";
    if (star) {
      std::string numbered = "sample ";
      numbered += std::to_string(j + 1);
      where = numbered + " (" + where + ")";
    }
    if (one_sample_each) refuse_sample_container(function, where, sample);
    if (predictor_lists && is_text(sample.ptr())) refuse_no_sample(row, where, sample);
    if (star && m.is(sample.ptr(), m.frame)) {
      if (n == 1) refuse_frame_of_groups(function, where);
      refuse_frame(function, where, sample);
    }
    Found found;
    if (find_in_sample(sample, m, found, star)) refuse(row, where, found);
  }
}

// A parameter marked `!`: a dict, a groupby object and no sample at all are
// refused, nothing else looked at.
void check_shape(const Row& row, const DataParam& p, const Args& args, const Modules& m) {
  // The values plotted are points placed by position: a set has no order.
  if (p.shape != Shape::star) {
    py::handle v = args[p.index];
    refuse_sample_container(row.name, p.name, v);
    if (!v.is_none() && is_no_sample(v.ptr(), m)) refuse_no_sample(row, p.name, v);
    if (is_unordered(v.ptr())) refuse_unordered(p.name, v);
    return;
  }
  py::handle star = args.star();
  for (Py_ssize_t j = 0; j < PyTuple_GET_SIZE(star.ptr()); ++j) {
    py::handle v = PyTuple_GET_ITEM(star.ptr(), j);
    const std::string where =
        "sample " + std::to_string(j + 1) + " (" + p.name + "[" + std::to_string(j) + "])";
    refuse_sample_container(row.name, where, v);
    if (is_no_sample(v.ptr(), m))
      refuse_no_sample(row, p.name + "[" + std::to_string(j) + "]", v);
    if (is_unordered(v.ptr())) refuse_unordered(where, v);
  }
}

// The coefficients `B` of the call as a list or tuple, or an empty object
// where they cannot be read as one (the coefficients' own check names what
// they are).
py::object coefficients_of(const Row& row, const Args& args) {
  std::size_t k = 0;
  for (std::string p : split_words(row.signature, ',')) {
    if (p == "B") break;
    ++k;
  }
  if (k >= args.size()) return py::object();
  PyObject* b = args[k].ptr();
  if (PyList_Check(b) || PyTuple_Check(b)) return py::reinterpret_borrow<py::object>(args[k]);
  PyObject* copy = PySequence_List(b);
  if (!copy) {
    if (!PyErr_ExceptionMatches(PyExc_Exception)) rethrow();
    PyErr_Clear();
    return py::object();
  }
  return steal(copy);
}

// Whether the coefficients hold a number that is not an int (a float, most
// often): the values multiplied by it are then met by float arithmetic.
bool float_coefficients(const py::object& B) {
  if (!B) return false;
  for (Py_ssize_t j = 0; j < py_len(B); ++j) {
    py::object v = item(B, j);
    if (!PyLong_Check(v.ptr()) && !is_decimal(v)) return true;
  }
  return false;
}

// The values of one sample as a list of their own objects (a list or tuple
// as it is, an array or a Series through tolist()); empty for what is read
// otherwise.
py::object items_of_sample(py::handle sample, const Modules& m) {
  PyObject* d = sample.ptr();
  if (PyList_Check(d) || PyTuple_Check(d)) return py::reinterpret_borrow<py::object>(sample);
  if (m.is(d, m.ndarray) || m.is(d, m.series)) return sample.attr(PEL_ID("tolist"))();
  return py::object();
}

// The samples of a data parameter, each with the name a message gives it.
std::vector<std::pair<std::string, py::object>> named_samples(const DataParam& p,
                                                              const Args& args,
                                                              const Modules& m) {
  std::vector<std::pair<std::string, py::object>> out;
  if (p.shape == Shape::sample) {
    out.emplace_back(p.name, py::reinterpret_borrow<py::object>(args[p.index]));
    return out;
  }
  const bool star = p.shape == Shape::star;
  py::object list = star ? py::reinterpret_borrow<py::object>(args.star())
                         : samples_of(args[p.index], m);
  const Py_ssize_t n = PyList_Check(list.ptr()) ? PyList_GET_SIZE(list.ptr())
                                                : PyTuple_GET_SIZE(list.ptr());
  for (Py_ssize_t j = 0; j < n; ++j) {
    std::string where = p.name + "[" + std::to_string(j) + "]";
    if (star) where = "sample " + std::to_string(j + 1) + " (" + where + ")";
    out.emplace_back(where, item(list, j));
  }
  return out;
}

// Whether every value of a sample lies below `limit` in magnitude, read
// without running any code: a list or tuple of floats and ints, or a numpy
// array or pandas Series (exactly those types) of float64 values, or of ints,
// bools or narrower floats, which no limit past 3.5e38 needs to read. False
// for any other sample and for a value that is not finite. `most`: only the
// first so many values of a list, a tuple or a float64 array are read (a
// range is read by its ends).
bool all_below(py::handle sample, const Modules& m, double limit,
               Py_ssize_t most = PY_SSIZE_T_MAX) {
  PyObject* d = sample.ptr();
  if (PyList_Check(d) || PyTuple_Check(d)) {
    const bool is_list = PyList_Check(d);
    const Py_ssize_t n = std::min(most, is_list ? PyList_GET_SIZE(d) : PyTuple_GET_SIZE(d));
    for (Py_ssize_t i = 0; i < n; ++i) {
      PyObject* v = is_list ? PyList_GET_ITEM(d, i) : PyTuple_GET_ITEM(d, i);
      double magnitude;
      if (PyFloat_CheckExact(v)) {
        magnitude = std::fabs(PyFloat_AS_DOUBLE(v));
      } else if (PyLong_CheckExact(v)) {
        int overflow = 0;
        const long long k = PyLong_AsLongLongAndOverflow(v, &overflow);
        if (overflow != 0) return false;
        magnitude = std::fabs(static_cast<double>(k));
      } else {
        return false;
      }
      if (!(magnitude < limit)) return false;
    }
    return true;
  }
  if (PyRange_Check(d)) {
    // its values lie between its first and its last
    const Py_ssize_t n = PyObject_Length(d);
    if (n < 0) {
      if (!PyErr_ExceptionMatches(PyExc_OverflowError)) rethrow();
      PyErr_Clear();
      return false;
    }
    for (Py_ssize_t i : {Py_ssize_t{0}, n - 1}) {
      if (n == 0) break;
      py::object end = steal(PySequence_GetItem(d, i));
      const double magnitude = std::fabs(PyLong_AsDouble(end.ptr()));
      if (PyErr_Occurred()) {
        if (!PyErr_ExceptionMatches(PyExc_OverflowError)) rethrow();
        PyErr_Clear();
        return false;
      }
      if (!(magnitude < limit)) return false;
    }
    return true;
  }
  py::object values;
  if (m.ndarray && Py_TYPE(d) == reinterpret_cast<PyTypeObject*>(m.ndarray.ptr())) {
    values = py::reinterpret_borrow<py::object>(sample);
  } else if (m.series && Py_TYPE(d) == reinterpret_cast<PyTypeObject*>(m.series.ptr())) {
    values = sample.attr(PEL_ID("values"));
    if (!m.ndarray || Py_TYPE(values.ptr()) != reinterpret_cast<PyTypeObject*>(m.ndarray.ptr()))
      return false;
  } else {
    return false;
  }
  Py_buffer view;
  if (PyObject_GetBuffer(values.ptr(), &view, PyBUF_RECORDS_RO) < 0) {
    if (!PyErr_ExceptionMatches(PyExc_Exception) || PyErr_ExceptionMatches(PyExc_MemoryError))
      rethrow();
    PyErr_Clear();
    return false;
  }
  Release release([&] { PyBuffer_Release(&view); });
  if (view.ndim != 1 || !view.format) return false;
  if (native_float64(view)) {
    const Py_ssize_t stride = view.strides ? view.strides[0] : 8;
    return doubles_below(static_cast<const char*>(view.buf), std::min(most, view.shape[0]),
                         stride, limit);
  }
  // Ints of up to 64 bits, bools and floats of up to 32 bits lie below any
  // limit past 3.5e38, whatever their byte order.
  const char* f = view.format;
  if (*f != '\0' && std::strchr("@=<>!", *f)) ++f;
  return limit > 3.5e38 && *f != '\0' && f[1] == '\0' && std::strchr("?bBhHiIlLqQef", *f);
}

// One sample of a data parameter read as doubles, in its order, for the
// sums below; `read` false where its values are not all read so.
struct SummedSample {
  std::string where;
  py::object items;  // the values, held while their doubles are looked at
  std::vector<double> values;
  bool read = false;
  bool floats = true;    // every value a float: no int summed exactly
  double sum = 0.0;      // sum(x), as the builtin sum adds floats
  double mean = 0.0;
  double squares = 0.0;  // sum((v - mean) ** 2 for v in x)
};

// The longest range whose values are read here: a longer one, of values
// too large to bound its sums without them, is left to the body.
constexpr Py_ssize_t kRangeRead = Py_ssize_t{1} << 24;

// A sequence of a type written in C that the body reads through its
// iteration as a sample (an array.array, a range, a memoryview): reading it
// runs no code of the caller's. Texts and containers of pairs excluded.
bool c_sequence_of_numbers(PyObject* d) {
  if (PyUnicode_Check(d) || PyBytes_Check(d) || PyByteArray_Check(d)) return false;
  if (!PyType_HasFeature(Py_TYPE(d), Py_TPFLAGS_IMMUTABLETYPE) || !PySequence_Check(d))
    return false;
  if (!PyRange_Check(d)) return true;
  const Py_ssize_t n = PyObject_Length(d);
  if (n < 0) {
    // a range longer than a Py_ssize_t can count
    if (!PyErr_ExceptionMatches(PyExc_OverflowError)) rethrow();
    PyErr_Clear();
    return false;
  }
  return n <= kRangeRead;
}

// The values of a sample as doubles. Values that are not floats are read
// through float() from a tuple of their own (a caller's code then changes
// nothing read here); a value float() refuses leaves the sample to the body.
bool read_doubles(py::handle sample, const Modules& m, SummedSample& out) {
  py::object list = items_of_sample(sample, m);
  if (!list && c_sequence_of_numbers(sample.ptr()))
    list = steal(PySequence_Tuple(sample.ptr()));
  if (!list) return false;
  py::object items = PyTuple_Check(list.ptr()) ? list : steal(PySequence_Tuple(list.ptr()));
  const Py_ssize_t n = PyTuple_GET_SIZE(items.ptr());
  out.values.resize(static_cast<std::size_t>(n));
  for (Py_ssize_t i = 0; i < n; ++i) {
    PyObject* e = PyTuple_GET_ITEM(items.ptr(), i);
    out.floats = out.floats && PyFloat_CheckExact(e);
    const double d = PyFloat_CheckExact(e) ? PyFloat_AS_DOUBLE(e) : PyFloat_AsDouble(e);
    if (d == -1.0 && PyErr_Occurred()) {
      if (!PyErr_ExceptionMatches(PyExc_Exception) || PyErr_ExceptionMatches(PyExc_MemoryError))
        rethrow();
      PyErr_Clear();
      return false;
    }
    if (!std::isfinite(d)) return false;  // refused or computed with by the checks above
    out.values[static_cast<std::size_t>(i)] = d;
  }
  out.items = items;
  return true;
}

// The sum of the squares (v - centre) ** 2, by += in order, as the body's
// float powers form them. `overflows`: whether a finite distance has a
// square beyond a float's range (the body's float power raises
// OverflowError on it).
double squares_about(const std::vector<double>& values, double centre, bool& overflows) {
  double total = 0.0;
  for (double v : values) {
    const double d = v - centre;
    const double q = d * d;
    overflows = overflows || (std::isfinite(d) && !std::isfinite(q));
    total += q;
  }
  return total;
}

[[noreturn]] void refuse_sum(const std::string& where, const char* sum) {
  Found found;
  found.fault = Fault::sums;
  found.sum = sum;
  refuse(where, found);
}

// A value of `s` whose squared distance from one of `centres` alone leaves a
// float's range: the farthest of them, named with the centre it is far from.
void refuse_square(const SummedSample& s, std::initializer_list<double> centres) {
  Found found;
  double distance = 0.0;
  for (double c : centres) {
    for (std::size_t i = 0; i < s.values.size(); ++i) {
      const double d = s.values[i] - c;
      if (!std::isfinite(d) || std::isfinite(d * d) || std::fabs(d) <= distance) continue;
      distance = std::fabs(d);
      found.position = static_cast<Py_ssize_t>(i);
      found.centre = c;
    }
  }
  if (found.position < 0) return;
  found.fault = Fault::square;
  found.value = item(s.items, found.position);
  refuse(s.where, found);
}

// Below this sum of squared distances from the mean a response with spread
// has lost digits: the squares of its distances fall among the subnormal
// floats (below about 2.2e-308), or to 0, and the residual mean square of a
// multiple regression, formed from them, comes out 0 (its t and F infinite)
// or off in its leading digits. Above it, the rounding of the subnormal
// squares of some values costs less than 2^-70 of the sum per value.
constexpr double kSquaresFloor = 0x1p-1000;
// Values that differ, one of them this large or larger, are at least its
// unit in the last place apart (about 1e-116): their squared distances, and
// the variances formed from them, are far from vanishing.
constexpr double kTinyValues = 1e-100;
// Welch's degrees of freedom divide by the squares of the variances of the
// means, fourth powers of the spread: they vanish for spreads below about
// 1e-77, which values of 1e-40 or more cannot have.
constexpr double kTinyForWelch = 1e-40;

// A sample of small values read as doubles, and what the body's own
// arithmetic makes of it: Mean(x) = sum(x) / len(x), the builtin sums of
// (v - Mean(x)) ** 2 (the float power: the platform pow), Var(x) = that sum
// / (len(x) - 1), Std(x) = math.sqrt(Var(x)).
struct Spread {
  SummedSample s;
  bool differ = false;  // whether its values differ at all
  double var = 0.0;
  double sd = 0.0;
};

bool read_spread(const std::string& where, py::handle sample, const Modules& m, Spread& out) {
  out.s.where = where;
  if (!read_doubles(sample, m, out.s)) return false;
  const std::vector<double>& v = out.s.values;
  if (v.empty()) return true;
  BuiltinSum sum;
  for (double x : v) sum.add(x);
  out.s.mean = sum.result() / static_cast<double>(v.size());
  BuiltinSum squares;
  for (double x : v) {
    const double d = x - out.s.mean;
    squares.add(d == 0.0 ? 0.0 : std::pow(std::fabs(d), 2.0));
    out.differ = out.differ || x != v.front();
  }
  out.s.squares = squares.result();
  if (v.size() > 1) {
    out.var = out.s.squares / static_cast<double>(v.size() - 1);
    out.sd = std::sqrt(out.var);
  }
  return std::isfinite(out.s.squares);
}

double square_of(double d) { return d == 0.0 ? 0.0 : std::pow(std::fabs(d), 2.0); }

// Whether a sample lies wholly below `limit` in magnitude: its first value
// tells most data apart without a pass over the rest.
bool tiny(py::handle sample, const Modules& m, double limit) {
  return all_below(sample, m, limit, 1) && all_below(sample, m, limit);
}

[[noreturn]] void refuse_vanished(const Row& row, const std::string& where, bool plural,
                                  const char* what, const char* needs) {
  raise_format(PyExc_ZeroDivisionError,
               "%s(): %s %s values so close together that %s out 0 in a float (the "
               "squares of their distances vanish): %s; rescale the values first, for "
               "example multiply them by a power of 10",
               row.name, where.c_str(), plural ? "hold" : "holds", what, needs);
}

// Values that differ but so little that what the statistic divides by comes
// out 0 in a float (values about 1e-160 apart, or closer), refused before
// anything is printed or prompted for with ZeroDivisionError, the error of
// that division, naming the sample. What the divisor is, and so which
// samples count, is the plan's Divisor; the divisor is formed from the
// values as the body forms it. A spread of 0 that nothing divides by (the
// first sample of a variance ratio, one sample of two beside another with
// spread, the groups of the studentized range looked up in its table)
// computes as Python's arithmetic does. Two rules judge the samples instead:
// - the response of a multiple regression's report, where its squares add
//   up to less than kSquaresFloor: its residual mean square, formed from
//   them, comes out 0 (its t and F infinite, with a verdict on them) or off
//   in its leading digits;
// - the simple regression and the correlations, where every squared
//   distance of x or y from its mean comes out 0.
// Data of ordinary size is told by its first values: nothing more is read.
void refuse_vanishing_divisor(const Row& row, const Plan& plan, const Args& args,
                              const Modules& m) {
  const Divisor divisor = plan.divisor;
  if (divisor == Divisor::none) return;
  const double limit = divisor == Divisor::welch ? kTinyForWelch : kTinyValues;
  // The samples that count, and whether any of them is small enough.
  std::vector<std::pair<std::string, py::object>> named;
  bool any_tiny = false;
  for (const DataParam& p : plan.params) {
    if (p.shape_only || p.containers_only) continue;
    if (p.shape != Shape::star && p.index >= args.size()) continue;
    if (divisor == Divisor::response && p.name != "y") continue;
    for (auto& one : named_samples(p, args, m)) {
      any_tiny = any_tiny || tiny(one.second, m, limit);
      named.push_back(std::move(one));
    }
  }
  if (!any_tiny) return;
  // Every sample that counts, read; one that is not read as finite numbers
  // leaves the call to the body.
  std::vector<Spread> spreads(named.size());
  for (std::size_t i = 0; i < named.size(); ++i)
    if (!read_spread(named[i].first, named[i].second, m, spreads[i])) return;
  auto first_differing = [&]() -> const Spread* {
    for (const Spread& s : spreads)
      if (s.differ) return &s;
    return nullptr;
  };
  // two samples of two values or more, the values of one of them differing
  const bool two = spreads.size() == 2 && first_differing() &&
                   spreads[0].s.values.size() > 1 && spreads[1].s.values.size() > 1;
  switch (divisor) {
    case Divisor::variance:
    case Divisor::last_variance: {
      // Std(x): each sample's, or the divisor's alone (the last sample)
      const std::size_t from = divisor == Divisor::last_variance ? spreads.size() - 1 : 0;
      for (std::size_t i = from; i < spreads.size(); ++i) {
        const Spread& s = spreads[i];
        if (s.differ && s.s.values.size() > 1 && s.var == 0.0)
          refuse_vanished(row, s.s.where, false, "their variance comes",
                          "the statistic would take their spread for 0");
      }
      return;
    }
    case Divisor::welch: {
      if (!two) return;
      const Spread& x = spreads[0];
      const Spread& y = spreads[1];
      const double nx = static_cast<double>(x.s.values.size());
      const double ny = static_cast<double>(y.s.values.size());
      // v(s) = Std(s) ** 2 / len(s)
      const double vx = square_of(x.sd) / nx;
      const double vy = square_of(y.sd) / ny;
      const std::string both = x.s.where + " and " + y.s.where;
      if (vx + vy == 0.0)
        refuse_vanished(row, both, true, "the variances of their means come",
                        "the statistic divides by their spread");
      const double qx = square_of(vx) / (nx - 1);
      const double qy = square_of(vy) / (ny - 1);
      if (qx + qy == 0.0)
        refuse_vanished(row, both, true,
                        "the sum of the squared variances of their means comes",
                        "the degrees of freedom divide by it");
      return;
    }
    case Divisor::pooled: {
      if (!two) return;
      const std::size_t nx = spreads[0].s.values.size(), ny = spreads[1].s.values.size();
      // ((len(x) - 1) * s2(x) + (len(y) - 1) * s2(y)) / df, by
      // (1 / len(x) + 1 / len(y)); s2 is Std ** 2 or Var, both 0 together
      const double psv = (static_cast<double>(nx - 1) * spreads[0].var +
                          static_cast<double>(ny - 1) * spreads[1].var) /
                         static_cast<double>(nx + ny - 2);
      const double scaled = (1.0 / static_cast<double>(nx) + 1.0 / static_cast<double>(ny)) * psv;
      if (scaled == 0.0)
        refuse_vanished(row, spreads[0].s.where + " and " + spreads[1].s.where, true,
                        "their pooled variance comes", "the statistic divides by it");
      return;
    }
    case Divisor::differences: {
      if (spreads.size() != 2) return;
      const std::vector<double>& a = spreads[0].s.values;
      const std::vector<double>& b = spreads[1].s.values;
      if (a.size() != b.size() || a.size() < 2) return;
      std::vector<double> d(a.size());
      for (std::size_t i = 0; i < d.size(); ++i) d[i] = a[i] - b[i];
      const std::string name = "the differences " + spreads[0].s.where + " - " +
                               spreads[1].s.where;
      BuiltinSum sum;
      for (double v : d) sum.add(v);
      const double mean = sum.result() / static_cast<double>(d.size());
      BuiltinSum squares;
      bool differ = false;
      for (double v : d) {
        squares.add(square_of(v - mean));
        differ = differ || v != d.front();
      }
      if (differ && squares.result() / static_cast<double>(d.size() - 1) == 0.0)
        raise_format(PyExc_ZeroDivisionError,
                     "%s(): %s are so close together that their variance comes out 0 in a "
                     "float (the squares of their distances vanish): the statistic divides "
                     "by their spread; rescale the values first, for example multiply them "
                     "by a power of 10",
                     row.name, name.c_str());
      return;
    }
    case Divisor::within: {
      // MSE = SSE / (N - k), SSE the builtin sum over the groups of
      // (len(a) - 1) * Std(a) ** 2 (0.0 for a group of one value)
      const Spread* varies = first_differing();
      if (!varies) return;
      BuiltinSum sse;
      std::size_t count = 0;
      for (const Spread& s : spreads) {
        const std::size_t n = s.s.values.size();
        count += n;
        sse.add(n == 1 ? 0.0 : static_cast<double>(n - 1) * square_of(s.sd));
      }
      if (count <= spreads.size()) return;  // no error degrees of freedom
      if (sse.result() / static_cast<double>(count - spreads.size()) == 0.0)
        refuse_vanished(row, varies->s.where, false,
                        "the error mean square within the groups comes",
                        "the statistic would take the spread within the groups for 0");
      return;
    }
    case Divisor::squares: {
      for (const Spread& s : spreads)
        if (s.differ && s.s.squares == 0.0)
          raise_format(PyExc_ZeroDivisionError,
                       "%s holds values so close together that the squares of their "
                       "distances from their mean vanish in a float (each comes out 0): the "
                       "statistic would take their spread for 0; rescale the values first, "
                       "for example multiply them by a power of 10",
                       s.s.where.c_str());
      return;
    }
    case Divisor::response: {
      const Spread* spread = first_differing();
      double within = 0.0;
      for (const Spread& s : spreads) within += s.s.squares;
      if (!spread || !(within < kSquaresFloor)) return;
      py::str shown = py::repr(py::float_(within));
      raise_format(PyExc_ZeroDivisionError,
                   "%s holds values so close together that the squares of their distances "
                   "from their mean vanish in a float (their sum comes out %U; the statistic "
                   "needs it above about 1e-301, where a float still holds all its digits): it "
                   "would divide by a spread of 0, or by one that has lost its digits; rescale "
                   "%s first, for example multiply it by a power of 10",
                   spread->s.where.c_str(), shown.ptr(), spread->s.where.c_str());
    }
    case Divisor::none: return;
  }
}

// The sums that the statistic of `plan` forms of its data (the plan's Sums),
// formed here in doubles as the body forms them: where one leaves a float's
// range, the report would print inf or nan, or a verdict on them, or fail in
// the middle. OverflowError naming the sample: a value whose squared
// distance from a mean alone leaves the range, or else the sum that does.
// Values all below kSumsInRange in magnitude (the scan of the values has
// found most samples so) form no such sum: nothing more is read then. A
// sample whose values are not all read as finite floats is left to the body.
void refuse_overflowing_sums(const Plan& plan, const Args& args, const Modules& m) {
  std::vector<std::vector<SummedSample>> params;
  bool in_range = true;
  for (const DataParam& p : plan.params) {
    if (p.shape_only || p.containers_only) continue;
    if (p.shape != Shape::star && p.index >= args.size()) continue;
    if ((plan.sums == Sums::response || plan.sums == Sums::r_squared) && p.name != "y")
      continue;
    params.emplace_back();
    for (auto& named : named_samples(p, args, m)) {
      SummedSample s;
      s.where = named.first;
      s.items = named.second;
      if (in_range) {
        bool scanned = false;
        for (const py::object& v : m.sums_in_range) scanned = scanned || v.is(named.second);
        in_range = scanned || all_below(named.second, m, kSumsInRange);
      }
      params.back().push_back(std::move(s));
    }
  }
  if (in_range) return;
  // Each sample: its sum and its mean.
  for (auto& samples : params) {
    for (SummedSample& s : samples) {
      py::object given = s.items;
      s.read = read_doubles(given, m, s) && !s.values.empty();
      if (!s.read) continue;
      BuiltinSum sum;
      for (double v : s.values) sum.add(v);
      s.sum = sum.result();
      s.mean = s.sum / static_cast<double>(s.values.size());
      bool overflows = !std::isfinite(s.sum);
      if (overflows && !s.floats) {
        // The builtin sum adds ints exactly until a float comes: its own sum,
        // and the float of its mean, tell.
        try {
          py::object count = py_int(static_cast<Py_ssize_t>(s.values.size()));
          py::object mean = true_div(py_sum(s.items), count);
          s.mean = PyFloat_AsDouble(mean.ptr());
          if (s.mean == -1.0 && PyErr_Occurred()) rethrow();
          overflows = !std::isfinite(s.mean);
        } catch (py::error_already_set& e) {
          if (!e.matches(PyExc_OverflowError)) throw;
          overflows = true;
        }
      }
      // paired samples are summed only as their differences
      if (overflows && plan.sums != Sums::paired) refuse_sum(s.where, "the sum of its values");
    }
  }
  const bool pooled = plan.sums == Sums::pooled;
  // Groups: the mean of all of them, from the sum of all their values.
  std::vector<double> grand(params.size(), NAN);
  for (std::size_t k = 0; pooled && k < params.size(); ++k) {
    BuiltinSum sum;
    std::size_t count = 0;
    bool all_read = true, floats = true;
    for (const SummedSample& s : params[k]) {
      all_read = all_read && s.read;
      if (!all_read) break;
      for (double v : s.values) sum.add(v);
      count += s.values.size();
      floats = floats && s.floats;
      // ints among them are added exactly: that sum is left to the body
      if (!std::isfinite(sum.result()) && !floats) all_read = false;
      if (!std::isfinite(sum.result()) && floats)
        refuse_sum(s.where, "the sum of the values of all the groups, up to this one,");
    }
    if (all_read && count > 0) grand[k] = sum.result() / static_cast<double>(count);
  }
  // Each sample: the squares about its mean, and for groups about the mean
  // of all of them, with the squares of the group means about it by size.
  const bool squares = plan.sums != Sums::means && plan.sums != Sums::observed &&
                       plan.sums != Sums::counts && plan.sums != Sums::paired;
  for (std::size_t k = 0; k < params.size() && squares; ++k) {
    const bool groups = pooled && std::isfinite(grand[k]);
    double total = 0.0, between = 0.0, within = 0.0;
    for (SummedSample& s : params[k]) {
      if (!s.read) continue;
      bool overflows = false;
      s.squares = squares_about(s.values, s.mean, overflows);
      const double about_grand = groups ? squares_about(s.values, grand[k], overflows) : 0.0;
      if (overflows) {
        if (groups)
          refuse_square(s, {s.mean, grand[k]});
        else
          refuse_square(s, {s.mean});
      }
      if (!std::isfinite(s.squares))
        refuse_sum(s.where, "the sum of the squares of its values' distances from their mean");
      if (!groups) continue;
      total += about_grand;
      const double d = s.mean - grand[k];
      between += static_cast<double>(s.values.size()) * (d * d);
      within += s.squares;
      if (!std::isfinite(total))
        refuse_sum(s.where,
                   "the sum of the squares of the distances from the mean of all the groups, "
                   "up to this group,");
      if (!std::isfinite(between))
        refuse_sum(s.where,
                   "the sum of the squares of the group means' distances from the mean of all "
                   "the groups, by group size,");
      if (!std::isfinite(within))
        refuse_sum(s.where, "the sum of the squares within the groups, up to this group,");
    }
  }
  // A table of counts: the square of its total, n * n, which the expected
  // probabilities divide by.
  if (plan.sums == Sums::counts) {
    double total = 0.0;
    for (auto& samples : params) {
      for (const SummedSample& s : samples) {
        if (!s.read) return;
        total += s.sum;
        if (!std::isfinite(total * total))
          refuse_sum(s.where, "the square of the total of the counts, up to this row,");
      }
    }
  }
  // Two samples of their own parameters (x and y): the difference of their
  // means, their squares together, and the variances of their means.
  const bool two = params.size() == 2 && params[0].size() == 1 && params[1].size() == 1 &&
                   params[0][0].read && params[1][0].read;
  if (!two) return;
  const SummedSample& x = params[0][0];
  const SummedSample& y = params[1][0];
  const std::string both = x.where + " and " + y.where;
  if ((plan.sums == Sums::means || plan.sums == Sums::two || plan.sums == Sums::welch) &&
      !std::isfinite(x.mean - y.mean))
    refuse_sum(both, "the difference of their means");
  if (plan.sums == Sums::two && !std::isfinite(x.squares + y.squares))
    refuse_sum(both, "the pooled sum of the squares of their distances from their means");
  const double nx = static_cast<double>(x.values.size());
  const double ny = static_cast<double>(y.values.size());
  if (plan.sums == Sums::welch && nx > 1 && ny > 1) {
    const double vx = x.squares / (nx - 1) / nx;
    const double vy = y.squares / (ny - 1) / ny;
    const double num = (vx + vy) * (vx + vy);
    const double den = vx * vx / (nx - 1) + vy * vy / (ny - 1);
    if (!std::isfinite(num) || !std::isfinite(den))
      refuse_sum(both,
                 "the square of the sum of the variances of their means, which the degrees of "
                 "freedom take,");
  }
  // Values and their frequencies: the sum of the products of the pairs.
  if (plan.sums == Sums::products && x.values.size() == y.values.size()) {
    double total = 0.0;
    for (std::size_t i = 0; i < x.values.size(); ++i) total += x.values[i] * y.values[i];
    if (!std::isfinite(total)) refuse_sum(both, "the sum of the products of the pairs");
  }
  // Observed and expected counts: (x[i] - y[i]) ** 2 / y[i], and their sum.
  if (plan.sums == Sums::observed && x.values.size() == y.values.size()) {
    double total = 0.0;
    for (std::size_t i = 0; i < x.values.size(); ++i) {
      const double d = x.values[i] - y.values[i];
      if (!std::isfinite(d * d))
        refuse_sum(both, "the square of the difference of an observed and an expected count");
      if (y.values[i] != 0.0) total += d * d / y.values[i];  // no count: refused later
    }
    if (!std::isfinite(total))
      refuse_sum(both, "the sum of the squared differences over the expected counts");
  }
  // The differences of the pairs, their sum and the squares about their mean.
  if (plan.sums == Sums::paired && x.values.size() == y.values.size()) {
    std::vector<double> d(x.values.size());
    BuiltinSum sum;
    for (std::size_t i = 0; i < d.size(); ++i) {
      d[i] = x.values[i] - y.values[i];
      if (!std::isfinite(d[i])) refuse_sum(both, "the difference of a pair");
      sum.add(d[i]);
    }
    const double total = sum.result();
    if (!std::isfinite(total)) refuse_sum(both, "the sum of the differences of the pairs");
    bool overflows = false;
    const double squares = squares_about(d, total / static_cast<double>(d.size()), overflows);
    if (!std::isfinite(squares))
      refuse_sum(both,
                 "the sum of the squares of the differences' distances from their mean");
  }
}

// --- statistics of the data and the numbers of a hypothesis --------------------------------
//
// A statistic formed from the data and one number of the call (a variance
// to test against, a known deviation), or from two samples' variances, can
// leave a float's range although every sum of the data stays within it: a
// hypothesised variance of 1e-300, a known deviation of 1e-310, two samples
// in units 1e210 apart. The report would print inf and decide on it. The
// statistic is formed here in doubles as the body forms it, and where it
// leaves the range, OverflowError naming the arguments, before the first
// line. Ordinary data is told safe by bounds alone, without reading it
// again: values below kSumsInRange (the scan of the values found most
// samples so) and numbers of a hypothesis of ordinary size bound the
// statistic far below the largest float.

// A number of the call as the statistic's float arithmetic takes it (a
// Decimal as its float): false where it is no finite real number, which the
// checks of the parameters refuse after these.
bool finite_number(py::handle v, double& out) {
  if (!v) return false;
  py::object value = decimal_as_float(v);
  return real_number(value, out) && std::isfinite(out);
}

// The argument of `row` called `name`, or an empty handle.
py::handle argument_named(const Row& row, const Args& args, const char* name) {
  std::size_t k = 0;
  for (const std::string& p : split_words(row.signature, ',')) {
    if (p == name) return k < args.size() ? args[k] : py::handle();
    ++k;
  }
  return py::handle();
}

// Whether every value of a sample lies below kSumsInRange in magnitude: as
// the scan of its values found it, or else read here (forms the scan does
// not bound).
bool sums_in_range(py::handle sample, const Modules& m) {
  for (const py::object& v : m.sums_in_range)
    if (v.is(sample)) return true;
  return all_below(sample, m, kSumsInRange);
}

// Mean(x), and sum((v - Mean(x)) ** 2 for v in x) where `squares`, as the
// module's own Mean and Var form them: replayed exactly on a sample of plain
// floats or ints, formed in doubles by the builtin sum's rounding otherwise.
// False where the values cannot be read as finite floats (the body then
// meets them), for an empty sample, and where a square leaves the range
// (the body's float power raises OverflowError on it).
struct Moments {
  std::size_t n = 0;
  double mean = 0.0;
  double squares = 0.0;
};

bool moments_of(py::handle sample, const Modules& m, bool squares, Moments& out) {
  Sample exact;
  if (read_sample(sample, exact)) {
    out.n = exact.size();
    out.mean = sample_mean(exact);
    return !squares || squared_deviations_about(exact, out.mean, out.squares);
  }
  SummedSample s;
  if (!read_doubles(sample, m, s) || s.values.empty()) return false;
  out.n = s.values.size();
  BuiltinSum sum;
  for (double v : s.values) sum.add(v);
  out.mean = sum.result() / static_cast<double>(out.n);
  if (!squares) return true;
  BuiltinSum total;
  for (double v : s.values) {
    double square = 0.0;
    if (!float_square(v - out.mean, square)) return false;
    total.add(square);
  }
  out.squares = total.result();
  return std::isfinite(out.squares);
}

// Std(x) ** 2, as math.sqrt(Var(x)) ** 2, and the number of values in `n`;
// false for fewer than two values (Var divides by zero) and where it cannot
// be formed.
bool std_squared(py::handle sample, const Modules& m, double& out, std::size_t& n) {
  Moments x;
  if (!moments_of(sample, m, true, x) || x.n < 2) return false;
  n = x.n;
  const double sd = std::sqrt(x.squares / static_cast<double>(x.n - 1));
  return float_square(sd, out);
}

// Below this a first value tells nothing of a sample's spread; from it on,
// values that differ at all lie at least 2^-54 of it apart, and the square
// of half that over 2^63 values leaves a variance above 8e-153: a variance
// of a sample below kSumsInRange (8e150 at most) over it stays below 1e303.
// Arrays of ints, bools and narrower floats, which all_below does not read
// against so small a limit, hold no two values closer than 1.4e-45.
constexpr double kSpreadFloor = 1e-50;
// A hypothesised variance from which on (len(x) - 1) * Std(x) ** 2 / v of a
// sample below kSumsInRange (at most 2^63 * 8e150) stays below 1e270.
constexpr double kVarianceFloor = 1e-100;

[[noreturn]] void refuse_statistic(const Row& row, const char* statistic, const std::string& of,
                                   double value, const char* advice) {
  py::str shown = py::repr(py::float_(value));
  raise_format(PyExc_OverflowError,
               "%s(): the statistic %s of %s leaves a float's range (it comes out %U; a float "
               "holds values up to about 1.8e308): %s",
               row.name, statistic, of.c_str(), shown.ptr(), advice);
}

std::string shown_argument(const char* name, py::handle v) {
  return std::string(name) + " = " + py::cast<std::string>(py::repr(v));
}

// Std(x) ** 2 / Std(y) ** 2 of FVar2_*.
void refuse_variance_ratio(const Row& row, const Plan& plan, const Args& args,
                           const Modules& m) {
  if (plan.params.size() != 2) return;
  py::handle x = args[plan.params[0].index], y = args[plan.params[1].index];
  if (sums_in_range(x, m) && sums_in_range(y, m) &&
      all_below(y, m, INFINITY, 1) && !all_below(y, m, kSpreadFloor, 1))
    return;
  if (!own_functions({"Std", "Var", "Mean"}) || !own_math_sqrt()) return;
  double vx = 0.0, vy = 0.0;
  std::size_t nx = 0, ny = 0;
  if (!std_squared(x, m, vx, nx) || !std_squared(y, m, vy, ny) || vy == 0.0) return;
  const double F = vx / vy;
  if (std::isfinite(F)) return;
  refuse_statistic(row, "F = Std(x) ** 2 / Std(y) ** 2", "x and y", F,
                   "their variances lie further apart than a float can tell; check that x and "
                   "y are measured in the same unit");
}

// (len(x) - 1) * Std(x) ** 2 / v of ChiVar_*.
void refuse_variance_against(const Row& row, const Plan& plan, const Args& args,
                             const Modules& m) {
  py::handle x = args[plan.params[0].index];
  py::handle given = argument_named(row, args, "v");
  double v = 0.0;
  if (!finite_number(given, v) || !(v > 0.0)) return;
  if (v >= kVarianceFloor && sums_in_range(x, m)) return;
  if (!own_functions({"Std", "Var", "Mean"}) || !own_math_sqrt()) return;
  double variance = 0.0;
  std::size_t n = 0;
  if (!std_squared(x, m, variance, n)) return;
  const double chi = static_cast<double>(n - 1) * variance / v;
  if (std::isfinite(chi)) return;
  refuse_statistic(row, "(len(x) - 1) * Std(x) ** 2 / v", "x and " + shown_argument("v", given),
                   chi,
                   "the hypothesised variance v is too small for the spread of x; check that x "
                   "and v are in the same unit (v is a variance, the square of a standard "
                   "deviation)");
}

// (Mean(x) - m) / (s / math.sqrt(len(x))) of Z1_*, and
// (Mean(x) - Mean(y)) / math.sqrt(xs ** 2 / len(x) + ys ** 2 / len(y)) of
// Z2_*. A standard error that underflows to 0 is the body's
// ZeroDivisionError, which says so.
void refuse_z_statistic(const Row& row, const Plan& plan, const Args& args, const Modules& m) {
  const bool two = plan.params.size() == 2;
  py::handle x = args[plan.params[0].index];
  py::handle y = two ? args[plan.params[1].index] : py::handle();
  const Py_ssize_t nx = PyObject_Length(x.ptr());
  const Py_ssize_t ny = two ? PyObject_Length(y.ptr()) : 1;
  if (nx < 1 || ny < 1) {
    if (PyErr_Occurred()) {
      if (!PyErr_ExceptionMatches(PyExc_Exception) || PyErr_ExceptionMatches(PyExc_MemoryError))
        rethrow();
      PyErr_Clear();
    }
    return;
  }
  double centre = 0.0, se = 0.0;
  std::string of;
  if (two) {
    py::handle gx = argument_named(row, args, "xs"), gy = argument_named(row, args, "ys");
    double xs = 0.0, ys = 0.0;
    if (!finite_number(gx, xs) || !finite_number(gy, ys)) return;
    // xs ** 2: a float's power raises OverflowError past the range, an
    // int's is exact and divided by len(x) as a true division
    const double vx = PyLong_Check(gx.ptr()) ? xs * (xs / static_cast<double>(nx))
                                             : xs * xs / static_cast<double>(nx);
    const double vy = PyLong_Check(gy.ptr()) ? ys * (ys / static_cast<double>(ny))
                                             : ys * ys / static_cast<double>(ny);
    for (const auto& [name, given, variance] :
         {std::make_tuple("xs", gx, vx), std::make_tuple("ys", gy, vy)}) {
      if (std::isfinite(variance)) continue;
      py::str shown = py::repr(given);
      raise_format(PyExc_OverflowError,
                   "%s(): %s = %U: its square, the variance %s ** 2 of the standard error, "
                   "leaves a float's range (a float holds values up to about 1.8e308): check "
                   "that x, y, xs and ys are in the same unit",
                   row.name, name, shown.ptr(), name);
    }
    se = std::sqrt(vx + vy);
    std::string deviations = shown_argument("xs", gx);
    deviations += " and " + shown_argument("ys", gy);
    of = "x, y, " + deviations;
    if (!std::isfinite(se))
      raise_format(PyExc_OverflowError,
                   "%s(): %s: the variances of the standard error, xs ** 2 / len(x) and "
                   "ys ** 2 / len(y), add up beyond a float's range (a float holds values up "
                   "to about 1.8e308): check that x, y, xs and ys are in the same unit",
                   row.name, deviations.c_str());
  } else {
    py::handle gm = argument_named(row, args, "m"), gs = argument_named(row, args, "s");
    double s = 0.0;
    if (!finite_number(gm, centre) || !finite_number(gs, s)) return;
    se = s / std::sqrt(static_cast<double>(nx));
    of = "x, " + shown_argument("m", gm);
    of += " and " + shown_argument("s", gs);
  }
  if (se == 0.0 || !std::isfinite(se)) return;
  // The means lie below kSumsInRange (and a hair) where the values do.
  const bool in_range = sums_in_range(x, m) && (!two || sums_in_range(y, m));
  const double bound = ((two ? 2.0 : 1.0) * kSumsInRange * (1.0 + 1e-9) + std::fabs(centre)) /
                       std::fabs(se);
  if (in_range && bound < 1e307) return;
  if (!own_functions({"Mean"})) return;
  Moments mx, my;
  if (!moments_of(x, m, false, mx) || (two && !moments_of(y, m, false, my))) return;
  const double difference = two ? mx.mean - my.mean : mx.mean - centre;
  const double Z = difference / se;
  if (std::isfinite(Z)) return;
  refuse_statistic(row,
                   two ? "(Mean(x) - Mean(y)) / math.sqrt(xs ** 2 / len(x) + ys ** 2 / len(y))"
                       : "(Mean(x) - m) / (s / math.sqrt(len(x)))",
                   of, Z,
                   two ? "check that x, y, xs and ys are in the same unit"
                       : "check that x, m and s are in the same unit");
}

// The statistics above, for the functions that form them.
void refuse_statistic_beyond_range(const Row& row, const Plan& plan, const Args& args,
                                   const Modules& m) {
  if (plan.statistic == Statistic::none || plan.params.empty()) return;
  for (const DataParam& p : plan.params)
    if (p.shape != Shape::sample || p.index >= args.size() || !args[p.index]) return;
  switch (plan.statistic) {
    case Statistic::variance_ratio: refuse_variance_ratio(row, plan, args, m); break;
    case Statistic::against_variance: refuse_variance_against(row, plan, args, m); break;
    case Statistic::z: refuse_z_statistic(row, plan, args, m); break;
    case Statistic::none: break;
  }
}

// A Decimal coefficient (Mix::products) adds and multiplies with the other
// coefficients and with the values of the predictors: where any of them is
// a float (a number that is neither an int nor a Decimal), the fitted values
// would fail after the equation is printed. TypeError naming it.
void refuse_decimal_coefficients(const Row& row, const Plan& plan, const Args& args,
                                 const Modules& m, const py::object& B) {
  if (!B) return;
  py::object decimal;
  Py_ssize_t at = -1;
  for (Py_ssize_t j = 0; j < py_len(B) && at < 0; ++j) {
    py::object v = item(B, j);
    if (is_decimal(v)) decimal = v, at = j;
  }
  if (at < 0) return;
  bool floats = float_coefficients(B);
  for (const DataParam& p : plan.params) {
    for (auto& named : named_samples(p, args, m)) {
      if (floats) break;
      py::object values = items_of_sample(named.second, m);
      if (!values) continue;
      for (Py_ssize_t i = 0; i < py_len(values) && !floats; ++i) {
        py::object v = item(values, i);
        floats = addend_of(v.ptr(), m) == Addend::other;
      }
    }
  }
  if (floats)
    raise_format(PyExc_TypeError,
                 "%s(): B[%zd] = %R is a Decimal, which does not mix with the floats of the "
                 "equation (in B or in x): pass [float(b) for b in B]",
                 row.name, at, decimal.ptr());
}

// A Decimal paired by position with a float (Mix::pairs): the body takes
// the difference of the two, which Python's arithmetic cannot form.
void refuse_decimal_pairs(const Row& row, const Plan& plan, const Args& args,
                          const Modules& m) {
  if (plan.params.size() != 2) return;
  const DataParam& px = plan.params[0];
  const DataParam& py_ = plan.params[1];
  if (px.shape != Shape::sample || py_.shape != Shape::sample) return;
  py::object x = items_of_sample(args[px.index], m);
  py::object y = items_of_sample(args[py_.index], m);
  if (!x || !y) return;
  const Py_ssize_t nx = py_len(x);
  const Py_ssize_t n = std::min(nx, py_len(y));
  for (Py_ssize_t i = 0; i < n; ++i) {
    py::object a = item(x, i);
    py::object b = item(y, i);
    const Addend ka = addend_of(a.ptr(), m);
    const Addend kb = addend_of(b.ptr(), m);
    const bool x_decimal = ka == Addend::decimal && kb == Addend::other;
    if (!x_decimal && !(kb == Addend::decimal && ka == Addend::other)) continue;
    const std::string& name = x_decimal ? px.name : py_.name;
    raise_format(PyExc_TypeError,
                 "%s(): %s[%zd] = %R is a Decimal paired with %s[%zd] = %R, a float: the "
                 "difference of a Decimal and a float cannot be taken; pass the values as "
                 "floats, for example [float(v) for v in %s]",
                 row.name, name.c_str(), i, (x_decimal ? a : b).ptr(),
                 (x_decimal ? py_.name : px.name).c_str(), i, (x_decimal ? b : a).ptr(),
                 name.c_str());
  }
}

}  // namespace

void refuse_unusable_data(const Row& row, const Args& args) {
  const Plan& plan = plan_of(row);
  if (plan.params.empty()) return;
  if (plan.check == Check::none) {
    // The body checks the layout of its groups, by position: a set among
    // them has no order to lay out.
    for (const DataParam& p : plan.params) {
      if (p.shape != Shape::samples || p.index >= args.size()) continue;
      py::handle v = args[p.index];
      if (!PyList_Check(v.ptr()) && !PyTuple_Check(v.ptr())) continue;
      for (Py_ssize_t j = 0; j < PySequence_Fast_GET_SIZE(v.ptr()); ++j) {
        PyObject* sample = PySequence_Fast_GET_ITEM(v.ptr(), j);
        if (PyAnySet_Check(sample))
          refuse_unordered(p.name + "[" + std::to_string(j) + "]", sample);
      }
    }
    return;
  }
  Modules m(plan.check, plan.mix);
  py::object coefficients;
  if (plan.mix == Mix::products) {
    coefficients = coefficients_of(row, args);
    m.float_factors = float_coefficients(coefficients);
  }
  for (const DataParam& p : plan.params) {
    if (p.shape_only) {
      check_shape(row, p, args, m);
    } else if (p.shape == Shape::star) {
      check_samples(row, args.star(), p.name, true, p.containers_only, m);
    } else if (p.shape == Shape::samples) {
      check_samples(row, args[p.index], p.name, false, p.containers_only, m);
    } else {
      // A frame is one sample only where the function takes a frame, and
      // there nothing but a frame is looked into.
      const bool is_frame = m.is(args[p.index].ptr(), m.frame);
      if (p.name == "df" && !is_frame) continue;
      refuse_sample_container(row.name, p.name, args[p.index]);
      // Values counted as given are one sample too: a frame would be
      // counted as its column labels. The dummy coding takes a frame of one
      // column as that column, and refuses a wider one itself.
      if (is_frame && p.containers_only && std::strcmp(row.name, "my_get_dummies") != 0)
        refuse_frame(row.name, p.name, args[p.index]);
      if (p.containers_only) {
        // values counted or coded by position (beside their frequencies,
        // as the rows of the dummies): a set has no order to keep
        if (!plan.any_order && PyAnySet_Check(args[p.index].ptr()))
          refuse_unordered(p.name, args[p.index]);
        continue;
      }
      if (p.name != "df" && is_frame) refuse_frame(row.name, p.name, args[p.index]);
      Found found;
      if (find_in_sample(args[p.index], m, found, true)) refuse(row, p.name, found);
    }
  }
  if (plan.mix == Mix::pairs) refuse_decimal_pairs(row, plan, args, m);
  if (plan.mix == Mix::products) refuse_decimal_coefficients(row, plan, args, m, coefficients);
  if (plan.sums != Sums::none) refuse_overflowing_sums(plan, args, m);
  refuse_vanishing_divisor(row, plan, args, m);
  refuse_statistic_beyond_range(row, plan, args, m);
}

namespace {

// Where the first Decimal of the data is, named as the refusals name it.
bool find_decimal(const Plan& plan, const Args& args, std::string& where, Py_ssize_t& position,
                  py::object& value) {
  const Modules m(plan.check, plan.mix);
  for (const DataParam& p : plan.params) {
    if (p.shape != Shape::star && (p.index >= args.size() || !args[p.index])) continue;
    for (auto& named : named_samples(p, args, m)) {
      py::object values = items_of_sample(named.second, m);
      if (!values) continue;
      for (Py_ssize_t i = 0; i < py_len(values); ++i) {
        py::object v = item(values, i);
        if (!is_decimal(v)) continue;
        where = named.first;
        position = i;
        value = v;
        return true;
      }
    }
  }
  return false;
}

}  // namespace

void explain_decimal_arithmetic(const Row& row, const Args& args) {
  const Plan& plan = plan_of(row);
  if (plan.params.empty() || plan.check == Check::none) return;
  py::object raised = py::reinterpret_steal<py::object>(PyErr_GetRaisedException());
  std::string where;
  Py_ssize_t position = 0;
  py::object value;
  bool found = false;
  try {
    // Only the arithmetic's own refusal of a Decimal beside a float.
    found = is_decimal_float_refusal(raised) &&
            find_decimal(plan, args, where, position, value);
  } catch (py::error_already_set& e) {
    // A Ctrl-C or a lack of memory meanwhile is what the caller gets.
    if (!e.matches(PyExc_Exception) || e.matches(PyExc_MemoryError)) throw;
    found = false;
  }
  if (!found) {
    PyErr_SetRaisedException(raised.release().ptr());
    return;
  }
  PyErr_Format(PyExc_TypeError,
               "%s holds a Decimal at position %zd (counting from 0): %R, which the float "
               "arithmetic of this function cannot take (a Decimal does not mix with floats): "
               "pass the values as floats, for example [float(v) for v in d] for the sample d",
               where.c_str(), position, value.ptr());
}

bool is_keys_or_values_view(PyObject* v) {
  const KindTypes& t = kind_types();
  return of_type(v, t.keys) || of_type(v, t.values);
}

}  // namespace pel
