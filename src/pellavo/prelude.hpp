// What every family of functions includes first: the Python and pybind11
// headers, the row type a family declares its functions with, module-global
// lookup, the builtins resolved at load, and small Python-semantics helpers.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <string>
#include <vector>

namespace py = pybind11;

namespace pel {

// ---------------------------------------------------------------------------
// Bound arguments of one call: the named parameters in declaration order, and
// the tuple of extra positional arguments for a function with a star
// parameter. All handles are borrowed for the duration of the call.
class Args {
 public:
  Args(PyObject* const* slots, std::size_t count, PyObject* star)
      : slots_(slots), count_(count), star_(star) {}

  py::handle operator[](std::size_t i) const;
  std::size_t size() const { return count_; }
  // The star tuple; an empty tuple for a function without one.
  py::tuple star() const;

 private:
  PyObject* const* slots_;
  std::size_t count_;
  PyObject* star_;
};

using Body = py::object (*)(const Args&);
using Statement = void (*)();

// One step of the module body: either a function definition or a module-level
// statement run at its place in the binding order.
struct Row {
  enum class Kind { Function, Statement };
  Kind kind;
  const char* name;       // function name, or a short label for a statement
  const char* signature;  // parameters in Python syntax: "x", "a, *A", "A=[], B=[]"
  Body body;
  Statement statement;
  const char* doc;
};

// A function row. The signature lists the parameters as they would be written
// in a Python def; defaults may be [], None, True, False, an int or a quoted
// string, and a fresh object is made for each default when the row is bound.
inline Row def(const char* name, const char* signature, Body body,
               const char* doc = nullptr) {
  return Row{Row::Kind::Function, name, signature, body, nullptr, doc};
}

inline Row statement(const char* label, Statement run) {
  return Row{Row::Kind::Statement, label, nullptr, nullptr, run, nullptr};
}

using Rows = std::vector<Row>;

// ---------------------------------------------------------------------------
// Errors.

// Raise a Python exception from inside a body: set it, then unwind.
[[noreturn]] void raise(PyObject* type, const char* message);
[[noreturn]] void raise_format(PyObject* type, const char* format, ...);
// Unwind with the Python exception already set.
[[noreturn]] inline void rethrow() { throw py::error_already_set(); }

// Steal a new reference from a C API call, unwinding on NULL.
inline py::object steal(PyObject* o) {
  if (!o) rethrow();
  return py::reinterpret_steal<py::object>(o);
}

// ---------------------------------------------------------------------------
// Names.

// An interned Python string made once per call site.
#define PEL_ID(text)                                                   \
  ([]() -> PyObject* {                                                  \
    static PyObject* id_ = PyUnicode_InternFromString(text);            \
    if (!id_) ::pel::rethrow();                                         \
    return id_;                                                         \
  }())

// Module-level name lookup at the moment of use: the module dictionary, then
// the builtins, else NameError.
py::object global(PyObject* name);
#define PEL_GLOBAL(text) ::pel::global(PEL_ID(text))

// The eleven builtins resolved once during the load.
enum class Builtin {
  sum, map, max, filter, range, enumerate, print, zip, round, min, input, count_
};
py::handle builtin(Builtin which);

// The symbol every symbolic integration of the module runs in.
py::handle integration_symbol();

// True when obj is one of this module's functions running `body`.
bool is_own(py::handle obj, Body body);

// ---------------------------------------------------------------------------
// Python semantics.

// The builtin sum, with one argument (start value int 0).
inline py::object py_sum(py::handle iterable) {
  return builtin(Builtin::sum)(iterable);
}

// print through the builtin resolved at load.
template <typename... A>
inline void print(A&&... args) {
  builtin(Builtin::print)(std::forward<A>(args)...);
}

// len() as a Python int-sized count; raises what len() raises.
inline Py_ssize_t py_len(py::handle o) {
  Py_ssize_t n = PyObject_Size(o.ptr());
  if (n < 0) rethrow();
  return n;
}

inline py::object true_div(py::handle a, py::handle b) {
  return steal(PyNumber_TrueDivide(a.ptr(), b.ptr()));
}
inline py::object pow(py::handle a, py::handle b) {
  return steal(PyNumber_Power(a.ptr(), b.ptr(), Py_None));
}
inline py::object sub(py::handle a, py::handle b) {
  return steal(PyNumber_Subtract(a.ptr(), b.ptr()));
}
inline py::object add(py::handle a, py::handle b) {
  return steal(PyNumber_Add(a.ptr(), b.ptr()));
}
inline py::object mul(py::handle a, py::handle b) {
  return steal(PyNumber_Multiply(a.ptr(), b.ptr()));
}
inline py::object neg(py::handle a) { return steal(PyNumber_Negative(a.ptr())); }
inline py::object abs_of(py::handle a) { return steal(PyNumber_Absolute(a.ptr())); }
inline py::object to_float(py::handle a) { return steal(PyNumber_Float(a.ptr())); }
// bool(o), Python's truth.
inline bool truth(py::handle o) {
  int t = PyObject_IsTrue(o.ptr());
  if (t < 0) rethrow();
  return t != 0;
}
// a <op> b, Python's rich comparison (op is Py_LT, Py_GE, ...).
inline py::object compare(py::handle a, py::handle b, int op) {
  return steal(PyObject_RichCompare(a.ptr(), b.ptr(), op));
}
inline py::object py_int(Py_ssize_t v) { return steal(PyLong_FromSsize_t(v)); }
inline py::object py_float(double v) { return steal(PyFloat_FromDouble(v)); }
// container[i], Python's subscription with an int.
inline py::object item(py::handle container, Py_ssize_t i) {
  return steal(PyObject_GetItem(container.ptr(), py_int(i).ptr()));
}

// Apply a Python callable to every element of an iterable, in order, and
// return the results as a new list.
template <typename F>
py::list map_list(py::handle iterable, F&& f) {
  py::list out;
  py::object it = steal(PyObject_GetIter(iterable.ptr()));
  while (PyObject* item = PyIter_Next(it.ptr())) {
    py::object a = py::reinterpret_steal<py::object>(item);
    py::object r = f(a);
    if (PyList_Append(out.ptr(), r.ptr()) < 0) rethrow();
  }
  if (PyErr_Occurred()) rethrow();
  return out;
}

}  // namespace pel
