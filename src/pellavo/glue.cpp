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

Py_ssize_t unit_scaled_rank(py::handle X) {
  py::object np = PEL_GLOBAL("np");
  py::object A = np.attr(PEL_ID("asarray"))(X);
  if (py::cast<long>(A.attr(PEL_ID("ndim"))) != 2) return -1;
  std::string kind = py::cast<std::string>(A.attr(PEL_ID("dtype")).attr(PEL_ID("kind")));
  if (kind != "f" && kind != "c") return -1;
  if (py::cast<Py_ssize_t>(A.attr(PEL_ID("size"))) == 0) return -1;
  if (!truth(np.attr(PEL_ID("isfinite"))(A).attr(PEL_ID("all"))())) return -1;
  // Each column divided by its largest magnitude, then by its length: the
  // first step keeps the squares of very large or very small values from
  // overflowing or vanishing in the length. A zero column is left as it is.
  py::object where = np.attr(PEL_ID("where"));
  py::object one = py_float(1.0), zero = py_int(0);
  py::object largest = np.attr(PEL_ID("max"))(np.attr(PEL_ID("abs"))(A), py::arg("axis") = 0);
  py::object B = true_div(A, where(compare(largest, zero, Py_EQ), one, largest));
  py::object linalg = np.attr(PEL_ID("linalg"));
  py::object length = linalg.attr(PEL_ID("norm"))(B, py::arg("axis") = 0);
  B = true_div(B, where(compare(length, zero, Py_EQ), one, length));
  return py::cast<Py_ssize_t>(linalg.attr(PEL_ID("matrix_rank"))(B));
}

void require_full_column_rank(py::handle X) {
  Py_ssize_t rank = unit_scaled_rank(X);
  if (rank < 0) return;
  Py_ssize_t columns = py::cast<Py_ssize_t>(item(X.attr(PEL_ID("shape")), 1));
  if (rank < columns) {
    py::object error = PEL_GLOBAL_ATTR("np", "linalg").attr(PEL_ID("LinAlgError"));
    raise(error.ptr(), "Singular matrix");
  }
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
