// Quenlor._pellavo_testing: a private module built only for the test suite.
// It exposes internal routines of Pellavo that have no name of their own in
// the module: functions made from arbitrary declarations (to exercise the
// argument binding), and the shared table, report and tail routines, which
// look names up in the loaded Quenlor.Pellavo.
#include "../pellavo/families.hpp"
#include "../pellavo/function.hpp"
#include "../pellavo/shared.hpp"

#include <deque>
#include <new>
#include <stdexcept>
#include <string>

namespace {

// Declarations made by tests live as long as the process: functions keep a
// pointer to their row.
struct OwnedRow {
  std::string name;
  std::string signature;
  pel::Row row;
};
// Each test's declaration lives here for the rest of the process. A deque's push_back never moves
// the elements already stored, so the name and signature buffers that earlier functions point at
// through their row stay where they are.
std::deque<OwnedRow> g_rows;

// Each function made by make_function calls this body. It returns (tuple of the bound parameters
// in order, the star tuple), so a test can see exactly how the declaration bound its call.
py::object echo(const pel::Args& a) {
  py::list bound;
  for (std::size_t i = 0; i < a.size(); ++i) bound.append(a[i]);
  return py::make_tuple(py::tuple(bound), a.star());
}

// Takes (name, signature) as two str arguments. The function type has to be ready before any
// function is built from a row.
PyObject* make_function(PyObject*, PyObject* args) {
  const char* name;
  const char* signature;
  if (!PyArg_ParseTuple(args, "ss", &name, &signature)) return nullptr;
  if (pel::function_type_ready() < 0) return nullptr;
  // The strings are copied into the deque element before def is called, so the row takes pointers
  // into storage that outlives this call rather than into the argument tuple.
  g_rows.push_back(OwnedRow{name, signature, {}});
  OwnedRow& owned = g_rows.back();
  owned.row = pel::def(owned.name.c_str(), owned.signature.c_str(), echo);
  // Each made function gets its own fresh, empty globals dict. Only this function's reference to
  // it is released after make_function.
  PyObject* globals = PyDict_New();
  if (!globals) return nullptr;
  PyObject* f = pel::make_function(owned.row, globals);
  Py_DECREF(globals);
  return f;
}

// Run a body with C++ exceptions turned into Python ones.
template <typename F>
PyObject* guarded(F&& f) {
  // release() hands the new reference to the C caller, so the object is not decremented when r
  // goes out of scope.
  try {
    py::object r = f();
    return r.release().ptr();
  } catch (...) {
    pel::translate_current_exception();
  }
  return nullptr;
}

// With METH_O, the module object is the only argument. The names are then resolved in that
// module's dict.
PyObject* attach(PyObject*, PyObject* module) {
  return guarded([&] {
    PyObject* dict = PyModule_GetDict(module);
    if (!dict) pel::rethrow();
    pel::attach_to_module(dict);
    return py::object(py::none());
  });
}

// level defaults to None and only matters for "F" and "q", whose file names are formatted with it
// through percent. For example, table_path("chi") ignores any level given.
PyObject* table_path(PyObject*, PyObject* args) {
  const char* which;
  PyObject* level = Py_None;
  if (!PyArg_ParseTuple(args, "s|O", &which, &level)) return nullptr;
  return guarded([&]() -> py::object {
    std::string w = which;
    if (w == "normal") return py::str(pel::normal_csv);
    if (w == "t") return py::str(pel::T_csv);
    if (w == "chi") return py::str(pel::chi_csv);
    if (w == "F") return pel::percent(pel::Fa_csv, level);
    if (w == "q") return pel::percent(pel::qTable_csv, level);
    pel::raise(PyExc_ValueError, "unknown table");
  });
}

// "U" requires a str path. "p" accepts any truthy value, and EUC-KR decoding is the default when
// euc_kr is omitted.
PyObject* load_stat_table(PyObject*, PyObject* args) {
  PyObject* path;
  int euc_kr = 1;
  if (!PyArg_ParseTuple(args, "U|p", &path, &euc_kr)) return nullptr;
  return guarded([&] {
    return pel::load_stat_table(path, euc_kr ? pel::Encoding::euc_kr : pel::Encoding::default_);
  });
}

// Only the t, chi, F and q tables are looked up here. The normal table is searched by area through
// normal_table_search instead.
PyObject* lookup(PyObject*, PyObject* args) {
  const char* which;
  PyObject *table, *column, *row;
  if (!PyArg_ParseTuple(args, "sOOO", &which, &table, &column, &row)) return nullptr;
  return guarded([&]() -> py::object {
    std::string w = which;
    if (w == "t") return pel::t_table_lookup(table, column, row);
    if (w == "chi") return pel::chi_table_lookup(table, column, row);
    if (w == "F") return pel::f_table_lookup(table, column, row);
    if (w == "q") return pel::q_table_lookup(table, column, row);
    pel::raise(PyExc_ValueError, "unknown table");
  });
}

// The nearest-area search is the default, and a false third argument asks for an exact match.
PyObject* normal_table_search(PyObject*, PyObject* args) {
  PyObject *table, *target;
  int nearest = 1;
  if (!PyArg_ParseTuple(args, "OO|p", &table, &target, &nearest)) return nullptr;
  return guarded([&] {
    return pel::normal_table_search(
        table, target, nearest ? pel::NormalSearch::nearest : pel::NormalSearch::exact);
  });
}

// x, d1 and d2 are read as doubles, so ints are accepted too. Normal uses no degrees of freedom, t
// and chi2 use only d1, and omitted values stay 0.
PyObject* tails(PyObject*, PyObject* args) {
  const char* which;
  double x, d1 = 0, d2 = 0;
  if (!PyArg_ParseTuple(args, "sd|dd", &which, &x, &d1, &d2)) return nullptr;
  return guarded([&]() -> py::object {
    std::string w = which;
    pel::TailAreas t{};
    if (w == "normal") t = pel::normal_tails(x);
    else if (w == "t") t = pel::t_tails(x, d1);
    else if (w == "chi2") t = pel::chi2_tails(x, d1);
    else if (w == "F") t = pel::f_tails(x, d1, d2);
    else pel::raise(PyExc_ValueError, "unknown distribution");
    return py::make_tuple(t.lower, t.upper, t.two_sided);
  });
}

PyObject* report_percent(PyObject*, PyObject* args) {
  const char* literal;
  PyObject* value;
  if (!PyArg_ParseTuple(args, "sO", &literal, &value)) return nullptr;
  return guarded([&] {
    pel::report_percent(literal, value);
    return py::object(py::none());
  });
}

PyObject* report_format(PyObject*, PyObject* args) {
  const char* literal;
  // v1 stays nullptr when the third argument is omitted, which selects the one-value form of
  // report_format.
  PyObject *v0, *v1 = nullptr;
  if (!PyArg_ParseTuple(args, "sO|O", &literal, &v0, &v1)) return nullptr;
  return guarded([&] {
    if (v1) pel::report_format(literal, py::handle(v0), py::handle(v1));
    else pel::report_format(literal, py::handle(v0));
    return py::object(py::none());
  });
}

PyObject* verdict(PyObject*, PyObject* args) {
  PyObject *a, *b;
  if (!PyArg_ParseTuple(args, "OO", &a, &b)) return nullptr;
  return guarded([&]() -> py::object { return pel::verdict(pel::less_than(a, b)); });
}

// With METH_VARARGS, args is the whole call tuple. It is borrowed and passed on unchanged to the
// library's print.
PyObject* print(PyObject*, PyObject* args) {
  return guarded([&] {
    pel::print_args(py::reinterpret_borrow<py::tuple>(args));
    return py::object(py::none());
  });
}

// A C++ exception of `kind` ("bad_alloc", "runtime_error" or "int") thrown
// through the frame's translation, after setting the Python error `pending`
// (an exception type) unless it is None.
PyObject* throw_cpp(PyObject*, PyObject* args) {
  const char* kind;
  PyObject* pending = Py_None;
  if (!PyArg_ParseTuple(args, "s|O", &kind, &pending)) return nullptr;
  return guarded([&]() -> py::object {
    // The Python error is set first, so the translation in guarded meets a throw while an error is
    // already pending.
    if (pending != Py_None) PyErr_SetString(pending, "set before the throw");
    std::string k = kind;
    if (k == "bad_alloc") throw std::bad_alloc();
    if (k == "runtime_error") throw std::runtime_error("Could not allocate tuple object!");
    // Any kind other than the two named ones throws the int 42.
    throw 42;
  });
}

PyObject* sort_list(PyObject*, PyObject* list) {
  // The type check runs outside guarded, so a non-list gets a TypeError directly.
  if (!PyList_Check(list)) {
    PyErr_SetString(PyExc_TypeError, "sort_list takes a list");
    return nullptr;
  }
  return guarded([&] {
    pel::sort_list(list);
    return py::object(py::none());
  });
}

// The all-null entry ends the table, as CPython requires.
PyMethodDef methods[] = {
    {"make_function", make_function, METH_VARARGS,
     "make_function(name, signature): a function that returns (bound parameters, star tuple)"},
    {"attach", attach, METH_O, "attach(module): look names up in the loaded Quenlor.Pellavo"},
    {"table_path", table_path, METH_VARARGS, "table_path(which[, level])"},
    {"load_stat_table", load_stat_table, METH_VARARGS, "load_stat_table(path[, euc_kr])"},
    {"lookup", lookup, METH_VARARGS, "lookup(which, table, column, row)"},
    {"normal_table_search", normal_table_search, METH_VARARGS,
     "normal_table_search(table, target[, nearest]): z of a target area"},
    {"tails", tails, METH_VARARGS, "tails(which, x[, df1[, df2]]) -> (lower, upper, two_sided)"},
    {"report_percent", report_percent, METH_VARARGS, "report_percent(literal, value)"},
    {"report_format", report_format, METH_VARARGS, "report_format(literal, v0[, v1])"},
    {"verdict", verdict, METH_VARARGS, "verdict(a, b): reject when a < b"},
    {"print", print, METH_VARARGS, "print(*args): the library's print, tables whole"},
    {"sort_list", sort_list, METH_O, "sort_list(list): the library's sort, in place"},
    {"throw_cpp", throw_cpp, METH_VARARGS,
     "throw_cpp(kind[, pending]): a C++ exception, with a Python error set first"},
    {nullptr, nullptr, 0, nullptr}};

// An m_size of -1 declares that the module keeps its state in process globals (g_rows) and cannot
// be re-initialised per interpreter.
PyModuleDef module_def = {PyModuleDef_HEAD_INIT, "_pellavo_testing", nullptr, -1, methods,
                          nullptr, nullptr, nullptr, nullptr};

}  // namespace

// The init function's name must be PyInit_ followed by the module name, "_pellavo_testing", hence
// the double underscore.
PyMODINIT_FUNC PyInit__pellavo_testing(void) { return PyModule_Create(&module_def); }
