// Glue shared by the families: Python's two-value unpacking, arrays of float64
// for the matrix computations, and data frames built in one step.
#include "prelude.hpp"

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
    if (!is) return false;
  }
  if (PyErr_Occurred()) rethrow();
  return true;
}

}  // namespace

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
