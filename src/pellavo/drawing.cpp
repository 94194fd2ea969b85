// The values a figure places, checked before it is opened (drawing.hpp).
//
// pyplot decides the kind of an axis by its first value that is not None and
// not a NaN or an infinity: a text makes it an axis of categories, which then
// takes texts only; a date an axis of dates, which takes dates and numbers
// (as days) and None; a number an axis of numbers, whose values are all read
// with float(), None and NaN leaving gaps. pd.NA and pd.NaT are read by none
// of them. seaborn first drops the missing values (None, NaN, pd.NA, NaT),
// then reads what is left the same way, numbers through pd.to_numeric. A
// value of a type for which matplotlib has a converter of its own (registered
// by pandas, or by the caller) is left to that converter.
#include "drawing.hpp"

#include "data_arguments.hpp"
#include "levels.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pel {

namespace {

// The types the values are told apart by, taken once from the packages the
// module imported when it loaded; they live as long as the process.
struct Types {
  PyObject* na;
  PyObject* nat;
  PyObject* floating;
  PyObject* integer;
  PyObject* boolean;
  PyObject* complexfloating;
  PyObject* datetime64;
  PyObject* isnat;
  PyObject* ndarray;
  PyObject* series;
  PyObject* frame;
  PyObject* date;
  PyObject* number;
  PyObject* period;
  PyObject* timedelta;
};

const Types& types() {
  static const Types t = [] {
    Types t;
    t.na = held_attr("pandas", "NA");
    t.nat = held_attr("pandas", "NaT");
    t.floating = held_attr("numpy", "floating");
    t.integer = held_attr("numpy", "integer");
    t.boolean = held_attr("numpy", "bool_");
    t.complexfloating = held_attr("numpy", "complexfloating");
    t.datetime64 = held_attr("numpy", "datetime64");
    t.isnat = held_attr("numpy", "isnat");
    t.ndarray = held_attr("numpy", "ndarray");
    t.series = held_attr("pandas", "Series");
    t.frame = held_attr("pandas", "DataFrame");
    t.date = held_attr("datetime", "date");
    t.number = held_attr("numbers", "Number");
    t.period = held_attr("pandas", "Period");
    t.timedelta = held_attr("datetime", "timedelta");
    return t;
  }();
  return t;
}

inline bool of_type(PyObject* v, PyObject* type) {
  return PyObject_TypeCheck(v, reinterpret_cast<PyTypeObject*>(type));
}

enum class Kind {
  none,       // None
  nan,        // a NaN: float, numpy or Decimal
  signalling, // a Decimal's signalling NaN, which float() and pandas refuse
  nat,        // numpy's datetime64 NaT
  missing,    // pd.NA, pd.NaT
  infinite,   // an infinite float, numpy float or Decimal
  number,     // int, float, bool, numpy numbers, Decimal
  other_number,  // another numbers.Number (a Fraction): float() reads it, pd.to_numeric not
  complex_number,
  big,        // an int beyond a float's range
  text,       // str, bytes
  date,       // datetime.date (datetime, pd.Timestamp), numpy's datetime64
  nested,     // a list, tuple, dict, set, array, Series or frame
  period,     // pd.Period
  other,
};

Kind float_kind(double d) {
  if (std::isnan(d)) return Kind::nan;
  return std::isinf(d) ? Kind::infinite : Kind::number;
}

Kind kind_of(PyObject* v) {
  const Types& t = types();
  if (PyFloat_Check(v)) return float_kind(PyFloat_AS_DOUBLE(v));
  if (PyLong_Check(v)) {
    PyLong_AsDouble(v);
    if (!PyErr_Occurred()) return Kind::number;
    if (!PyErr_ExceptionMatches(PyExc_OverflowError)) rethrow();
    PyErr_Clear();
    return Kind::big;
  }
  if (v == Py_None) return Kind::none;
  if (PyUnicode_Check(v) || PyBytes_Check(v)) return Kind::text;
  if (v == t.na || v == t.nat) return Kind::missing;
  if (PyComplex_Check(v) || of_type(v, t.complexfloating)) return Kind::complex_number;
  if (of_type(v, t.floating)) {
    double d = PyFloat_AsDouble(v);
    if (d == -1.0 && PyErr_Occurred()) rethrow();
    return float_kind(d);
  }
  if (of_type(v, t.integer) || of_type(v, t.boolean)) return Kind::number;
  if (of_type(v, t.datetime64)) {
    py::object isnat = py::reinterpret_borrow<py::object>(t.isnat);
    return truth(isnat(py::handle(v))) ? Kind::nat : Kind::date;
  }
  if (of_type(v, t.date)) return Kind::date;
  if (of_type(v, t.period)) return Kind::period;
  // a bytearray is read as the sequence of its bytes, one value per byte
  if (PyList_Check(v) || PyTuple_Check(v) || PyDict_Check(v) || PyAnySet_Check(v) ||
      PyByteArray_Check(v) || of_type(v, t.series) || of_type(v, t.frame))
    return Kind::nested;
  if (of_type(v, t.ndarray))
    return py::cast<long>(py::handle(v).attr(PEL_ID("ndim"))) > 0 ? Kind::nested : Kind::other;
  if (is_decimal(v)) {
    PyObject* f = PyNumber_Float(v);  // a signalling NaN refuses to convert
    if (!f) {
      if (!PyErr_ExceptionMatches(PyExc_ValueError)) rethrow();
      PyErr_Clear();
      return Kind::signalling;
    }
    double d = PyFloat_AS_DOUBLE(f);
    Py_DECREF(f);
    return float_kind(d);
  }
  int is = PyObject_IsInstance(v, t.number);
  if (is < 0) rethrow();
  return is ? Kind::other_number : Kind::other;
}

// The kind of an axis.
enum class Placed { undecided, numbers, texts, dates, converted };

// Whether matplotlib has a converter of its own for the type of v.
bool has_converter(py::handle v) {
  py::object units = steal(PyImport_ImportModule("matplotlib.units"));
  py::object get_converter = units.attr(PEL_ID("registry")).attr(PEL_ID("get_converter"));
  return !get_converter(v).is_none();
}

// float(v) succeeds: pyplot reads a value on an axis of numbers so.
bool reads_as_float(py::handle v) {
  PyObject* f = PyNumber_Float(v.ptr());
  if (f) {
    Py_DECREF(f);
    return true;
  }
  if (!PyErr_ExceptionMatches(PyExc_TypeError) && !PyErr_ExceptionMatches(PyExc_ValueError))
    rethrow();
  PyErr_Clear();
  return false;
}

struct Fault {
  PyObject* type = nullptr;  // nullptr: the value can be drawn
  const char* what = nullptr;
  const char* advice = nullptr;
};

constexpr const char* kOneKind =
    "the values of one axis are all numbers, all texts (categories) or all dates: convert "
    "them to one kind first, for example with pd.to_numeric";
constexpr const char* kToNumbers =
    "convert the values to numbers first, for example with pd.to_numeric";
constexpr const char* kDropMissing =
    "drop or fill the missing values first, for example with missing_value";
constexpr const char* kPeriodsToDates =
    "an axis places numbers, texts or dates: convert the periods to dates first, for example "
    "d.dt.to_timestamp() for a Series d, or [v.to_timestamp() for v in d] for a list";

Fault fault(PyObject* type, const char* what, const char* advice) {
  return Fault{type, what, advice};
}

// What keeps value v (of kind k) off an axis of kind `placed`.
Fault judge(py::handle v, Kind k, Placed placed, Reader reader, Axis axis) {
  const bool seaborn = reader == Reader::seaborn;
  if (placed == Placed::converted) return {};
  if (k == Kind::nested)
    return fault(PyExc_TypeError, "a sequence where one value per point goes",
                 "pass a flat sequence of values, one per point");
  if (seaborn && (k == Kind::none || k == Kind::nan || k == Kind::nat || k == Kind::missing))
    return {};  // dropped before it is drawn
  if (k == Kind::missing)
    return fault(PyExc_ValueError, "a missing value that cannot be drawn", kDropMissing);
  if (k == Kind::signalling)
    return fault(PyExc_ValueError, "a signalling NaN (a Decimal) that cannot be drawn", kDropMissing);
  if (k == Kind::big)
    return fault(PyExc_ValueError, "an int beyond a float's range",
                 "an axis places its values as floats");
  // where a period is refused, it is refused as one (an axis of dates takes it)
  if (k == Kind::period && placed != Placed::dates && placed != Placed::undecided)
    return fault(PyExc_TypeError, "a period", kPeriodsToDates);
  switch (placed) {
    case Placed::undecided:
      return {};
    case Placed::numbers:
      if (axis == Axis::numbers) {
        if (k == Kind::complex_number)
          return fault(PyExc_TypeError, "a complex number",
                       "pass real numbers, for example the real parts np.real(d)");
        if (k == Kind::text || k == Kind::date ||
            (k == Kind::other && !reads_as_float(v)))
          return fault(PyExc_TypeError, "a value that is not a number", kToNumbers);
        return {};
      }
      if (k == Kind::text) return fault(PyExc_TypeError, "a text among numbers", kOneKind);
      if (k == Kind::date) return fault(PyExc_TypeError, "a date among numbers", kOneKind);
      if ((k == Kind::other || k == Kind::other_number) && (seaborn || !reads_as_float(v)))
        return fault(PyExc_TypeError, "a value that is not read as a number", kToNumbers);
      return {};
    case Placed::texts:
      if (k == Kind::text) return {};
      if (k == Kind::none || k == Kind::nan || k == Kind::nat)
        return fault(PyExc_ValueError, "a missing value among texts",
                     "an axis of texts (categories) places texts only: drop or fill the "
                     "missing values first, for example with missing_value");
      if (k == Kind::date) return fault(PyExc_TypeError, "a date among texts", kOneKind);
      if (k == Kind::other) return fault(PyExc_TypeError, "a value among texts", kOneKind);
      return fault(PyExc_TypeError, "a number among texts", kOneKind);
    case Placed::dates:
      if (k == Kind::text) return fault(PyExc_TypeError, "a text among dates", kOneKind);
      if (k == Kind::number || k == Kind::other_number || k == Kind::complex_number ||
          k == Kind::infinite)
        return fault(PyExc_TypeError, "a number among dates", kOneKind);
      // a duration (pd.Timedelta among them) has no place on an axis of dates
      if (k == Kind::other && of_type(v.ptr(), types().timedelta))
        return fault(PyExc_TypeError, "a duration among dates", kOneKind);
      if (k == Kind::nan && !seaborn)
        return fault(PyExc_ValueError, "a missing value (NaN) among dates",
                     "an axis of dates cannot place NaN: drop the missing values first, or "
                     "pass the dates through pd.to_datetime, which holds a missing date as NaT");
      return {};
    case Placed::converted:
      return {};
  }
  return {};
}

// The kind of axis the values make: by the first value placed (pyplot skips
// None, NaN and infinities, seaborn the missing values).
Placed placed_by(const py::tuple& items, const std::vector<Kind>& kinds, Reader reader) {
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const Kind k = kinds[i];
    switch (k) {
      case Kind::none: case Kind::nan: case Kind::nat: case Kind::missing: case Kind::nested:
      case Kind::signalling:
        continue;
      case Kind::infinite:
        if (reader == Reader::pyplot) continue;
        return Placed::numbers;
      case Kind::number: case Kind::other_number: case Kind::complex_number: case Kind::big:
        return Placed::numbers;
      case Kind::text:
        return Placed::texts;
      case Kind::date:
        return Placed::dates;
      case Kind::other: case Kind::period: {
        py::handle v = PyTuple_GET_ITEM(items.ptr(), static_cast<Py_ssize_t>(i));
        return has_converter(v) ? Placed::converted : Placed::numbers;
      }
    }
  }
  return Placed::undecided;
}

// repr(v), or, for an int too long for Python to write out, its size.
py::str shown_value(py::handle v) {
  PyObject* r = PyObject_Repr(v.ptr());
  if (r) return py::reinterpret_steal<py::str>(r);
  if (!PyLong_Check(v.ptr()) || !PyErr_ExceptionMatches(PyExc_ValueError)) rethrow();
  PyErr_Clear();
  return py::str("an int of about {} digits").format(int_digits(v));
}

[[noreturn]] void refuse(const char* function, const std::string& where, Py_ssize_t position,
                         py::handle v, const Fault& f) {
  py::str shown = shown_value(v);
  if (PyUnicode_GET_LENGTH(shown.ptr()) > 60)
    shown = py::str("{!s}...").format(py::str(steal(PyUnicode_Substring(shown.ptr(), 0, 57))));
  raise_format(f.type, "%s(): %s holds %s at position %zd (counting from 0): %U, of type %s; %s",
               function, where.c_str(), f.what, position, shown.ptr(), Py_TYPE(v.ptr())->tp_name,
               f.advice);
}

void scan(const char* function, const py::tuple& items, const std::string& where, Reader reader,
          Axis axis) {
  const Py_ssize_t n = PyTuple_GET_SIZE(items.ptr());
  std::vector<Kind> kinds;
  kinds.reserve(static_cast<std::size_t>(n));
  for (Py_ssize_t i = 0; i < n; ++i) {
    poll_signals();
    kinds.push_back(kind_of(PyTuple_GET_ITEM(items.ptr(), i)));
  }
  const Placed placed = axis == Axis::numbers ? Placed::numbers : placed_by(items, kinds, reader);
  for (Py_ssize_t i = 0; i < n; ++i) {
    poll_signals();
    py::handle v = PyTuple_GET_ITEM(items.ptr(), i);
    Fault f = judge(v, kinds[static_cast<std::size_t>(i)], placed, reader, axis);
    if (f.type) refuse(function, where, i, v, f);
  }
}

// Below this size no axis leaves a float's range (the largest is about
// 1.8e308); only values beyond it are tried.
constexpr double kRoomy = 1e306;

// The finite numbers an axis of numbers places from `values`, with their
// positions; false where the values are not all numbers (texts, dates: an
// axis of another kind) or cannot be read so.
bool finite_numbers(py::handle values, bool one_value, std::vector<double>& out,
                    std::vector<Py_ssize_t>& at) {
  py::tuple items;
  if (one_value) {
    items = py::make_tuple(values);
  } else if (PyList_Check(values.ptr()) || PyTuple_Check(values.ptr())) {
    items = items_of(values);
  } else {
    PyObject* to_numpy = PyObject_GetAttr(values.ptr(), PEL_ID("to_numpy"));
    py::object array;
    if (to_numpy) {
      array = steal(to_numpy)();
    } else {
      if (!PyErr_ExceptionMatches(PyExc_AttributeError)) rethrow();
      PyErr_Clear();
      if (!of_type(values.ptr(), types().ndarray)) return false;
      array = py::reinterpret_borrow<py::object>(values);
    }
    if (!of_type(array.ptr(), types().ndarray) ||
        py::cast<long>(array.attr(PEL_ID("ndim"))) != 1)
      return false;
    const std::string kind =
        py::cast<std::string>(array.attr(PEL_ID("dtype")).attr(PEL_ID("kind")));
    if (kind == "b" || kind == "i" || kind == "u" || kind == "f") {
      array = array.attr(PEL_ID("astype"))(py::str("float64"));
      if (py_len(array) == 0) return true;
      // the largest finite size first, with numpy: values below kRoomy are
      // not looked at one by one
      static PyObject* const where = held_attr("numpy", "where");
      static PyObject* const isfinite = held_attr("numpy", "isfinite");
      static PyObject* const absolute = held_attr("numpy", "abs");
      py::object finite = py::reinterpret_borrow<py::object>(isfinite)(array);
      py::object sizes = py::reinterpret_borrow<py::object>(absolute)(array);
      py::object kept = py::reinterpret_borrow<py::object>(where)(finite, sizes, 0.0);
      py::object top = kept.attr(PEL_ID("max"))();
      const double largest = PyFloat_AsDouble(top.ptr());
      if (largest == -1.0 && PyErr_Occurred()) rethrow();
      if (largest < kRoomy) return true;
    } else if (kind != "O") {
      return false;
    }
    items = py::reinterpret_steal<py::tuple>(
        steal(PySequence_Tuple(array.attr(PEL_ID("tolist"))().ptr())).release());
  }
  for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(items.ptr()); ++i) {
    poll_signals();
    PyObject* v = PyTuple_GET_ITEM(items.ptr(), i);
    switch (kind_of(v)) {
      case Kind::number: case Kind::other_number: {
        PyObject* f = PyNumber_Float(v);
        if (!f) {
          if (!PyErr_ExceptionMatches(PyExc_Exception)) rethrow();
          PyErr_Clear();
          return false;
        }
        const double d = PyFloat_AS_DOUBLE(f);
        Py_DECREF(f);
        if (!std::isfinite(d)) continue;
        out.push_back(d);
        at.push_back(i);
        continue;
      }
      case Kind::none: case Kind::nan: case Kind::nat: case Kind::missing:
      case Kind::infinite: case Kind::big: case Kind::signalling:
        continue;  // a gap, or refused before
      default:
        return false;
    }
  }
  return true;
}

// Whether matplotlib's locator and formatter label an axis holding the
// values from low to high, on a figure of our own (never pyplot's), with
// numpy's warnings of the overflow held back.
bool axis_labelled(double low, double high, Direction direction, py::handle figsize) {
  static PyObject* const figure_type = held_attr("matplotlib.figure", "Figure");
  static PyObject* const warnings = held_attr("warnings", "catch_warnings");
  static PyObject* const simplefilter = held_attr("warnings", "simplefilter");
  py::object guard = py::reinterpret_borrow<py::object>(warnings)();
  guard.attr(PEL_ID("__enter__"))();
  bool labelled = true;
  try {
    py::reinterpret_borrow<py::object>(simplefilter)(py::str("ignore"));
    py::object make = py::reinterpret_borrow<py::object>(figure_type);
    py::object figure = figsize.is_none() ? make() : make(py::arg("figsize") = figsize);
    py::object axes = figure.attr(PEL_ID("add_subplot"))();
    py::list ends = list_of({py_float(low), py_float(high)});
    py::list zeros = list_of({py_float(0.0), py_float(0.0)});
    if (direction == Direction::horizontal) {
      axes.attr(PEL_ID("scatter"))(ends, zeros);
      axes.attr(PEL_ID("get_xticklabels"))();
    } else {
      axes.attr(PEL_ID("scatter"))(zeros, ends);
      axes.attr(PEL_ID("get_yticklabels"))();
    }
  } catch (py::error_already_set& e) {
    const bool ordinary = e.matches(PyExc_Exception) && !e.matches(PyExc_MemoryError);
    guard.attr(PEL_ID("__exit__"))(py::none(), py::none(), py::none());
    if (!ordinary) throw;
    labelled = false;
  }
  if (labelled) guard.attr(PEL_ID("__exit__"))(py::none(), py::none(), py::none());
  return labelled;
}

}  // namespace

void require_axis_room(const char* function, py::handle values, const std::string& where,
                       bool one_value, Direction direction, py::handle figsize) {
  std::vector<double> numbers;
  std::vector<Py_ssize_t> at;
  if (!finite_numbers(values, one_value, numbers, at) || numbers.empty()) return;
  std::size_t largest = 0;
  double low = numbers[0], high = numbers[0];
  for (std::size_t i = 1; i < numbers.size(); ++i) {
    low = std::min(low, numbers[i]);
    high = std::max(high, numbers[i]);
    if (std::fabs(numbers[i]) > std::fabs(numbers[largest])) largest = i;
  }
  if (std::fabs(numbers[largest]) < kRoomy || axis_labelled(low, high, direction, figsize))
    return;
  const char* why =
      "too large for an axis: matplotlib widens an axis around its values and labels it with "
      "ticks, and there these pass a float's range (about 1.8e308); scale the values down "
      "first, for example by dividing them by a power of ten";
  if (one_value)
    raise_format(PyExc_ValueError, "%s(): %s = %R is %s", function, where.c_str(), values.ptr(),
                 why);
  py::object shown = py_float(numbers[largest]);
  raise_format(PyExc_ValueError, "%s(): %s holds %R at position %zd (counting from 0), %s",
               function, where.c_str(), shown.ptr(), at[largest], why);
}

void require_drawable(const char* function, py::handle values, const std::string& where,
                      Reader reader, Axis axis) {
  const Types& t = types();
  PyObject* d = values.ptr();
  if (PyList_Check(d) || PyTuple_Check(d)) return scan(function, items_of(values), where, reader, axis);
  py::object array = py::reinterpret_borrow<py::object>(values);
  if (!of_type(d, t.ndarray)) {
    // pandas data as pyplot and seaborn read it: through to_numpy (nullable
    // numbers with their missing values as NaN)
    PyObject* to_numpy = PyObject_GetAttr(d, PEL_ID("to_numpy"));
    if (to_numpy) {
      py::object method = steal(to_numpy);
      array = method();
    } else {
      if (!PyErr_ExceptionMatches(PyExc_AttributeError)) rethrow();
      PyErr_Clear();
      // another sequence, read once; what is none is left to the reader
      PyObject* items = PySequence_Tuple(d);
      if (!items) {
        if (!PyErr_ExceptionMatches(PyExc_Exception)) rethrow();
        PyErr_Clear();
        return;
      }
      return scan(function, py::reinterpret_steal<py::tuple>(items), where, reader, axis);
    }
    if (!of_type(array.ptr(), t.ndarray)) return;
  }
  const long ndim = py::cast<long>(array.attr(PEL_ID("ndim")));
  if (ndim == 0) return;
  if (ndim >= 2) {
    py::object shape = array.attr(PEL_ID("shape"));
    raise_format(PyExc_TypeError,
                 "%s(): %s is a %ld-dimensional array of shape %S, where one value per point "
                 "goes: pass one column, d[:, 0], or all of its values, d.ravel(), for the "
                 "array d",
                 function, where.c_str(), ndim, shape.ptr());
  }
  const std::string kind =
      py::cast<std::string>(array.attr(PEL_ID("dtype")).attr(PEL_ID("kind")));
  if (kind == "b" || kind == "i" || kind == "u" || kind == "f") return;
  if (kind == "O") {
    py::object items = steal(PySequence_Tuple(array.attr(PEL_ID("tolist"))().ptr()));
    return scan(function, py::reinterpret_steal<py::tuple>(items.release()), where, reader, axis);
  }
  // records (void or structured values): no axis places them
  if (kind == "V") {
    if (py_len(array) == 0) return;
    py::object first = item(array, 0);
    refuse(function, where, 0, first,
           fault(PyExc_TypeError, "a record (numpy.void), which no axis places",
                 "pass numbers, texts or dates, for example one field d[\"name\"] of "
                 "structured records"));
  }
  // texts, dates, durations, complex numbers: one kind throughout, which only
  // an axis of numbers refuses
  if (axis != Axis::numbers || py_len(array) == 0) return;
  py::object first = item(array, 0);
  const Fault f = kind == "c" ? fault(PyExc_TypeError, "a complex number",
                                      "pass real numbers, for example the real parts np.real(d)")
                              : fault(PyExc_TypeError, "a value that is not a number", kToNumbers);
  refuse(function, where, 0, first, f);
}

}  // namespace pel
