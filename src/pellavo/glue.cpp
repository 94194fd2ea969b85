// Glue shared by the families: Python's two-value unpacking, arrays of float64
// for the matrix computations, data frames built in one step, the print
// that shows a table whole, and the sort of a list that Ctrl-C can interrupt.
#include "prelude.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pel {

bool all_real(py::handle array) {
  py::object Real = steal(PyImport_ImportModule("numbers")).attr(PEL_ID("Real"));
  py::object flat = array.attr(PEL_ID("flat"));
  py::object it = steal(PyObject_GetIter(flat.ptr()));
  while (PyObject* v = PyIter_Next(it.ptr())) {
    int is = PyObject_IsInstance(v, Real.ptr());
    Py_DECREF(v);
    if (is < 0) rethrow();
    poll_signals();
    if (!is) return false;
  }
  if (PyErr_Occurred()) rethrow();
  return true;
}

namespace {

// --- tables printed whole ---------------------------------------------------------
//
// pandas cuts a printed table to its display limits: columns beyond
// display.max_columns (or, when that is 0, beyond the terminal's width) and
// rows beyond display.max_rows are replaced by "...", long cells are cut at
// display.max_colwidth, and with display.large_repr "info" a table beyond the
// limits becomes a summary. A report must show every number, so a table is
// turned into text with those limits lifted, inside an option context that
// restores the caller's options afterwards; the caller's own printing and
// the frames the library returns are left alone. A table that fits within
// the caller's limits comes out exactly as pandas prints it; a wider one is
// wrapped into blocks of columns, as pandas wraps a table without a column
// limit, at display.width or, when pandas sizes tables to the terminal, at
// the terminal's width.

// pd.option_context(*pairs) with the limits lifted and `more` after them.
py::object lifted_limits(py::handle pandas, std::initializer_list<py::handle> more = {}) {
  py::list pairs = list_of({py::str("display.max_columns"), py::none(),
                            py::str("display.max_rows"), py::none(),
                            py::str("display.max_colwidth"), py::none(),
                            py::str("display.large_repr"), py::str("truncate")});
  for (py::handle v : more) pairs.append(v);
  return call_star(pandas.attr(PEL_ID("option_context")), py::tuple(pairs));
}

// str(table) inside the option context `options`.
py::object text_within(py::handle options, py::handle table) {
  return within(options, [&] { return steal(PyObject_Str(table.ptr())); });
}

// The number of characters of the longest line of `text`.
Py_ssize_t widest_line(py::handle text) {
  py::object lines = steal(PyUnicode_Splitlines(text.ptr(), 0));
  Py_ssize_t widest = 0;
  for (py::handle line : lines) widest = std::max(widest, PyUnicode_GetLength(line.ptr()));
  return widest;
}

// The text print shows for a DataFrame or Series, with nothing cut.
py::object whole_text(py::handle pandas, py::handle table, bool frame) {
  py::object get_option = pandas.attr(PEL_ID("get_option"));
  bool to_terminal = frame && compare_bool(get_option("display.max_columns"), py_int(0), Py_EQ) &&
                     truth(get_option("display.expand_frame_repr"));
  if (!to_terminal) return text_within(lifted_limits(pandas), table);
  // Sized to the terminal, pandas prints a table in one piece when its lines
  // are narrower than the terminal; otherwise it is wrapped at that width.
  py::object one_piece = text_within(
      lifted_limits(pandas, {py::str("display.expand_frame_repr"), py::bool_(false)}), table);
  py::object size = steal(PyImport_ImportModule("shutil")).attr(PEL_ID("get_terminal_size"))();
  py::object columns = size.attr(PEL_ID("columns"));
  Py_ssize_t widest = widest_line(one_piece);
  if (widest < py::cast<Py_ssize_t>(columns)) return one_piece;
  return text_within(lifted_limits(pandas, {py::str("display.width"), columns}), table);
}

// 1 for a pandas DataFrame, 2 for a Series, 0 for anything else.
int pandas_kind(py::handle pandas, py::handle value) {
  for (int kind = 1; kind <= 2; ++kind) {
    py::object type = pandas.attr(kind == 1 ? PEL_ID("DataFrame") : PEL_ID("Series"));
    int is = PyObject_IsInstance(value.ptr(), type.ptr());
    if (is < 0) rethrow();
    if (is) return kind;
  }
  return 0;
}

// A number's value as a double when the double compares with every other
// such number exactly as the number does in Python.
bool exact_double(PyObject* v, double& out) {
  if (PyFloat_CheckExact(v)) {
    out = PyFloat_AS_DOUBLE(v);
    return !std::isnan(out);
  }
  if (!PyLong_CheckExact(v) && !PyBool_Check(v)) return false;
  int overflow = 0;
  long long i = PyLong_AsLongLongAndOverflow(v, &overflow);
  if (overflow || (i == -1 && PyErr_Occurred())) {
    PyErr_Clear();
    return false;
  }
  constexpr long long exact_limit = 1LL << 53;
  if (i > exact_limit || i < -exact_limit) return false;
  out = static_cast<double>(i);
  return true;
}

}  // namespace

void print_args(const py::tuple& args) {
  py::object shown = args;
  py::object pandas;
  Py_ssize_t n = PyTuple_GET_SIZE(args.ptr());
  for (Py_ssize_t i = 0; i < n; ++i) {
    PyObject* value = PyTuple_GET_ITEM(args.ptr(), i);
    if (PyUnicode_CheckExact(value) || PyLong_CheckExact(value) || PyFloat_CheckExact(value))
      continue;
    if (!pandas) {
      // No pandas object can exist before pandas is imported.
      PyObject* module = PyImport_GetModule(PEL_ID("pandas"));
      if (!module) {
        if (PyErr_Occurred()) rethrow();
        break;
      }
      pandas = steal(module);
    }
    int kind = pandas_kind(pandas, value);
    if (!kind) continue;
    if (shown.is(args)) shown = steal(PySequence_List(args.ptr()));
    py::object text = whole_text(pandas, value, kind == 1);
    if (PyList_SetItem(shown.ptr(), i, text.release().ptr()) < 0) rethrow();
  }
  if (!shown.is(args)) shown = steal(PyList_AsTuple(shown.ptr()));
  call_star(builtin(Builtin::print), shown);
}

namespace {

// Data that arrive in order, or in reverse order, are common (a sorted
// column, a ranking): they are put in order in linear time, as list.sort's
// runs do. No Python code runs here (the values are exact floats, ints and
// bools), so the list's own items are read and moved in place. Returns false
// when the list is in neither order, or holds a value of another kind.
bool sort_ordered(PyObject* list) {
  const Py_ssize_t n = PyList_GET_SIZE(list);
  bool ascending = true, descending = true, ties = false;
  double before = 0.0;
  for (Py_ssize_t i = 0; i < n; ++i) {
    double value;
    if (!exact_double(PyList_GET_ITEM(list, i), value)) return false;
    if (i > 0) {
      ascending = ascending && before <= value;
      descending = descending && before >= value;
      ties = ties || before == value;
      if (!ascending && !descending) return false;
    }
    before = value;
  }
  if (ascending) return true;  // equal values already keep their order
  // Reversed whole, then each run of equal values reversed back, so that
  // equal values keep their order.
  auto reverse = [list](Py_ssize_t lo, Py_ssize_t hi) {  // [lo, hi)
    for (--hi; lo < hi; ++lo, --hi) {
      PyObject* v = PyList_GET_ITEM(list, lo);
      PyList_SET_ITEM(list, lo, PyList_GET_ITEM(list, hi));
      PyList_SET_ITEM(list, hi, v);
    }
  };
  reverse(0, n);
  if (!ties) return true;
  Py_ssize_t run = 0;
  double run_value = 0.0;
  for (Py_ssize_t i = 0; i <= n; ++i) {
    double value = 0.0;
    if (i < n) exact_double(PyList_GET_ITEM(list, i), value);
    if (i == n || value != run_value) {
      if (i - run > 1) reverse(run, i);
      run = i;
      run_value = value;
    }
  }
  return true;
}

}  // namespace

void sort_list(py::handle list) {
  if (sort_ordered(list.ptr())) return;
  // The elements are held by a tuple of our own while the signal handlers
  // may run, so nothing they do to the list can free one.
  py::tuple items = py::reinterpret_steal<py::tuple>(PyList_AsTuple(list.ptr()));
  if (!items) rethrow();
  const Py_ssize_t n = PyTuple_GET_SIZE(items.ptr());
  struct Keyed {
    double value;
    Py_ssize_t position;
  };
  std::vector<Keyed> keyed(static_cast<std::size_t>(n));
  for (Py_ssize_t i = 0; i < n; ++i) {
    Keyed& key = keyed[static_cast<std::size_t>(i)];
    if (!exact_double(PyTuple_GET_ITEM(items.ptr(), i), key.value)) {
      if (PyList_Sort(list.ptr()) < 0) rethrow();
      return;
    }
    key.position = i;
  }
  // Ties broken by position: the one order a stable sort gives.
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    poll_signals();
    return a.value < b.value || (a.value == b.value && a.position < b.position);
  });
  for (Py_ssize_t k = 0; k < n; ++k) {
    PyObject* v = PyTuple_GET_ITEM(items.ptr(), keyed[static_cast<std::size_t>(k)].position);
    if (PyList_SetItem(list.ptr(), k, Py_NewRef(v)) < 0) rethrow();
  }
}

std::pair<py::object, py::object> unpack2(py::handle value) {
  PyObject* it = PyObject_GetIter(value.ptr());
  if (!it) {
    if (PyErr_ExceptionMatches(PyExc_TypeError)) {
      PyErr_Clear();
      raise_format(PyExc_TypeError, "cannot unpack non-iterable %.200s object",
                   Py_TYPE(value.ptr())->tp_name);
    }
    rethrow();
  }
  py::object iter = py::reinterpret_steal<py::object>(it);
  py::object got[2];
  for (int k = 0; k < 2; ++k) {
    PyObject* v = PyIter_Next(iter.ptr());
    if (!v) {
      if (PyErr_Occurred()) rethrow();
      raise_format(PyExc_ValueError, "not enough values to unpack (expected 2, got %d)", k);
    }
    got[k] = py::reinterpret_steal<py::object>(v);
  }
  PyObject* extra = PyIter_Next(iter.ptr());
  if (extra) {
    Py_DECREF(extra);
    raise(PyExc_ValueError, "too many values to unpack (expected 2)");
  }
  if (PyErr_Occurred()) rethrow();
  return {std::move(got[0]), std::move(got[1])};
}

py::object held_items(py::handle data) {
  if (PyList_Check(data.ptr())) return items_of(data);
  return py::reinterpret_borrow<py::object>(data);
}

py::object held_list(py::handle data) {
  if (PyList_Check(data.ptr())) return steal(PySequence_List(data.ptr()));
  return py::reinterpret_borrow<py::object>(data);
}

py::object np_array(py::handle data) {
  py::object held = held_items(data);
  return PEL_GLOBAL_ATTR("np", "array")(held);
}

py::object float64_array(py::handle data) {
  py::object np = PEL_GLOBAL("np");
  py::object held = held_items(data);
  py::object array = np.attr(PEL_ID("array"))(held);
  py::object kind = array.attr(PEL_ID("dtype")).attr(PEL_ID("kind"));
  std::string k = py::cast<std::string>(kind);
  bool convert = k == "i" || k == "u" || k == "b" || (k == "O" && all_real(array));
  if (!convert) return array;
  return array.attr(PEL_ID("astype"))(np.attr(PEL_ID("float64")));
}

namespace {

// len(o), or -1 for an object without a length.
Py_ssize_t length_if_any(py::handle o) {
  Py_ssize_t n = PyObject_Size(o.ptr());
  if (n < 0) {
    if (!PyErr_ExceptionMatches(PyExc_TypeError)) rethrow();
    PyErr_Clear();
  }
  return n;
}

}  // namespace

void require_paired(py::handle first, py::handle second, const std::string& first_name,
                    const std::string& second_name) {
  Py_ssize_t n1 = length_if_any(first);
  if (n1 < 0) return;
  Py_ssize_t n2 = length_if_any(second);
  if (n2 < 0 || n1 == n2) return;
  raise_format(PyExc_ValueError, "%s and %s are paired by position but have %zd and %zd values",
               first_name.c_str(), second_name.c_str(), n1, n2);
}

void require_count_within(py::handle count, py::handle size, const char* count_name,
                          const char* size_name) {
  if (compare_bool(count, py_int(0), Py_GE) && compare_bool(count, size, Py_LE)) return;
  raise_format(PyExc_ValueError,
               "%s = %S successes out of %s = %S: a count lies between 0 and its sample size",
               count_name, count.ptr(), size_name, size.ptr());
}

namespace {

// What keeps a real number from being a count: nullptr when it is one.
// `real` tells whether v is a real number at all (is_real_number).
const char* count_fault(PyObject* v, bool& real) {
  real = true;
  if (PyLong_Check(v)) {
    int negative = PyObject_RichCompareBool(v, py_int(0).ptr(), Py_LT);
    if (negative < 0) rethrow();
    return negative ? "negative" : nullptr;
  }
  if (!is_real_number(v)) {
    real = false;
    return nullptr;
  }
  double d = PyFloat_AsDouble(v);
  if (d == -1.0 && PyErr_Occurred()) rethrow();
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return "infinite";
  return d < 0 ? "negative" : nullptr;
}

}  // namespace

bool require_non_negative(py::handle values, const std::string& name, const char* what) {
  if (PyIter_Check(values.ptr())) return false;
  py::object it = steal(PyObject_GetIter(values.ptr()));
  bool all_real = true;
  Py_ssize_t i = 0;
  while (PyObject* raw = PyIter_Next(it.ptr())) {
    py::object v = py::reinterpret_steal<py::object>(raw);
    poll_signals();
    bool real;
    if (const char* fault = count_fault(v.ptr(), real))
      raise_format(PyExc_ValueError, "%s[%zd] = %S is %s: %s are finite numbers of 0 or more",
                   name.c_str(), i, v.ptr(), fault, what);
    all_real = all_real && real;
    ++i;
  }
  if (PyErr_Occurred()) rethrow();
  return all_real;
}

py::object sized(py::handle sample) {
  if (length_if_any(sample) >= 0) return py::reinterpret_borrow<py::object>(sample);
  PyObject* it = PyObject_GetIter(sample.ptr());
  if (!it) {
    if (!PyErr_ExceptionMatches(PyExc_TypeError)) rethrow();
    PyErr_Clear();
    return py::reinterpret_borrow<py::object>(sample);
  }
  py::object iterator = py::reinterpret_steal<py::object>(it);
  return steal(PySequence_List(iterator.ptr()));
}

py::tuple sized_all(py::handle samples) {
  py::list out;
  py::object it = steal(PyObject_GetIter(samples.ptr()));
  while (PyObject* next = PyIter_Next(it.ptr())) {
    py::object sample = py::reinterpret_steal<py::object>(next);
    out.append(sized(sample));
  }
  if (PyErr_Occurred()) rethrow();
  return steal(PyList_AsTuple(out.ptr()));
}

std::pair<py::object, py::object> paired_samples(py::handle first, py::handle second,
                                                 const std::string& first_name,
                                                 const std::string& second_name) {
  py::object a = sized(first);
  py::object b = sized(second);
  require_paired(a, b, first_name, second_name);
  return {a, b};
}

bool is_real_number(py::handle v) {
  if (PyFloat_Check(v.ptr()) || PyLong_Check(v.ptr())) return true;
  py::object Real = steal(PyImport_ImportModule("numbers")).attr(PEL_ID("Real"));
  int is = PyObject_IsInstance(v.ptr(), Real.ptr());
  if (is < 0) rethrow();
  return is == 1;
}

bool real_number(py::handle v, double& out) {
  PyObject* o = v.ptr();
  if (!is_real_number(v)) return false;
  out = PyFloat_AsDouble(o);
  if (out == -1.0 && PyErr_Occurred()) {
    // an int beyond a double's range is beyond any bound checked here
    if (!PyErr_ExceptionMatches(PyExc_OverflowError)) rethrow();
    PyErr_Clear();
    int negative = PyObject_RichCompareBool(o, py_int(0).ptr(), Py_LT);
    if (negative < 0) rethrow();
    out = negative ? -INFINITY : INFINITY;
  }
  return true;
}

void require_probability(py::handle p, const std::string& name) {
  double v;
  if (!real_number(p, v) || (v >= 0.0 && v <= 1.0)) return;
  raise_format(PyExc_ValueError, "%s = %S is not a probability: a probability lies between 0 and 1",
               name.c_str(), p.ptr());
}

void require_not_negative(py::handle v, const char* name, const char* what) {
  double d;
  if (!real_number(v, d) || d >= 0.0) return;
  raise_format(PyExc_ValueError, "%s = %S: %s is 0 or more", name, v.ptr(), what);
}

double rounding_allowance(Py_ssize_t n) {
  return std::min(0.005 * static_cast<double>(n), 0.05) + 1e-9;
}

namespace {

// The total as a reader would write it, twelve digits, not its last bits.
std::string total_text(double sum) {
  char* text = PyOS_double_to_string(sum, 'g', 12, 0, nullptr);
  if (!text) rethrow();
  Release release([&] { PyMem_Free(text); });
  return std::string(text);
}

}  // namespace

void require_distribution(py::handle probabilities, const char* name, const char* remedy,
                          const std::function<std::string(Py_ssize_t)>& entry) {
  // own list: a copy made for this check, handed to no other code
  py::object values = steal(PySequence_List(probabilities.ptr()));
  const Py_ssize_t n = PyList_GET_SIZE(values.ptr());
  Py_ssize_t outside = -1;  // the first real number outside [0, 1]
  bool all_real = true;
  bool weights = true;      // every entry a finite number of 0 or more
  for (Py_ssize_t i = 0; i < n; ++i) {
    poll_signals();
    double v;
    // own list: the copy made above, which no handler can reach
    if (!real_number(PyList_GET_ITEM(values.ptr(), i), v)) {
      all_real = weights = false;
      continue;
    }
    if (!(std::isfinite(v) && v >= 0.0)) weights = false;
    if (outside < 0 && !(v >= 0.0 && v <= 1.0)) outside = i;
  }
  if (n == 0 || (!all_real && outside < 0)) return;
  double sum = 0.0;
  if (weights) {
    py::object fsum = steal(PyImport_ImportModule("math")).attr(PEL_ID("fsum"));
    sum = PyFloat_AsDouble(fsum(values).ptr());
    if (sum == -1.0 && PyErr_Occurred()) rethrow();
  }
  if (outside >= 0) {
    const std::string label =
        entry ? entry(outside) : std::string(name) + "[" + std::to_string(outside) + "]";
    // own list: as above
    py::object value = py::reinterpret_borrow<py::object>(PyList_GET_ITEM(values.ptr(), outside));
    if (!weights)
      raise_format(PyExc_ValueError,
                   "%s = %S is not a probability: a probability lies between 0 and 1",
                   label.c_str(), value.ptr());
    const std::string shown = total_text(sum);
    raise_format(PyExc_ValueError,
                 "%s = %S is not a probability: a probability lies between 0 and 1, and %s "
                 "adds up to %s: %s",
                 label.c_str(), value.ptr(), name, shown.c_str(), remedy);
  }
  const double allowance = rounding_allowance(n);
  if (std::fabs(sum - 1.0) <= allowance) return;
  const std::string shown = total_text(sum);
  // the allowance as the rule states it, without the slack for the sum
  const std::string allowed = total_text(allowance - 1e-9);
  raise_format(PyExc_ValueError,
               "%s holds probabilities, which add up to 1, but they add up to %s, more than "
               "rounding explains (0.005 per entry, %s for these %zd): %s",
               name, shown.c_str(), allowed.c_str(), n, remedy);
}

py::object make_frame(const Columns& columns, py::handle index, const char* dtype) {
  // Built by position, then labelled, so a label may repeat.
  py::dict data;
  py::list labels;
  Py_ssize_t position = 0;
  for (const auto& column : columns) {
    data[py_int(position++)] = column.second;
    labels.append(column.first);
  }
  py::object DataFrame = PEL_GLOBAL_ATTR("pd", "DataFrame");
  py::dict kwargs;
  if (index) kwargs[PEL_ID("index")] = index;
  if (dtype) kwargs[PEL_ID("dtype")] = py::str(dtype);
  py::object frame = DataFrame(data, **kwargs);
  frame.attr(PEL_ID("columns")) = labels;
  return frame;
}

}  // namespace pel
