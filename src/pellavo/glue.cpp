// Glue shared by the families: Python's two-value unpacking, arrays of float64
// for the matrix computations, data frames built in one step, and the sort of
// a list that Ctrl-C can interrupt.
#include "prelude.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pel {

namespace {

// True when every element of an object array is a real number (numbers.Real:
// int, float, bool, Fraction, numpy scalars).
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

void sort_list(py::handle list) {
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

py::object float64_array(py::handle data) {
  py::object np = PEL_GLOBAL("np");
  py::object array = np.attr(PEL_ID("array"))(data);
  py::object kind = array.attr(PEL_ID("dtype")).attr(PEL_ID("kind"));
  std::string k = py::cast<std::string>(kind);
  bool convert = k == "i" || k == "u" || k == "b" || (k == "O" && all_real(array));
  if (!convert) return array;
  return array.attr(PEL_ID("astype"))(np.attr(PEL_ID("float64")));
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
